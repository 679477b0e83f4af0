// The frame: starts, physics steps, frames, delayed calls, routines, late frames, destruction.
#include "engine/core/World.h"

#include <algorithm>
#include <unordered_set>

#include "engine/core/Log.h"

namespace eng {
namespace {
// Runs the scene one frame at a time and owns what takes part in it: objects, scheduled calls,
// routines and systems. A component is created, enabled and queued for its start, then called from
// priority-ordered lists. Step drives all this: it starts what waits, runs physics steps, frame
// callbacks, due calls, routines, late callbacks and rendering, and leaves queued destruction and
// requested scene changes to the end. Callbacks may add, disable or destroy things while a loop
// runs, hence the pending lists, copies and Ref handles. Time reads the clock of the current
// world.
World* g_current = nullptr;
}

RoutineState::~RoutineState() {
  // The state owns the coroutine, so dropping the last shared pointer to the state frees the
  // coroutine's frame.
  if (top) top.destroy();
}

World::World() : m_random(1) {
  // Worlds nest: the newest is current, and its destructor hands the place back to the one before.
  m_previousCurrent = g_current;
  g_current = this;
  AutomationHooks::InstallAll(*this, m_automation);
}

World::~World() {
  // Everything goes, survivors included, with their destruction callbacks.
  m_routines.clear();
  // A copy, because each DestroyImmediate erases from m_roots. The systems are cleared after the
  // objects, so they still exist during OnDestroy.
  std::vector<SceneObject*> all(m_roots.begin(), m_roots.end());
  for (SceneObject* r : all) DestroyImmediate(r);
  m_systems.clear();
  m_systemsByType.clear();
  if (g_current == this) g_current = m_previousCurrent;
}

World& World::Current() { return *g_current; }
World* World::CurrentOrNull() { return g_current; }

// ---- Objects ------------------------------------------------------------------------------

SceneObject& World::CreateObject(std::string name, SceneObject* parent) {
  auto obj = std::make_unique<SceneObject>(*this, std::move(name));
  SceneObject& ref = *obj;
  m_objects.push_back(std::move(obj));
  // An object starts as a root, matching its m_isRoot flag; SetParent then reports the change and
  // OnRootChanged takes it out of this list again.
  m_roots.push_back(&ref);
  if (parent) ref.GetTransform().SetParent(&parent->GetTransform(), false);
  return ref;
}

// Flags the whole subtree at once, so component lookups, messages and delayed calls skip it while
// its memory stays until the flush.
void World::MarkPending(SceneObject& o) {
  o.m_destroyPending = true;
  for (auto& c : o.m_components) c->m_destroyPending = true;
  for (Transform* t : o.GetTransform().Children()) MarkPending(t->GetObject());
}

void World::Destroy(SceneObject* object, float delay) {
  if (!object || object->m_destroyPending) return;
  if (delay > 0) {
    Ref<SceneObject> ref(object);
    // The handle is captured, not the pointer: the object may be gone before the delay ends, and
    // then nothing happens.
    After(delay, [this, ref] {
      if (SceneObject* o = ref.Get()) Destroy(o);
    });
    return;
  }
  MarkPending(*object);
  m_destroyQueue.push_back(object);
}

void World::Destroy(Component* component) {
  if (!component || component->m_destroyPending) return;
  component->m_destroyPending = true;
  m_destroyComponentQueue.push_back(component);
}

void World::DestroyImmediate(SceneObject* object) {
  if (!object) return;
  MarkPending(*object);
  std::vector<SceneObject*> objs{object};
  std::vector<Component*> none;
  DestroyNow(objs, none);
}

static SceneObject* FindIn(const std::vector<SceneObject*>& roots, const std::string& nameOrPath,
                           bool includeInactive) {
  if (nameOrPath.find('/') != std::string::npos) {
    // A slash means a path from a root: "/Level/Door" loses its first slash, Level must be a
    // root's name and Door is looked up below it. Without a slash the name is searched at any
    // depth.
    std::string path = nameOrPath[0] == '/' ? nameOrPath.substr(1) : nameOrPath;
    auto slash = path.find('/');
    std::string rootName = path.substr(0, slash);
    for (SceneObject* r : roots) {
      if (r->IsDestroyPending() || r->Name() != rootName) continue;
      Transform* t = slash == std::string::npos ? &r->GetTransform() : r->GetTransform().Find(path.substr(slash + 1));
      if (t && (includeInactive || t->GetObject().ActiveInHierarchy())) return &t->GetObject();
    }
    return nullptr;
  }
  for (SceneObject* r : roots) {
    if (r->IsDestroyPending()) continue;
    if (Transform* t = r->GetTransform().FindDeep(nameOrPath, includeInactive)) return &t->GetObject();
  }
  return nullptr;
}

SceneObject* World::Find(const std::string& nameOrPath) const { return FindIn(m_roots, nameOrPath, false); }

SceneObject* World::FindIncludingInactive(const std::string& nameOrPath) const {
  return FindIn(m_roots, nameOrPath, true);
}

static void CollectTagged(SceneObject& o, const std::string& tag, std::vector<SceneObject*>& out, bool firstOnly) {
  if (!o.ActiveInHierarchy() || o.IsDestroyPending()) return;
  if (o.CompareTag(tag)) {
    out.push_back(&o);
    if (firstOnly) return;
  }
  for (Transform* c : o.GetTransform().Children()) {
    CollectTagged(c->GetObject(), tag, out, firstOnly);
    if (firstOnly && !out.empty()) return;
  }
}

SceneObject* World::FindWithTag(const std::string& tag) const {
  std::vector<SceneObject*> out;
  for (SceneObject* r : m_roots) {
    CollectTagged(*r, tag, out, true);
    if (!out.empty()) return out.front();
  }
  return nullptr;
}

std::vector<SceneObject*> World::FindAllWithTag(const std::string& tag) const {
  std::vector<SceneObject*> out;
  for (SceneObject* r : m_roots) CollectTagged(*r, tag, out, false);
  return out;
}

void World::MarkSurvivesLoad(SceneObject& object) {
  Transform& root = object.GetTransform().Root();
  // Set on the root because unloading looks only at roots; the object's whole hierarchy survives
  // with it.
  root.GetObject().m_survivesLoad = true;
}

void World::OnRootChanged(SceneObject& object, bool isRoot) {
  if (isRoot) {
    m_roots.push_back(&object);
  } else {
    m_roots.erase(std::remove(m_roots.begin(), m_roots.end(), &object), m_roots.end());
  }
}

// ---- Lifecycle ----------------------------------------------------------------------------

bool World::CallbackOrder(const Component* a, const Component* b) {
  // Equal priorities fall back to the order in which the components were added. The frame lists
  // are kept sorted by this rule, which std::merge relies on.
  int pa = a->GetType().priority, pb = b->GetType().priority;
  if (pa != pb) return pa < pb;
  return a->m_sequence < b->m_sequence;
}

void World::BeginCreation() { ++m_creationDepth; }

void World::EndCreation() {
  if (m_creationDepth == 0 || --m_creationDepth > 0) return;
  std::vector<Component*> batch;
  batch.swap(m_creationBatch);
  std::stable_sort(batch.begin(), batch.end(), CallbackOrder);
  std::vector<Ref<Component>> refs(batch.begin(), batch.end());
  for (auto& r : refs) {
    Component* c = r.Get();
    // An earlier OnCreate in the batch may have destroyed this component, activated it already or
    // switched its object off. One on an inactive object is left for OnActiveChanged to create
    // later.
    if (c && !c->m_created && !c->m_destroyPending && c->GetObject().ActiveInHierarchy()) Create(*c);
  }
}

void World::OnComponentAdded(Component& c) {
  c.m_sequence = ++m_sequence;
  if (m_creationDepth > 0) {
    m_creationBatch.push_back(&c);
    return;
  }
  if (c.GetObject().ActiveInHierarchy()) Create(c);
}

void World::Create(Component& c) {
  // Set before OnCreate, so that an activation change made inside it does not create the component
  // twice. OnCreate may also destroy the component, which the handle detects before the enabling.
  c.m_created = true;
  RegisterCallbacks(c);
  Ref<Component> ref(&c);
  c.OnCreate();
  if (ref && c.IsActiveAndEnabled()) Enable(c);
}

void World::Enable(Component& c) {
  if (c.m_enableCalled) return;
  c.m_enableCalled = true;
  // A component starts once in its life. The queued flag keeps it from entering the queue twice
  // when it is switched off and on before its start.
  if (!c.m_started && !c.m_startQueued) {
    c.m_startQueued = true;
    m_startQueue.push_back(&c);
  }
  c.OnEnable();
}

void World::Disable(Component& c) {
  if (!c.m_enableCalled) return;
  c.m_enableCalled = false;
  c.OnDisable();
}

void World::RefreshEnabled(Component& c) {
  if (c.IsActiveAndEnabled()) {
    Enable(c);
  } else {
    Disable(c);
  }
}

void World::OnActiveChanged(SceneObject& object, bool nowActive) {
  if (m_creationDepth > 0) return;  // the batch creates what is active when it ends
  std::vector<Ref<Component>> refs;
  for (auto& c : object.m_components) refs.emplace_back(c.get());
  for (auto& r : refs) {
    Component* c = r.Get();
    if (!c || c->m_destroyPending) continue;
    if (nowActive) {
      if (!c->m_created) {
        Create(*c);
      } else if (c->m_enabled && object.ActiveInHierarchy()) {
        Enable(*c);
      }
    } else {
      Disable(*c);
      // Routines are dropped for good, not paused. RefreshEnabled, used when a component alone is
      // switched off, leaves them running.
      StopRoutines(*c);
    }
  }
}

void World::RegisterCallbacks(Component& c) {
  if (c.GetType().callbacks == 0) return;
  m_pendingCallbacks.push_back(&c);
}

// New components are sorted among themselves, then merged into lists already in order: priorities
// 0, 10 and pending 5, -1 give -1, 0, 5, 10. A component joins each list whose callback flag its
// type has.
void World::MergePending() {
  if (m_pendingCallbacks.empty()) return;
  std::vector<Component*> pending;
  pending.swap(m_pendingCallbacks);
  std::stable_sort(pending.begin(), pending.end(), CallbackOrder);
  auto merge = [&](CallbackList& list, unsigned flag) {
    CallbackList add;
    for (Component* c : pending) {
      if (!c->m_destroyPending && (c->GetType().callbacks & flag)) add.push_back(c);
    }
    if (add.empty()) return;
    CallbackList out;
    out.reserve(list.size() + add.size());
    std::merge(list.begin(), list.end(), add.begin(), add.end(), std::back_inserter(out), CallbackOrder);
    list.swap(out);
  };
  merge(m_frameList, kHasFrame);
  merge(m_physicsList, kHasPhysicsStep);
  merge(m_lateList, kHasLateFrame);
}

void World::RunStarts() {
  MergePending();
  // An OnStart may enable further components; they queue for another round, so they too are
  // started before the frame goes on.
  while (!m_startQueue.empty()) {
    std::vector<Component*> queue;
    queue.swap(m_startQueue);
    std::stable_sort(queue.begin(), queue.end(), CallbackOrder);
    std::vector<Ref<Component>> refs(queue.begin(), queue.end());
    for (auto& r : refs) {
      Component* c = r.Get();
      if (!c) continue;
      c->m_startQueued = false;
      if (c->m_started || c->m_destroyPending) continue;
      if (!c->IsActiveAndEnabled()) continue;  // queued again when it is next enabled
      c->m_started = true;
      c->OnStart();
    }
    MergePending();
  }
}

template <class F>
void World::RunCallbacks(CallbackList& list, F&& fn) {
  // Components added during the pass wait in the pending list, so `list` does not move under us;
  // destroyed ones are only flagged until the end of the frame.
  std::size_t n = list.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = list[i];
    if (c->m_started && c->IsActiveAndEnabled()) fn(*c);
  }
}

