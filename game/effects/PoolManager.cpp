// Pools of reusable copies of templates.
#include "game/effects/PoolManager.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/data/SceneFiles.h"
#include "game/effects/DespawnObject.h"

// Keeps inactive copies of templates and hands them out again instead of building new ones. The
// static calls find the current world's manager through Instance() and pass on to its underscore
// methods. A spawn runs _Spawn to pick or add a copy, _StartSpawn to place it and SpawnEnd to
// activate and announce it; a despawn announces first and then deactivates. _keys and _values run
// in parallel, as do the three lists inside each Pool, so entries must be added and erased
// together.
KW_REGISTER(PoolProperty, "PoolProperty") {
  t.Field("obj", &PoolProperty::obj)
      .Field("poolAmount", &PoolProperty::poolAmount)
      .Field("preLoadAtStart", &PoolProperty::preLoadAtStart)
      .Field("allowGrowth", &PoolProperty::allowGrowth)
      .Field("limitGrowth", &PoolProperty::limitGrowth)
      .Field("limit", &PoolProperty::limit)
      .Field("enableGarbage", &PoolProperty::enableGarbage)
      .Field("idleTime", &PoolProperty::idleTime)
      .Field("showInpsector", &PoolProperty::showInpsector);
}

KW_REGISTER_COMPONENT(PoolManager, "PoolManager") {
  t.Field("dontDestroyOnLoad", &PoolManager::dontDestroyOnLoad)
      .Field("isGarbageCollector", &PoolManager::isGarbageCollector)
      .Field("garbageCycletime", &PoolManager::garbageCycletime)
      .Field("poolObjectsProperties", &PoolManager::poolObjectsProperties)
      .Field("_keys", &PoolManager::_keys);
  t.Property<std::vector<int>>(
      "poolSizes",
      [](const PoolManager& m) {
        std::vector<int> sizes;
        // These are raw list lengths without a Prune, so a copy destroyed elsewhere is counted
        // until the pool is next pruned.
        for (const Pool& p : m._values) sizes.push_back(static_cast<int>(p.pooledObjects.size()));
        return sizes;
      },
      [](PoolManager&, const std::vector<int>&) { eng::Log::Warning("PoolManager.poolSizes is read-only"); });
  t.Operation("CollectGarbage", &PoolManager::CollectGarbage);
}

eng::Ref<PoolManager> PoolManager::instance;

namespace {
// A copy queued for destruction still has a valid handle until the end of the frame, so the
// pending flag is tested as well.
bool Usable(const eng::Ref<eng::SceneObject>& r) { return r && !r->IsDestroyPending(); }
}  // namespace

namespace PoolMessages {
void AnnounceSpawn(eng::SceneObject& obj) { obj.BroadcastMessage("OnSpawn"); }
void AnnounceDespawn(eng::SceneObject& obj) { obj.BroadcastMessage("OnDespawn"); }
}  // namespace PoolMessages

// Returns null only when there is no current world; otherwise it may create a manager as a side
// effect, even for a mere count query.
PoolManager* PoolManager::Instance() {
  eng::World* world = eng::World::CurrentOrNull();
  if (!world) return nullptr;
  // A manager of another world (a test's earlier one) or one on its way out is not this world's.
  PoolManager* m = instance.Get();
  if (m && (&m->GetObject().GetWorld() != world || m->IsDestroyPending() || m->GetObject().IsDestroyPending())) {
    m = nullptr;
  }
  if (!m) {
    for (PoolManager* found : world->FindComponents<PoolManager>(true)) {
      if (!found->IsDestroyPending() && !found->GetObject().IsDestroyPending()) {
        m = found;
        break;
      }
    }
  }
  if (!m) m = &world->CreateObject("PoolManager").AddComponent<PoolManager>();
  // Remembered whichever way it was found, so later calls skip the search while this manager stays
  // valid for the current world.
  instance = m;
  return m;
}

void PoolManager::OnCreate() {
  // A second manager in the same world does not displace the first; one left from another world is
  // replaced.
  if (!instance || instance.Get() == this || &instance->GetObject().GetWorld() != &GetObject().GetWorld()) {
    instance = this;
  }
  // Only a manager on a root object is marked to outlive a scene load; under a parent the flag has
  // no effect.
  if (dontDestroyOnLoad && !GetObject().GetTransform().Parent()) GetObject().GetWorld().MarkSurvivesLoad(GetObject());
}

