// Point lights register with their world's render scene while enabled.
#include "engine/render/PointLight.h"

#include "engine/render/RenderScene.h"

namespace eng {

void PointLight::OnEnable() { RenderScene::Add(RenderScene::Of(*this).pointLights, this); }

void PointLight::OnDisable() {
  if (RenderScene* s = RenderScene::Find(*this)) RenderScene::Remove(s->pointLights, this);
}

KW_REGISTER_COMPONENT(PointLight, "PointLight") {
  t.Field("color", &PointLight::color)
      .Field("intensity", &PointLight::intensity)
      .Field("range", &PointLight::range)
      .Field("atNight", &PointLight::atNight);
}

}  // namespace eng
