// The effect spawner.
#include "game/effects/EffectMgr.h"

#include <functional>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/TextLabel3D.h"
#include "game/appearance/EditorSwitches.h"
#include "game/core/VariableMgr.h"
#include "game/effects/BlowCollision.h"
#include "game/effects/PoolManager.h"
#include "game/effects/TextEffect.h"

namespace {
using PlacedEffect = eng::SceneObject* (EffectMgr::*)(const eng::Vec3&, const eng::Quat&);

/// A script's form of a placed effect: the point as its argument, no rotation.
std::function<std::string(EffectMgr&, const eng::Json&)> AtPoint(PlacedEffect spawn) {
  return [spawn](EffectMgr& m, const eng::Json& j) -> std::string {
    eng::Vec3 p{0, 0, 0};
    if (!j.is_null()) {
      std::string err = eng::FieldTraits<eng::Vec3>::Set(p, j, nullptr);
      if (!err.empty()) return err;
    }
    (m.*spawn)(p, eng::Quat{1, 0, 0, 0});
    return {};
  };
}

/// A script's floating text: {"text": "...", "position": [x, y, z], "color": [r, g, b]} (white when
/// no colour is given).
std::string TextFromScript(EffectMgr& m, const eng::Json& j) {
  if (!j.is_object() || !j.contains("text") || !j["text"].is_string()) {
    return "expected {\"text\": ..., \"position\": [x, y, z], \"color\": [r, g, b]}";
  }
  eng::Vec3 p{0, 0, 0};
  if (j.contains("position")) {
    std::string err = eng::FieldTraits<eng::Vec3>::Set(p, j["position"], nullptr);
    if (!err.empty()) return "position: " + err;
  }
  eng::Vec3 c{1, 1, 1};
  if (j.contains("color")) {
    std::string err = eng::FieldTraits<eng::Vec3>::Set(c, j["color"], nullptr);
    if (!err.empty()) return "color: " + err;
  }
  m.OnTextEffect(j["text"].get<std::string>(), p, c.x, c.y, c.z);
  return {};
}
}  // namespace

KW_REGISTER_COMPONENT(EffectMgr, "EffectMgr") {
  t.Field("BloodDead", &EffectMgr::BloodDead)
      .Field("BloodPool", &EffectMgr::BloodPool)
      .Field("BloodSlash", &EffectMgr::BloodSlash)
      .Field("BloodFire", &EffectMgr::BloodFire)
      .Field("MagmaShot", &EffectMgr::MagmaShot)
      .Field("IceStrike", &EffectMgr::IceStrike)
      .Field("BlowCollision", &EffectMgr::BlowCollision)
      .Field("TextEff", &EffectMgr::TextEff);
  t.Operation("OnBloodDead", AtPoint(&EffectMgr::OnBloodDead))
      .Operation("OnBloodPool", AtPoint(&EffectMgr::OnBloodPool))
      .Operation("OnBloodSlash", AtPoint(&EffectMgr::OnBloodSlash))
      .Operation("OnBloodFire", AtPoint(&EffectMgr::OnBloodFire))
      .Operation("OnMagmaShot", AtPoint(&EffectMgr::OnMagmaShot))
      .Operation("OnIceStrike", AtPoint(&EffectMgr::OnIceStrike))
      .Operation("OnTextEffect", &TextFromScript);
}

void EffectMgr::OnCreate() {
  const struct {
    const std::string& templ;
    int amount;
  } pools[] = {{BloodDead, kBloodAmount},    {BloodPool, kBloodAmount},     {BloodSlash, kBloodAmount},
               {BloodFire, kBloodAmount},    {MagmaShot, kMagmaShotAmount}, {IceStrike, kIceStrikeAmount},
               {BlowCollision, kBlowAmount}, {TextEff, kTextAmount}};
  for (const auto& p : pools) {
    if (!p.templ.empty()) PoolManager::CreatePool(p.templ, p.amount);
  }
}