void PoolManager::OnStart() {
  if (isGarbageCollector && garbageCycletime > 0) InvokeRepeating("CollectGarbage", garbageCycletime, garbageCycletime);
  for (const PoolProperty& p : poolObjectsProperties) {
    // If an earlier Spawn already made this pool, _CreatePool returns false and the existing
    // copies stay as they are.
    if (p.preLoadAtStart) _CreatePool(p.obj, p.poolAmount);
  }
}

void PoolManager::OnDestroy() {
  // Tested so that a surplus or older manager going away does not clear the reference to the one
  // in use.
  if (instance.Get() == this) instance.Reset();
}

// Static forms ---------------------------------------------------------------------------------

bool PoolManager::CreatePool(const std::string& obj, int amount) {
  PoolManager* m = Instance();
  return m && m->_CreatePool(obj, amount);
}

std::vector<eng::SceneObject*> PoolManager::GetPool(const std::string& obj) {
  PoolManager* m = Instance();
  return m ? m->_GetPool(obj) : std::vector<eng::SceneObject*>{};
}

int PoolManager::GetObjectCountInPool(const std::string& obj) {
  PoolManager* m = Instance();
  if (!m) return -1;
  int i = m->FindPoolObjectIndex(obj);
  if (i < 0) return -1;
  Prune(m->_values[static_cast<std::size_t>(i)]);
  return static_cast<int>(m->_values[static_cast<std::size_t>(i)].pooledObjects.size());
}

int PoolManager::GetActiveObjectCountInPool(const std::string& obj) {
  PoolManager* m = Instance();
  if (!m) return -1;
  int i = m->FindPoolObjectIndex(obj);
  if (i < 0) return -1;
  Pool& pool = m->_values[static_cast<std::size_t>(i)];
  Prune(pool);
  int n = 0;
  // Prune has just removed the empty handles, so r needs no null test. A copy under a switched-off
  // parent is not counted, even if its own flag is on.
  for (const auto& r : pool.pooledObjects) n += r->ActiveInHierarchy() ? 1 : 0;
  return n;
}

int PoolManager::GetPoolCount() {
  PoolManager* m = Instance();
  return m ? static_cast<int>(m->_keys.size()) : 0;
}

std::vector<std::string> PoolManager::GetPooledObjects() {
  PoolManager* m = Instance();
  return m ? m->_keys : std::vector<std::string>{};
}

bool PoolManager::DestroyPool(const std::string& obj, bool editor) {
  PoolManager* m = Instance();
  return m && m->_DestroyPool(obj, editor);
}

void PoolManager::GarbageCollector(float inactivity) {
  if (PoolManager* m = Instance()) m->_GarbageCollector(inactivity);
}

eng::SceneObject* PoolManager::Spawn(const std::string& obj, const eng::Vec3& position, const eng::Quat& rotation,
                                     int amount, bool allowGrowth, int limit) {
  PoolManager* m = Instance();
  return m ? m->_Instantiate(obj, position, rotation, amount, allowGrowth, limit) : nullptr;
}

eng::SceneObject* PoolManager::SpawnStart(const std::string& obj, const eng::Vec3& position, const eng::Quat& rotation,
                                          int amount, bool allowGrowth, int limit) {
  PoolManager* m = Instance();
  return m ? m->_StartSpawn(obj, position, rotation, amount, allowGrowth, limit) : nullptr;
}

void PoolManager::SpawnEnd(eng::SceneObject* obj) {
  if (!obj || obj->IsDestroyPending()) return;
  // Activation must come before the message, which reaches only active objects; the other way
  // round the copy would miss its "OnSpawn".
  obj->SetActive(true);
  PoolMessages::AnnounceSpawn(*obj);
}

void PoolManager::Despawn(eng::SceneObject* obj) {
  if (!obj) return;
  if (PoolManager* m = Instance()) m->_DespawnObject(obj);
}

// Instance operations --------------------------------------------------------------------------

int PoolManager::FindPoolObjectIndex(const std::string& obj) const {
  for (std::size_t i = 0; i < _keys.size(); ++i) {
    if (_keys[i] == obj) return static_cast<int>(i);
  }
  return -1;
}