float World::LoadWorkProgress() {
  float least = -1;
  for (System* s : SystemsNow()) {
    const float p = s->LoadWork();
    // Negative means no work. Reports of -1, 0.7 and 0.4 give 0.4, the least advanced; -1 comes
    // back when no system is loading.
    if (p >= 0) least = least < 0 ? p : std::min(least, p);
  }
  return least;
}

// Returns true when loading took the whole frame, and Step then does nothing more. Without
// holding, the work is finished on the spot and the frame runs as usual. While held, scaled time
// stands still and real time goes on; starts, physics, delayed calls and routines wait, and only
// objects whose root survives a load get their frame callback.
bool World::HoldForLoadWork(double unscaledSeconds) {
  if (LoadWorkProgress() < 0) return false;
  if (!m_holdForLoadWork) {
    for (System* s : SystemsNow()) s->FinishLoadWork();
    return false;
  }
  Clock& k = m_clock;
  ++k.frameCount;
  const float real = static_cast<float>(std::max(0.0, unscaledSeconds));
  k.unscaledDeltaTime = real;
  k.deltaTime = 0;
  k.realTime += real;
  RunCallbacks(m_frameList, [](Component& c) {
    if (c.GetTransform().Root().GetObject().SurvivesLoad()) c.OnFrame();
  });
  for (System* s : SystemsNow()) s->OnRender();
  FlushDestroyed();
  return true;
}

