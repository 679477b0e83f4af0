// The effect spawner: blood, magic, the invisible volumes of melee blows and floating texts, each
// taken from a pool of its template made when the manager is created (at most a pool's size of
// one effect exist at once; a spawn beyond that is skipped). The four blood effects follow the
// editor's blood switch.
//
//   if (EffectMgr* fx = VariableMgr::effectMgr.Get()) fx->OnBloodSlash(pos, rot);
#pragma once

#include <string>

#include "engine/core/Reflect.h"

class EffectMgr : public eng::Component {
  KW_COMPONENT(EffectMgr, eng::Component)
 public:
  // Pool sizes.
  static constexpr int kBloodAmount = 8;
  static constexpr int kMagmaShotAmount = 16;
  static constexpr int kIceStrikeAmount = 8;
  static constexpr int kBlowAmount = 8;
  static constexpr int kTextAmount = 24;

  // Templates, by name (empty: that effect is never shown).
  std::string BloodDead;
  std::string BloodPool;
  std::string BloodSlash;
  std::string BloodFire;
  std::string MagmaShot;
  std::string IceStrike;
  std::string BlowCollision;
  std::string TextEff;

  /// Makes the eight pools.
  void OnCreate() override;

  // Each spawns a copy at `pos` (world) turned by `rot` and returns it; null when the effect was
  // skipped (pool exhausted, no template, or blood switched off for the blood effects).
  eng::SceneObject* OnBloodDead(const eng::Vec3& pos, const eng::Quat& rot);
  eng::SceneObject* OnBloodPool(const eng::Vec3& pos, const eng::Quat& rot);
  eng::SceneObject* OnBloodSlash(const eng::Vec3& pos, const eng::Quat& rot);
  eng::SceneObject* OnBloodFire(const eng::Vec3& pos, const eng::Quat& rot);
  /// The police officer's shot; the copy flies along its own forward.
  eng::SceneObject* OnMagmaShot(const eng::Vec3& pos, const eng::Quat& rot);
  eng::SceneObject* OnIceStrike(const eng::Vec3& pos, const eng::Quat& rot);
  /// A blow volume at `trans` (following it), owned by the object named `str` (never hit by it),
  /// of power `pow`; null when skipped or `trans` is none.
  eng::SceneObject* OnBlowCollision(const std::string& str, eng::Transform* trans, float pow = 1);
  /// A floating text `str` in colour (r, g, b) rising from `pos`.
  eng::SceneObject* OnTextEffect(const std::string& str, const eng::Vec3& pos, float r, float g, float b);

  /// Seconds a floating text stays before it goes.
  static constexpr float kTextSeconds = 1.5f;
  /// A text standing at `position` (raised to head height), facing the camera, gone after
  /// kTextSeconds of game time; the text is logged too ("TextEffect: -500 YEN").
  static eng::SceneObject& TextEffect(eng::World& world, const std::string& text, const eng::Color& color,
                                      const eng::Vec3& position);

 private:
  eng::SceneObject* SpawnAt(const std::string& templ, const eng::Vec3& pos, const eng::Quat& rot);
  eng::SceneObject* SpawnBlood(const std::string& templ, const eng::Vec3& pos, const eng::Quat& rot);
};
