// Blinking.
#include "game/appearance/Swap_Tex.h"

#include "engine/core/Time.h"
#include "engine/core/World.h"

// Adds up frame time until `change` is reached, then draws a number and sets texture slot 1: with
// eStab 95, only 96..99 show Face2, the rest Face1.
void Swap_Tex::OnFrame() {
  if (ctime < change) {
    ctime += eng::Time::DeltaTime();
    return;
  }
  swp = GetObject().GetWorld().Rng().Range(0, 100);
  if (FigureMesh* mesh = GetObject().GetComponent<FigureMesh>()) mesh->SetTexture(1, eStab < swp ? Face2 : Face1);
  ctime = 0;
}

KW_REGISTER_COMPONENT(Swap_Tex, "Swap_Tex") {
  t.Field("swp", &Swap_Tex::swp);
  t.Field("ctime", &Swap_Tex::ctime);
  t.Field("change", &Swap_Tex::change);
  t.Field("eStab", &Swap_Tex::eStab);
}