void World::Step(double unscaledSeconds) {
  if (HoldForLoadWork(unscaledSeconds)) return;
  Clock& k = m_clock;
  ++k.frameCount;
  float real = static_cast<float>(std::max(0.0, unscaledSeconds));
  // With the default clock, a 0.5 s frame counts as 1/3 s of game time and adds 16 or 17 physics
  // steps of 0.02 s, not 25. The unscaled delta still reports 0.5.
  float cut = std::min(real, k.maximumDeltaTime);
  k.unscaledDeltaTime = real;
  k.deltaTime = cut * k.timeScale;
  k.realTime += real;
  k.time += k.deltaTime;

  RunStarts();

  // What is left over is carried to the next frame: frames of 1/60 s fill it to 0.0167, no step,
  // then to 0.0333, one step of 0.02 that leaves 0.0133. The scale is tested on every round, so a
  // step that pauses the game ends the loop.
  k.accumulator += k.deltaTime;
  // A tiny tolerance keeps 1/60 s frames from drifting past a step boundary by rounding.
  while (k.accumulator + 1e-7 >= k.fixedDeltaTime && k.timeScale > 0) {
    k.accumulator -= k.fixedDeltaTime;
    k.fixedTime += k.fixedDeltaTime;
    // While this is set, Time::DeltaTime returns the fixed step, so the same component code works
    // in both kinds of callback.
    k.inPhysicsStep = true;
    RunCallbacks(m_physicsList, [](Component& c) { c.OnPhysicsStep(); });
    for (System* s : SystemsNow()) s->OnPhysicsStep(k.fixedDeltaTime);
    k.inPhysicsStep = false;
    ResumeRoutines(RoutineWait::PhysicsStep);
    RunStarts();
  }

  RunCallbacks(m_frameList, [](Component& c) { c.OnFrame(); });
  for (System* s : SystemsNow()) s->OnFrame(k.deltaTime);
  RunInvokes();
  ResumeRoutines(RoutineWait::Frame);
  // Runs after frame callbacks, due calls and resumed routines, so it sees their results. OnRender
  // follows, so it sees what the late callbacks leave behind.
  RunCallbacks(m_lateList, [](Component& c) { c.OnLateFrame(); });
  for (System* s : SystemsNow()) s->OnLateFrame(k.deltaTime);
  for (System* s : SystemsNow()) s->OnRender();
  ResumeRoutines(RoutineWait::EndOfFrame);

  FlushDestroyed();
  ProcessBackgroundLoad();
  if (m_sceneRequested) {
    // Cleared before the load, or a scene that fails to prepare would be tried again and logged in
    // every frame.
    m_sceneRequested = false;
    std::string err;
    if (!DoLoadScene(m_requestedScene, &err)) Log::Error(err);
  }
}

