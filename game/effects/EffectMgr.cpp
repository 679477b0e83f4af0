// The effect spawner.
#include "game/effects/EffectMgr.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/TextLabel3D.h"

KW_REGISTER_COMPONENT(EffectMgr, "EffectMgr") {}

eng::SceneObject& EffectMgr::TextEffect(eng::World& world, const std::string& text, const eng::Color& color,
                                        const eng::Vec3& position) {
  eng::SceneObject& o = world.CreateObject("TextEffect");
  o.GetTransform().SetPosition(position + eng::Vec3{0, 1.8f, 0});
  auto& label = o.AddComponent<eng::TextLabel3D>();
  label.text = text;
  label.color = color;
  label.size = 0.25f;
  world.Destroy(&o, kTextSeconds);
  eng::Log::Info("TextEffect: " + text);
  return o;
}