int PoolManager::FindPooledObjectOptionIndex(const std::string& obj) const {
  for (std::size_t i = 0; i < poolObjectsProperties.size(); ++i) {
    if (poolObjectsProperties[i].obj == obj) return static_cast<int>(i);
  }
  return -1;
}

// Erases the same index from all three lists and does not advance after an erase. With A, dead, B
// the second entry goes, B moves to index 1 and is examined next.
void PoolManager::Prune(Pool& pool) {
  for (std::size_t i = 0; i < pool.pooledObjects.size();) {
    if (Usable(pool.pooledObjects[i])) {
      ++i;
      continue;
    }
    pool.pooledObjects.erase(pool.pooledObjects.begin() + static_cast<long>(i));
    pool.haveDespawn.erase(pool.haveDespawn.begin() + static_cast<long>(i));
    pool.objectsLastUse.erase(pool.objectsLastUse.begin() + static_cast<long>(i));
  }
}

bool PoolManager::IsFree(eng::SceneObject& copy) {
  // Goes by the copy's own flag, so a copy that is merely hidden by an inactive parent still
  // counts as in use.
  if (copy.ActiveSelf()) return false;
  DespawnObject* d = copy.GetComponent<DespawnObject>();
  return !d || !d->HaveActiveChild();
}

eng::SceneObject* PoolManager::AddCopy(const std::string& obj, Pool& pool) {
  eng::World& world = GetObject().GetWorld();
  // Deactivated inside the creation batch, so the copy's components are created when it is first
  // handed out, as they would be for an object that starts switched off.
  world.BeginCreation();
  eng::SceneObject* copy = eng::Instantiate(obj, &GetObject());
  if (copy) copy->SetActive(false);
  world.EndCreation();
  // Checked only after EndCreation, so the creation batch is closed on failure too.
  if (!copy) return nullptr;
  pool.pooledObjects.emplace_back(copy);
  pool.haveDespawn.push_back(copy->GetComponent<DespawnObject>() != nullptr);
  pool.objectsLastUse.push_back(eng::Time::RealNow());
  return copy;
}

bool PoolManager::_CreatePool(const std::string& obj, int amount) {
  // A duplicate is refused rather than enlarged, so a second call with a larger amount adds
  // nothing.
  if (obj.empty() || FindPoolObjectIndex(obj) >= 0) return false;
  eng::LoadError error;
  if (!eng::SceneFiles::CheckTemplate(obj, error)) {
    eng::Log::Error("PoolManager: no pool for \"" + obj + "\": " + error.Message());
    return false;
  }
  Pool pool;
  // An amount of 0 or less gives an empty but registered pool; the first Spawn then depends on the
  // growth settings.
  for (int i = 0; i < amount; ++i) {
    if (!AddCopy(obj, pool)) break;
  }
  _keys.push_back(obj);
  _values.push_back(std::move(pool));
  return true;
}

std::vector<eng::SceneObject*> PoolManager::_GetPool(const std::string& obj) {
  std::vector<eng::SceneObject*> out;
  int i = FindPoolObjectIndex(obj);
  if (i < 0) return out;
  Pool& pool = _values[static_cast<std::size_t>(i)];
  Prune(pool);
  for (const auto& r : pool.pooledObjects) out.push_back(r.Get());
  return out;
}

bool PoolManager::_DestroyPool(const std::string& obj, bool editor) {
  int i = FindPoolObjectIndex(obj);
  if (i < 0) return false;
  eng::World& world = GetObject().GetWorld();
  // Copies in use are destroyed along with the waiting ones. The template's entry in
  // poolObjectsProperties stays, so a later Spawn makes the pool again under the same settings.
  for (const auto& r : _values[static_cast<std::size_t>(i)].pooledObjects) {
    if (!Usable(r)) continue;
    if (editor) {
      world.DestroyImmediate(r.Get());
    } else {
      world.Destroy(r.Get());
    }
  }
  _keys.erase(_keys.begin() + i);
  _values.erase(_values.begin() + i);
  return true;
}

