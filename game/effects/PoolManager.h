// Pools of ready-made inactive copies of templates (effects, bullets, floating texts), so that
// short-lived objects are reused instead of being built and destroyed again and again.
//
//   eng::SceneObject* shot = PoolManager::Spawn("Effects/MagmaShot", muzzle, head);  // null: none free
//   PoolManager::Despawn(shot);                                                      // back to its pool
//
// A pool is keyed by its template's name. Its copies are children of the manager's object while
// they wait. The pool holds weak handles: a copy destroyed by anything else (AutoDelete, TimeDelete,
// its parent going) is dropped from the pool the next time the pool meets it.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Reflect.h"

/// The copies of one template, in three parallel lists.
struct Pool {
  std::vector<eng::Ref<eng::SceneObject>> pooledObjects;
  std::vector<bool> haveDespawn;       ///< the copy carries a DespawnObject
  std::vector<double> objectsLastUse;  ///< real seconds at which it was made or last handed out
};

/// Settings of one template's pool, listed in the scene or added by Spawn.
struct PoolProperty {
  KW_RECORD(PoolProperty)
 public:
  std::string obj;  ///< the template's name
  int poolAmount = 0;
  bool preLoadAtStart = false;
  bool allowGrowth = true;
  bool limitGrowth = false;
  int limit = 0;
  // Kept with the settings; the collector does not use them.
  bool enableGarbage = false;
  float idleTime = 15;
  bool showInpsector = true;
};

class PoolManager : public eng::Component {
  KW_COMPONENT(PoolManager, eng::Component)
 public:
  static eng::Ref<PoolManager> instance;

  bool dontDestroyOnLoad = false;
  bool isGarbageCollector = false;
  float garbageCycletime = 5;  ///< collector period and default inactivity, seconds
  std::vector<PoolProperty> poolObjectsProperties;
  std::vector<std::string> _keys;
  std::vector<Pool> _values;

  // Static operations; each acts on Instance().
  /// The manager of the current world: the known one, else the first in the scene, else a new
  /// object "PoolManager" with one.
  static PoolManager* Instance();
  static PoolManager* Create() { return Instance(); }
  /// A pool of `amount` inactive copies of the template; false for an empty name, a template that
  /// cannot be built, or a template that already has a pool.
  static bool CreatePool(const std::string& obj, int amount);
  /// The pool's live copies; empty without a pool.
  static std::vector<eng::SceneObject*> GetPool(const std::string& obj);
  /// Live copies in the pool, or -1 without a pool.
  static int GetObjectCountInPool(const std::string& obj);
  /// Live copies active in the scene, or -1 without a pool.
  static int GetActiveObjectCountInPool(const std::string& obj);
  static int GetPoolCount();
  static std::vector<std::string> GetPooledObjects();
  /// Destroys the pool and its copies (at once with `editor`, else at the end of the frame);
  /// false when there is no such pool.
  static bool DestroyPool(const std::string& obj, bool editor = false);
  /// One pass of the collector: destroys waiting copies unused for more than `inactivity` real
  /// seconds (0 or less: garbageCycletime). Copies in use are never collected.
  static void GarbageCollector(float inactivity);
  /// A copy placed at `position`, `rotation`, activated and told "OnSpawn"; null when the pool is
  /// exhausted and may not grow. A template without a pool gets one of `amount` copies, with
  /// settings of `allowGrowth` and `limit` (a negative limit: unlimited).
  static eng::SceneObject* Spawn(const std::string& obj, const eng::Vec3& position, const eng::Quat& rotation,
                                 int amount = 2, bool allowGrowth = true, int limit = -1);
  /// As Spawn, but the copy is left inactive until SpawnEnd.
  static eng::SceneObject* SpawnStart(const std::string& obj, const eng::Vec3& position, const eng::Quat& rotation,
                                      int amount = 2, bool allowGrowth = true, int limit = -1);
  /// Activates a copy taken by SpawnStart and tells it "OnSpawn"; none is ignored.
  static void SpawnEnd(eng::SceneObject* obj);
  /// Returns a copy: tells it "OnDespawn"; without a DespawnObject it is deactivated at once, with
  /// one it deactivates itself when its effects are done. None is ignored.
  static void Despawn(eng::SceneObject* obj);

  // Instance operations behind them.
  bool _CreatePool(const std::string& obj, int amount);
  std::vector<eng::SceneObject*> _GetPool(const std::string& obj);
  bool _DestroyPool(const std::string& obj, bool editor);
  eng::SceneObject* _Spawn(const std::string& obj, int amount, bool allowGrowth, int limit);
  eng::SceneObject* _Instantiate(const std::string& obj, const eng::Vec3& position, const eng::Quat& rotation,
                                 int amount, bool allowGrowth, int limit);
  eng::SceneObject* _StartSpawn(const std::string& obj, const eng::Vec3& position, const eng::Quat& rotation,
                                int amount, bool allowGrowth, int limit);
  void _GarbageCollector(float inactivity);
  void _DespawnObject(eng::SceneObject* obj);
  /// Index of a template in _keys, or -1.
  int FindPoolObjectIndex(const std::string& obj) const;
  /// Index of a template's settings, or -1.
  int FindPooledObjectOptionIndex(const std::string& obj) const;

  void OnCreate() override;
  void OnStart() override;
  void OnDestroy() override;

  /// The periodic collector's step (a repeating delayed call).
  void CollectGarbage() { _GarbageCollector(0); }

 private:
  /// Drops entries whose copy has been destroyed (or is about to be at the end of the frame).
  static void Prune(Pool& pool);
  /// A new waiting copy under the manager, added to `pool`; null when the template fails.
  eng::SceneObject* AddCopy(const std::string& obj, Pool& pool);
  /// A waiting copy: inactive, with no detached child effect still playing.
  static bool IsFree(eng::SceneObject& copy);
};

namespace PoolMessages {
/// Tells the object and its active descendants that it was taken from a pool.
void AnnounceSpawn(eng::SceneObject& obj);
/// Tells the object and its active descendants that it is going back to its pool.
void AnnounceDespawn(eng::SceneObject& obj);
}  // namespace PoolMessages
