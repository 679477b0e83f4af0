// Registration of the zone marker.
#include "game/core/Location.h"

KW_REGISTER_COMPONENT(Location, "Location") { t.Field("No", &Location::No); }