// ---- Destruction --------------------------------------------------------------------------

void World::FlushDestroyed() {
  while (!m_destroyQueue.empty() || !m_destroyComponentQueue.empty()) {
    std::vector<SceneObject*> objs;
    objs.swap(m_destroyQueue);
    std::vector<Component*> comps;
    comps.swap(m_destroyComponentQueue);
    DestroyNow(objs, comps);
  }
}

static void CollectHierarchy(SceneObject& o, std::vector<SceneObject*>& out) {
  out.push_back(&o);
  for (Transform* c : o.GetTransform().Children()) CollectHierarchy(c->GetObject(), out);
}

// The order matters: the doomed leave the callback lists and routines first, then get OnDisable
// and OnDestroy while the objects are still in memory, then are unlinked from parents, roots and
// the queue, and lose their memory last. A callback can thus still reach other objects of the same
// batch.
void World::DestroyNow(std::vector<SceneObject*>& objects, std::vector<Component*>& components) {
  std::vector<SceneObject*> all;
  for (SceneObject* o : objects) CollectHierarchy(*o, all);
  // Objects whose ancestor is destroyed too arrive twice; keep one of each.
  std::unordered_set<SceneObject*> seen;
  all.erase(std::remove_if(all.begin(), all.end(), [&](SceneObject* o) { return !seen.insert(o).second; }), all.end());
  std::unordered_set<Component*> doomed(components.begin(), components.end());
  for (SceneObject* o : all) {
    for (auto& c : o->m_components) doomed.insert(c.get());
  }

  // Drop the doomed from every list before their memory goes.
  auto prune = [&](std::vector<Component*>& list) {
    list.erase(std::remove_if(list.begin(), list.end(), [&](Component* c) { return doomed.count(c) > 0; }), list.end());
  };
  prune(m_frameList);
  prune(m_physicsList);
  prune(m_lateList);
  prune(m_pendingCallbacks);
  prune(m_startQueue);
  prune(m_creationBatch);
  m_routines.erase(std::remove_if(m_routines.begin(), m_routines.end(),
                                  [&](const std::shared_ptr<RoutineState>& s) {
                                    Component* owner = s->owner.Get();
                                    return !owner || doomed.count(owner) > 0;
                                  }),
                   m_routines.end());

  auto finish = [&](Component& c) {
    // The flag is cleared first, so OnDisable cannot be called a second time. OnDestroy is paired
    // with OnCreate: a component that was never created goes without both.
    if (c.m_enableCalled) {
      c.m_enableCalled = false;
      c.OnDisable();
    }
    if (c.m_created) c.OnDestroy();
  };
  for (Component* c : components) {
    if (seen.count(&c->GetObject())) continue;  // goes with its object below
    finish(*c);
    auto& list = c->GetObject().m_components;
    list.erase(std::remove_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; }), list.end());
  }
  for (SceneObject* o : all) {
    for (auto& c : o->m_components) finish(*c);
  }
  // Callbacks above may have queued more; those wait for the next flush.

  for (SceneObject* o : objects) {
    if (Transform* p = o->GetTransform().Parent()) {
      // Edited directly rather than through SetParent, which would make the dying object a root
      // and could run activation callbacks. Only the requested objects are unlinked; their
      // descendants go along with them.
      auto& siblings = const_cast<std::vector<Transform*>&>(p->Children());
      siblings.erase(std::remove(siblings.begin(), siblings.end(), &o->GetTransform()), siblings.end());
    }
  }
  std::unordered_set<SceneObject*> dead(all.begin(), all.end());
  m_roots.erase(std::remove_if(m_roots.begin(), m_roots.end(), [&](SceneObject* o) { return dead.count(o) > 0; }),
                m_roots.end());
  // An object already waiting in the queue may die here early, through DestroyImmediate or a scene
  // unload; its entry would then dangle.
  m_destroyQueue.erase(
      std::remove_if(m_destroyQueue.begin(), m_destroyQueue.end(), [&](SceneObject* o) { return dead.count(o) > 0; }),
      m_destroyQueue.end());
  m_objects.erase(std::remove_if(m_objects.begin(), m_objects.end(),
                                 [&](const std::unique_ptr<SceneObject>& o) { return dead.count(o.get()) > 0; }),
                  m_objects.end());
}

