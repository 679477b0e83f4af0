// On a pooled object: lets it finish its particles, sound and trail before it goes back to its
// pool, returns it after a set lifetime, and keeps child effects that were detached from it alive
// (and the object out of circulation) until they have ended.
#pragma once

#include <vector>

#include "engine/core/Reflect.h"

namespace eng {
class Rigidbody;
class ParticleSystem;
class TrailRenderer;
class AudioSource;
}  // namespace eng

class DespawnObject : public eng::Component {
  KW_COMPONENT(DespawnObject, eng::Component)
 public:
  float lifeTime = -1;                       ///< seconds after a spawn at which it despawns itself; 0 or less: never
  float despawnDelay = 0;                    ///< seconds between the despawn request and the wind-down
  bool forceDespawn = true;                  ///< deactivate at once instead of waiting for particles, sound and trail
  bool isChild = false;                      ///< a child effect of another pooled object
  eng::Ref<eng::SceneObject> dynamicParent;  ///< followed in position and rotation every frame

  // Remembered when first needed.
  eng::Ref<eng::SceneObject> parent;
  eng::Vec3 localPosition{0, 0, 0};
  eng::Ref<eng::Rigidbody> rigidBody;
  eng::Ref<eng::ParticleSystem> pSystem;
  eng::Ref<eng::TrailRenderer> trail;
  eng::Ref<eng::AudioSource> audioSource;
  bool bodyKinematic = false;
  float trailTime = 0;
  bool audioPlayOnAwake = false;
  bool audioLoop = false;

  bool waitDespawn = false;
  std::vector<eng::Ref<DespawnObject>> childsPooledObjects;
  bool ready = false;
  double despawnTime = 0;  ///< real seconds at which the wind-down began
  int frameCount = 0;      ///< frames spent clearing the trail

  /// Taken from the pool: the lifetime starts, particles and sound restart, children show again.
  void OnSpawn();
  /// Going back: after despawnDelay the wind-down starts (see the per-frame step).
  void OnDespawn();
  /// Sends the despawn to this object and its descendants.
  void Despawn();
  /// True while a child effect of this object is still active in the scene, even detached.
  bool HaveActiveChild();

  void OnCreate() override { Remember(); }
  void OnDisable() override;
  void OnFrame() override;

 private:
  void Remember();
  void BeginWindDown();
  bool EffectsDone();
};