eng::SceneObject* EffectMgr::SpawnAt(const std::string& templ, const eng::Vec3& pos, const eng::Quat& rot) {
  if (templ.empty()) return nullptr;
  // Growth is allowed here, but the pools made above carry no settings, so they never grow: an
  // exhausted pool skips the effect.
  return PoolManager::Spawn(templ, pos, rot, 2, true, -1);
}

eng::SceneObject* EffectMgr::SpawnBlood(const std::string& templ, const eng::Vec3& pos, const eng::Quat& rot) {
  if (!EditorSwitches::Blood) return nullptr;
  return SpawnAt(templ, pos, rot);
}

eng::SceneObject* EffectMgr::OnBloodDead(const eng::Vec3& pos, const eng::Quat& rot) {
  return SpawnBlood(BloodDead, pos, rot);
}
eng::SceneObject* EffectMgr::OnBloodPool(const eng::Vec3& pos, const eng::Quat& rot) {
  return SpawnBlood(BloodPool, pos, rot);
}
eng::SceneObject* EffectMgr::OnBloodSlash(const eng::Vec3& pos, const eng::Quat& rot) {
  return SpawnBlood(BloodSlash, pos, rot);
}
eng::SceneObject* EffectMgr::OnBloodFire(const eng::Vec3& pos, const eng::Quat& rot) {
  return SpawnBlood(BloodFire, pos, rot);
}
eng::SceneObject* EffectMgr::OnMagmaShot(const eng::Vec3& pos, const eng::Quat& rot) {
  return SpawnAt(MagmaShot, pos, rot);
}
eng::SceneObject* EffectMgr::OnIceStrike(const eng::Vec3& pos, const eng::Quat& rot) {
  return SpawnAt(IceStrike, pos, rot);
}

eng::SceneObject* EffectMgr::OnBlowCollision(const std::string& str, eng::Transform* trans, float pow) {
  if (!trans) return nullptr;
  eng::SceneObject* o = SpawnAt(BlowCollision, trans->Position(), trans->Rotation());
  if (o) {
    if (auto* b = o->GetComponent<::BlowCollision>()) b->SetUp(trans, str, pow);
  }
  return o;
}

eng::SceneObject* EffectMgr::OnBlowCollision(eng::SceneObject* owner, eng::Transform* trans, float pow) {
  if (!trans) return nullptr;
  eng::SceneObject* o = SpawnAt(BlowCollision, trans->Position(), trans->Rotation());
  if (o) {
    if (auto* b = o->GetComponent<::BlowCollision>()) b->SetUp(trans, owner, pow);
  }
  return o;
}

eng::SceneObject* EffectMgr::OnTextEffect(const std::string& str, const eng::Vec3& pos, float r, float g, float b) {
  eng::SceneObject* o = SpawnAt(TextEff, pos, {1, 0, 0, 0});
  if (o) {
    if (auto* t = o->GetComponent<::TextEffect>()) t->SetText(str, r, g, b);
  }
  return o;
}

eng::SceneObject& EffectMgr::TextEffect(eng::World& world, const std::string& text, const eng::Color& color,
                                        const eng::Vec3& position) {
  const eng::Vec3 at = position + eng::Vec3{0, 1.8f, 0};
  EffectMgr* fx = VariableMgr::effectMgr.Get();
  if (fx && &fx->GetObject().GetWorld() == &world) {
    if (eng::SceneObject* pooled = fx->OnTextEffect(text, at, color.r, color.g, color.b)) {
      eng::Log::Info("TextEffect: " + text);
      return *pooled;
    }
  }
  // No spawner with floating texts here (or all of them in use): a plain label that goes by itself.
  eng::SceneObject& o = world.CreateObject("TextEffect");
  o.GetTransform().SetPosition(at);
  auto& label = o.AddComponent<eng::TextLabel3D>();
  label.text = text;
  label.color = color;
  label.size = 0.25f;
  world.Destroy(&o, kTextSeconds);
  eng::Log::Info("TextEffect: " + text);
  return o;
}
