// A lying item.
#include "game/player/ItemWepon.h"

#include "engine/core/World.h"

// Lets a lying item be removed, destroying the whole object and not just this component.
KW_REGISTER_COMPONENT(ItemWepon, "ItemWepon") {
  t.Field("No", &ItemWepon::No);
  t.Operation("Delete", &ItemWepon::Delete);
}

void ItemWepon::Delete() { GetObject().GetWorld().Destroy(&GetObject()); }