// ---- Scenes -------------------------------------------------------------------------------

void World::UnloadScene() {
  for (System* s : SystemsNow()) s->OnSceneUnload();
  std::vector<SceneObject*> doomed;
  for (SceneObject* r : m_roots) {
    if (!r->m_survivesLoad) doomed.push_back(r);
  }
  // All are flagged before any callback runs, so a search by name from the OnDestroy of one skips
  // the other roots that are about to go.
  for (SceneObject* r : doomed) MarkPending(*r);
  std::vector<Component*> none;
  DestroyNow(doomed, none);
  // Delayed calls to components that are gone are dropped; functions given to After stay scheduled
  // across the scene change.
  m_invokes.erase(
      std::remove_if(m_invokes.begin(), m_invokes.end(), [](const InvokeEntry& e) { return !e.fn && !e.target; }),
      m_invokes.end());
}

// Prepare comes before the unload, so a scene that cannot be prepared leaves the old one in place.
// Once build runs, the old scene is already gone, even if the build fails. Listeners hear only of
// a success, the systems of every build.
bool World::DoLoadScene(const std::string& name, std::string* error) {
  std::string err;
  if (!m_sceneSource.prepare || !m_sceneSource.build) {
    err = "no scene source: cannot load scene \"" + name + "\"";
  } else if (m_sceneSource.prepare(name, err)) {
    // A load the old scene asked for goes with it: a launch screen that asked for the next
    // screen must not replace a scene a script or a test loaded over it.
    m_sceneRequested = false;
    UnloadScene();
    m_sceneName = name;
    m_clock.sceneStartTime = m_clock.time;
    // Holds OnCreate back until the scene's objects have been built, so that one can look up
    // another whatever their order in the scene.
    BeginCreation();
    bool ok = m_sceneSource.build(*this, name, err);
    EndCreation();
    for (System* s : SystemsNow()) s->OnSceneLoaded();
    if (ok) {
      auto listeners = m_sceneLoadedListeners;
      for (auto& [id, fn] : listeners) fn(name);
      return true;
    }
  }
  if (error) *error = err;
  return false;
}