eng::SceneObject* PoolManager::_Spawn(const std::string& obj, int amount, bool allowGrowth, int limit) {
  if (obj.empty()) return nullptr;
  int index = FindPoolObjectIndex(obj);
  if (index < 0) {
    // The caller's allowGrowth and limit count only here, for a template with neither pool nor
    // settings. Listed settings win over the arguments, and later calls cannot change them.
    if (FindPooledObjectOptionIndex(obj) < 0) {
      PoolProperty p;
      p.obj = obj;
      p.allowGrowth = allowGrowth;
      // The default limit of -1 gives limitGrowth false, so the -1 stored below is never compared.
      p.limitGrowth = limit >= 0;
      p.limit = limit;
      poolObjectsProperties.push_back(p);
    }
    if (!_CreatePool(obj, amount)) return nullptr;
    index = FindPoolObjectIndex(obj);
  }
  Pool& pool = _values[static_cast<std::size_t>(index)];
  Prune(pool);
  // The first free copy in list order is taken, so low entries are reused most and the tail is
  // left idle for the collector.
  for (std::size_t i = 0; i < pool.pooledObjects.size(); ++i) {
    eng::SceneObject* copy = pool.pooledObjects[i].Get();
    if (!IsFree(*copy)) continue;
    pool.objectsLastUse[i] = eng::Time::RealNow();
    return copy;
  }
  int option = FindPooledObjectOptionIndex(obj);
  // A pool made by CreatePool for a template without settings has a fixed size: once its copies
  // are all in use, the spawn yields null.
  if (option < 0) return nullptr;
  const PoolProperty& p = poolObjectsProperties[static_cast<std::size_t>(option)];
  if (!p.allowGrowth) return nullptr;
  // Intended: the bound is checked before the copy is added, so a pool limited to L ends with
  // L + 1 copies.
  if (p.limitGrowth && p.limit < static_cast<int>(pool.pooledObjects.size())) return nullptr;
  return AddCopy(obj, pool);
}

eng::SceneObject* PoolManager::_StartSpawn(const std::string& obj, const eng::Vec3& position, const eng::Quat& rotation,
                                           int amount, bool allowGrowth, int limit) {
  // The copy returned is still inactive, and IsFree goes by that flag. Call SpawnEnd before the
  // next spawn of the same template, or the same copy can be handed out twice.
  eng::SceneObject* copy = _Spawn(obj, amount, allowGrowth, limit);
  if (copy) copy->GetTransform().SetPositionAndRotation(position, rotation);
  return copy;
}

eng::SceneObject* PoolManager::_Instantiate(const std::string& obj, const eng::Vec3& position,
                                            const eng::Quat& rotation, int amount, bool allowGrowth, int limit) {
  eng::SceneObject* copy = _StartSpawn(obj, position, rotation, amount, allowGrowth, limit);
  // Placed before it is activated, so code run on activation or on "OnSpawn" already sees the
  // final position and rotation.
  if (copy) SpawnEnd(copy);
  return copy;
}

void PoolManager::_DespawnObject(eng::SceneObject* obj) {
  if (!obj || obj->IsDestroyPending()) return;
  // Sent while the object is still active, since the message reaches only active objects. No pool
  // is looked up, so an object that never came from one is treated alike.
  PoolMessages::AnnounceDespawn(*obj);
  if (!obj->GetComponent<DespawnObject>()) obj->SetActive(false);
}

void PoolManager::_GarbageCollector(float inactivity) {
  // CollectGarbage passes 0 and so gets garbageCycletime, 5 s by default.
  if (inactivity <= 0) inactivity = garbageCycletime;
  const double now = eng::Time::RealNow();
  eng::World& world = GetObject().GetWorld();
  for (Pool& pool : _values) {
    Prune(pool);
    for (std::size_t i = 0; i < pool.pooledObjects.size();) {
      eng::SceneObject* copy = pool.pooledObjects[i].Get();
      // Only waiting copies go: one in use (a flying bullet, a rising text) is never destroyed
      // under its user, however long ago it was handed out.
      if (now - pool.objectsLastUse[i] > inactivity && IsFree(*copy)) {
        world.Destroy(copy);
        // Removed from the lists at once, because Destroy takes effect only at the end of the
        // frame; i stays put as the next entry moves into this place.
        pool.pooledObjects.erase(pool.pooledObjects.begin() + static_cast<long>(i));
        pool.haveDespawn.erase(pool.haveDespawn.begin() + static_cast<long>(i));
        pool.objectsLastUse.erase(pool.objectsLastUse.begin() + static_cast<long>(i));
        continue;
      }
      ++i;
    }
  }
}
