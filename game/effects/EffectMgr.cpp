// The effect spawner.
#include "game/effects/EffectMgr.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/TextLabel3D.h"
#include "game/appearance/EditorSwitches.h"
#include "game/effects/BlowCollision.h"
#include "game/effects/PoolManager.h"
#include "game/effects/TextEffect.h"

// Turns requests for blood, magma, ice, blow and text effects into objects in the world. OnCreate
// builds a pool for each template that has a name; later requests go through SpawnAt, the blood
// ones first passing the Blood switch in SpawnBlood. A request can yield null, so callers must
// check the result. TextEffect stands apart: it builds a fresh object and schedules its
// destruction instead of using a pool.
KW_REGISTER_COMPONENT(EffectMgr, "EffectMgr") {
  t.Field("BloodDead", &EffectMgr::BloodDead)
      .Field("BloodPool", &EffectMgr::BloodPool)
      .Field("BloodSlash", &EffectMgr::BloodSlash)
      .Field("BloodFire", &EffectMgr::BloodFire)
      .Field("MagmaShot", &EffectMgr::MagmaShot)
      .Field("IceStrike", &EffectMgr::IceStrike)
      .Field("BlowCollision", &EffectMgr::BlowCollision)
      .Field("TextEff", &EffectMgr::TextEff);
  // For scripts: each spawns its effect at the position given (no rotation).
  const auto at = [](void (*spawn)(EffectMgr&, const eng::Vec3&)) {
    // Wraps a spawn function as a script operation. A null argument leaves the position at the
    // origin; one that does not convert to a vector returns the error text before anything spawns.
    return [spawn](EffectMgr& m, const eng::Json& j) -> std::string {
      eng::Vec3 p{0, 0, 0};
      if (!j.is_null()) {
        std::string err = eng::FieldTraits<eng::Vec3>::Set(p, j, nullptr);
        if (!err.empty()) return err;
      }
      spawn(m, p);
      return {};
    };
  };
  // These lambdas capture nothing, which lets them convert to the plain function pointer that `at`
  // takes. The spawned object is dropped, so a script gets no error when an effect is skipped.
  t.Operation("OnBloodDead", at([](EffectMgr& m, const eng::Vec3& p) {
                m.OnBloodDead(p, {1, 0, 0, 0});
              }))
      .Operation("OnBloodPool", at([](EffectMgr& m, const eng::Vec3& p) {
                   m.OnBloodPool(p, {1, 0, 0, 0});
                 }))
      .Operation("OnBloodSlash", at([](EffectMgr& m, const eng::Vec3& p) {
                   m.OnBloodSlash(p, {1, 0, 0, 0});
                 }))
      .Operation("OnBloodFire", at([](EffectMgr& m, const eng::Vec3& p) {
                   m.OnBloodFire(p, {1, 0, 0, 0});
                 }))
      .Operation("OnMagmaShot", at([](EffectMgr& m, const eng::Vec3& p) {
                   m.OnMagmaShot(p, {1, 0, 0, 0});
                 }))
      .Operation("OnIceStrike", at([](EffectMgr& m, const eng::Vec3& p) {
                   m.OnIceStrike(p, {1, 0, 0, 0});
                 }));
}

void EffectMgr::OnCreate() {
  const struct {
    const std::string& templ;
    int amount;
  } pools[] = {{BloodDead, kBloodAmount},    {BloodPool, kBloodAmount},     {BloodSlash, kBloodAmount},
               {BloodFire, kBloodAmount},    {MagmaShot, kMagmaShotAmount}, {IceStrike, kIceStrikeAmount},
               {BlowCollision, kBlowAmount}, {TextEff, kTextAmount}};
  for (const auto& p : pools) {
    // A template without a name gets no pool; SpawnAt turns the same empty name away later.
    if (!p.templ.empty()) PoolManager::CreatePool(p.templ, p.amount);
  }
}

eng::SceneObject* EffectMgr::SpawnAt(const std::string& templ, const eng::Vec3& pos, const eng::Quat& rot) {
  if (templ.empty()) return nullptr;
  // Growth is allowed here, but the pools made above carry no settings, so they never grow: an
  // exhausted pool skips the effect.
  return PoolManager::Spawn(templ, pos, rot, 2, true, -1);
}

// The switch is read at each request, so turning it off stops new blood but leaves effects already
// spawned. Magma and ice bypass it.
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
    // SetUp has to follow the spawn, because BlowCollision::OnSpawn clears the limb and the
    // owner's name. The leading :: picks the component class; inside EffectMgr the bare name is
    // the template string.
    if (auto* b = o->GetComponent<::BlowCollision>()) b->SetUp(trans, str, pow);
  }
  return o;
}

eng::SceneObject* EffectMgr::OnTextEffect(const std::string& str, const eng::Vec3& pos, float r, float g, float b) {
  eng::SceneObject* o = SpawnAt(TextEff, pos, {1, 0, 0, 0});
  if (o) {
    // Here :: is needed because TextEffect alone would name the method below.
    if (auto* t = o->GetComponent<::TextEffect>()) t->SetText(str, r, g, b);
  }
  return o;
}

// The returned object lives only kTextSeconds, so callers must not hold the reference beyond that.
eng::SceneObject& EffectMgr::TextEffect(eng::World& world, const std::string& text, const eng::Color& color,
                                        const eng::Vec3& position) {
  eng::SceneObject& o = world.CreateObject("TextEffect");
  // Lifts the label above the given point: a position with y = 0 puts the text at y = 1.8.
  o.GetTransform().SetPosition(position + eng::Vec3{0, 1.8f, 0});
  auto& label = o.AddComponent<eng::TextLabel3D>();
  label.text = text;
  label.color = color;
  label.size = 0.25f;
  world.Destroy(&o, kTextSeconds);
  eng::Log::Info("TextEffect: " + text);
  return o;
}