bool World::SceneExists(const std::string& name) const {
  if (name.empty()) return false;
  if (m_sceneSource.exists) return m_sceneSource.exists(name);
  std::string err;
  return m_sceneSource.prepare && m_sceneSource.prepare(name, err);
}

bool World::LoadScene(const std::string& name, std::string* error) {
  bool ok = DoLoadScene(name, error);
  // A direct load also starts the components before it returns; a load made at the end of a frame
  // leaves that to the next Step.
  if (ok) RunStarts();
  return ok;
}

bool World::LoadScene(int buildIndex, std::string* error) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(m_buildList.size())) {
    if (error) *error = "no scene at build position " + std::to_string(buildIndex);
    return false;
  }
  return LoadScene(m_buildList[buildIndex], error);
}

bool World::CanLoadScene(const std::string& name, std::string* error) const {
  std::string err;
  bool ok = false;
  if (!m_sceneSource.prepare || !m_sceneSource.build) {
    err = "no scene source: cannot load scene \"" + name + "\"";
  } else {
    ok = m_sceneSource.prepare(name, err);
  }
  if (!ok && error) *error = err;
  return ok;
}

void World::RequestScene(const std::string& name) {
  // Only noted here and loaded at the end of Step, so the current scene stays in place while its
  // callbacks run. A later request replaces an earlier one.
  m_requestedScene = name;
  m_sceneRequested = true;
}

void World::RequestScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(m_buildList.size())) {
    Log::Error("no scene at build position " + std::to_string(buildIndex));
    return;
  }
  RequestScene(m_buildList[buildIndex]);
}

std::shared_ptr<SceneLoadOperation> World::LoadSceneInBackground(const std::string& name) {
  auto op = std::make_shared<SceneLoadOperation>();
  op->sceneName = name;
  m_backgroundLoad = op;
  return op;
}

// Takes at least two frames: the first call prepares the scene and sets progress to 0.9, a later
// one swaps it in once allowSceneActivation is set. A failure to prepare ends the operation at
// once.
void World::ProcessBackgroundLoad() {
  if (!m_backgroundLoad) return;
  SceneLoadOperation& op = *m_backgroundLoad;
  if (op.progress < 0.9f) {
    std::string err;
    if (!m_sceneSource.prepare || !m_sceneSource.prepare(op.sceneName, err)) {
      op.failed = true;
      op.isDone = true;
      op.error = err.empty() ? "no scene source" : err;
      Log::Error(op.error);
      m_backgroundLoad.reset();
      return;
    }
    op.progress = 0.9f;
    return;
  }
  if (!op.allowSceneActivation) return;
  auto keep = m_backgroundLoad;
  m_backgroundLoad.reset();
  std::string err;
  if (DoLoadScene(keep->sceneName, &err)) {
    keep->progress = 1;
  } else {
    keep->failed = true;
    keep->error = err;
    Log::Error(err);
  }
  keep->isDone = true;
}

int World::SceneBuildIndex() const {
  auto it = std::find(m_buildList.begin(), m_buildList.end(), m_sceneName);
  return it == m_buildList.end() ? -1 : static_cast<int>(it - m_buildList.begin());
}

int World::AddSceneLoadedListener(std::function<void(const std::string&)> listener) {
  int id = m_nextListenerId++;
  m_sceneLoadedListeners[id] = std::move(listener);
  return id;
}

void World::RemoveSceneLoadedListener(int id) { m_sceneLoadedListeners.erase(id); }

// ---- Delayed calls ------------------------------------------------------------------------

void World::ScheduleInvoke(Component& c, const std::string& operation, float seconds, float interval) {
  if (!c.GetType().FindOperation(operation)) {
    Log::Error("Invoke: " + c.GetType().name + " has no operation " + operation);
    return;
  }
  InvokeEntry e;
  e.target = &c;
  e.operation = operation;
  e.due = m_clock.time + std::max(0.0f, seconds);
  e.interval = interval;
  e.order = ++m_invokeOrder;
  m_invokes.push_back(std::move(e));
}

void World::After(float seconds, std::function<void()> fn, bool realTime) {
  InvokeEntry e;
  e.fn = std::move(fn);
  e.realTime = realTime;
  e.due = (realTime ? m_clock.realTime : m_clock.time) + std::max(0.0f, seconds);
  e.order = ++m_invokeOrder;
  m_invokes.push_back(std::move(e));
}

void World::CancelInvoke(const Component& c, const std::string& operation) {
  // Entries with a function come from After and belong to no component, so they are not matched
  // below. An empty operation matches all of the component's delayed calls.
  Ref<Component> target(const_cast<Component*>(&c));
  m_invokes.erase(std::remove_if(m_invokes.begin(), m_invokes.end(),
                                 [&](const InvokeEntry& e) {
                                   return !e.fn && e.target == target &&
                                          (operation.empty() || e.operation == operation);
                                 }),
                  m_invokes.end());
}

bool World::IsInvoking(const Component& c, const std::string& operation) const {
  Ref<Component> target(const_cast<Component*>(&c));
  return std::any_of(m_invokes.begin(), m_invokes.end(), [&](const InvokeEntry& e) {
    return !e.fn && e.target == target && (operation.empty() || e.operation == operation);
  });
}

void World::RunInvokes() {
  // Due entries are copied out and removed before any of them runs, so a call may schedule or
  // cancel others without disturbing the loop. What it schedules waits for the next pass, even at
  // zero delay.
  std::vector<InvokeEntry> due;
  auto isDue = [&](const InvokeEntry& e) { return e.due <= (e.realTime ? m_clock.realTime : m_clock.time); };
  for (auto& e : m_invokes) {
    if (isDue(e)) due.push_back(e);
  }
  if (due.empty()) return;
  m_invokes.erase(std::remove_if(m_invokes.begin(), m_invokes.end(), isDue), m_invokes.end());
  std::stable_sort(due.begin(), due.end(), [](const InvokeEntry& a, const InvokeEntry& b) {
    return a.due != b.due ? a.due < b.due : a.order < b.order;
  });
  for (auto& e : due) {
    if (e.fn) {
      e.fn();
      continue;
    }
    Component* c = e.target.Get();
    if (!c || c->m_destroyPending) continue;
    // The next time is counted from the due time, not from now, to keep the pace: due at 1.0 and
    // run at 1.02 with interval 0.5, it is next due at 1.5. It is queued before the call so that
    // the operation can cancel itself.
    if (e.interval > 0) {
      InvokeEntry again = e;
      again.due = e.due + e.interval;
      again.order = ++m_invokeOrder;
      m_invokes.push_back(std::move(again));
    }
    c->CallOperation(e.operation);
  }
}

// ---- Routines -----------------------------------------------------------------------------

RoutineHandle World::StartRoutine(Component& owner, Routine routine) {
  if (!routine.Valid()) return {};
  if (!owner.GetObject().ActiveInHierarchy()) {
    Log::Error("routine not started: " + owner.GetObject().Name() + " is inactive");
    return {};
  }
  auto state = std::make_shared<RoutineState>();
  state->owner = &owner;
  state->top = routine.Release();
  state->top.promise().state = state.get();
  state->current = state->top;
  // Listed before the first resume, so that the body can be stopped from inside. The resume runs
  // it at once up to its first wait; one that finishes there is removed again.
  m_routines.push_back(state);
  RoutineHandle handle(state);
  state->current.resume();
  if (state->finished) {
    m_routines.erase(std::remove(m_routines.begin(), m_routines.end(), state), m_routines.end());
  }
  return handle;
}

void World::StopRoutine(const RoutineHandle& handle) {
  auto state = handle.Lock();
  if (!state) return;
  // The flag is needed as well as the removal: ResumeRoutines may be walking a snapshot that still
  // holds this routine.
  state->stopped = true;
  m_routines.erase(std::remove(m_routines.begin(), m_routines.end(), state), m_routines.end());
}

void World::StopRoutines(const Component& owner) {
  Ref<Component> target(const_cast<Component*>(&owner));
  for (auto& s : m_routines) {
    if (s->owner == target) s->stopped = true;
  }
  m_routines.erase(std::remove_if(m_routines.begin(), m_routines.end(),
                                  [](const std::shared_ptr<RoutineState>& s) { return s->stopped; }),
                   m_routines.end());
}

void World::ResumeRoutines(RoutineWait::Kind phase) {
  if (m_routines.empty()) return;
  // Routines started while resuming others wait for the next pass.
  std::vector<std::shared_ptr<RoutineState>> snapshot = m_routines;
  for (auto& s : snapshot) {
    if (s->finished || s->stopped) continue;
    Component* owner = s->owner.Get();
    if (!owner || owner->m_destroyPending) continue;
    const RoutineWait& w = s->wait;
    bool ready = false;
    switch (w.kind) {
      case RoutineWait::None:
        ready = phase == RoutineWait::Frame;
        break;
      case RoutineWait::Frame:
        // With w.frame at 7, the routine resumes in frame 8 at the earliest.
        ready = phase == RoutineWait::Frame && m_clock.frameCount > w.frame;
        break;
      case RoutineWait::ScaledTime:
        ready = phase == RoutineWait::Frame && m_clock.frameCount > w.frame && m_clock.time >= w.until;
        break;
      case RoutineWait::RealTime:
        ready = phase == RoutineWait::Frame && m_clock.frameCount > w.frame && m_clock.realTime >= w.until;
        break;
      case RoutineWait::Until:
        ready = phase == RoutineWait::Frame && w.predicate && w.predicate();
        break;
      case RoutineWait::PhysicsStep:
        ready = phase == RoutineWait::PhysicsStep;
        break;
      case RoutineWait::EndOfFrame:
        ready = phase == RoutineWait::EndOfFrame;
        break;
    }
    if (!ready) continue;
    // Reset before resuming, since a reset afterwards would wipe out a wait that the body sets
    // while it runs.
    s->wait = {};
    s->current.resume();
  }
  m_routines.erase(std::remove_if(m_routines.begin(), m_routines.end(),
                                  [](const std::shared_ptr<RoutineState>& s) { return s->finished || s->stopped; }),
                   m_routines.end());
}

// ---- Systems ------------------------------------------------------------------------------

std::vector<System*> World::SystemsNow() const {
  // A copy of plain pointers, so a system added from a callback does not upset the caller's loop;
  // it is first called in the next one.
  std::vector<System*> out;
  out.reserve(m_systems.size());
  for (const auto& s : m_systems) out.push_back(s.get());
  return out;
}

void World::AddSystemImpl(std::type_index type, std::unique_ptr<System> sys) {
  m_systemsByType[type] = sys.get();
  m_systems.push_back(std::move(sys));
  std::stable_sort(m_systems.begin(), m_systems.end(),
                   [](const auto& a, const auto& b) { return a->order < b->order; });
}

// ---- Time ---------------------------------------------------------------------------------

float Time::DeltaTime() {
  World* w = World::CurrentOrNull();
  if (!w) return 0;
  const Clock& k = w->GetClock();
  return k.inPhysicsStep ? k.fixedDeltaTime : k.deltaTime;
}
float Time::UnscaledDeltaTime() {
  World* w = World::CurrentOrNull();
  return w ? w->GetClock().unscaledDeltaTime : 0;
}
float Time::FixedDeltaTime() {
  World* w = World::CurrentOrNull();
  // With no world this gives the same 0.02 a new Clock has, not zero, so a caller can divide by
  // it.
  return w ? w->GetClock().fixedDeltaTime : 0.02f;
}
float Time::TimeScale() {
  World* w = World::CurrentOrNull();
  return w ? w->GetClock().timeScale : 1;
}
void Time::SetTimeScale(float scale) {
  if (World* w = World::CurrentOrNull()) w->GetClock().timeScale = std::max(0.0f, scale);
}
double Time::Now() {
  World* w = World::CurrentOrNull();
  return w ? w->GetClock().time : 0;
}
double Time::RealNow() {
  World* w = World::CurrentOrNull();
  return w ? w->GetClock().realTime : 0;
}
double Time::TimeSinceSceneLoad() {
  World* w = World::CurrentOrNull();
  return w ? w->GetClock().time - w->GetClock().sceneStartTime : 0;
}
long Time::FrameCount() {
  World* w = World::CurrentOrNull();
  return w ? w->GetClock().frameCount : 0;
}
bool Time::InPhysicsStep() {
  World* w = World::CurrentOrNull();
  return w && w->GetClock().inPhysicsStep;
}

}  // namespace eng
