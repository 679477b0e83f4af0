// The running game: its objects, the current scene, the clock, delayed calls, routines and the
// engine systems stepped with the frame.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/Automation.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace eng {

/// A started routine; owned by the world, watched through RoutineHandle.
struct RoutineState {
  Ref<Component> owner;
  Routine::Handle top;
  std::coroutine_handle<Routine::promise_type> current;
  RoutineWait wait;
  bool finished = false;
  bool stopped = false;
  ~RoutineState();
};

/// An engine module that steps with the frame (physics, navigation, animation, audio, render).
/// Systems run in the order of their `order` value.
class System {
 public:
  virtual ~System() = default;
  /// One fixed step, after the components' physics steps.
  virtual void OnPhysicsStep(float dt) { (void)dt; }
  /// After the components' per-frame steps, before delayed calls and routines.
  virtual void OnFrame(float dt) { (void)dt; }
  /// After the components' late-frame steps.
  virtual void OnLateFrame(float dt) { (void)dt; }
  /// Drawing, after everything has moved.
  virtual void OnRender() {}
  /// Before the scene's objects are destroyed for a scene load.
  virtual void OnSceneUnload() {}
  /// After a scene has been built and its objects created.
  virtual void OnSceneLoaded() {}
  /// Work the scene waits for before its frames run on (a mesh built on a worker thread): the
  /// share done, 0..1, or a negative value when there is none. Called before every frame.
  virtual float LoadWork() { return -1; }
  /// Blocks until that work is done.
  virtual void FinishLoadWork() {}
  int order = 0;
};

/// Progress of a scene being loaded across frames.
struct SceneLoadOperation {
  std::string sceneName;
  float progress = 0;  ///< 0.9 once read; 1 when the scene has replaced the old one
  bool isDone = false;
  bool allowSceneActivation = true;  ///< while false the load waits at 0.9
  bool failed = false;
  std::string error;
};

class World {
 public:
  /// Reads a scene by name and builds it into the world. `prepare` checks the file and may fail
  /// without touching the world; `build` runs after the old scene is gone.
  struct SceneSource {
    std::function<bool(const std::string& name, std::string& error)> prepare;
    std::function<bool(World& world, const std::string& name, std::string& error)> build;
    /// A cheap test that a scene of that name is there to load (its file, not its contents);
    /// when not given, `prepare` answers.
    std::function<bool(const std::string& name)> exists;
  };

  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  /// The world that game code sees through Time, Find and the like: the latest one made.
  static World& Current();
  static World* CurrentOrNull();

  // Objects ---------------------------------------------------------------------------------
  SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
  /// Destroys at the end of the frame (or after `delay` seconds of scaled time).
  void Destroy(SceneObject* object, float delay = 0);
  void Destroy(Component* component);
  /// Destroys at once; used for scene unloads and tests, not by game code in a frame.
  void DestroyImmediate(SceneObject* object);
  /// An active object by name, or by a root-based path when the text has a slash.
  SceneObject* Find(const std::string& nameOrPath) const;
  /// As Find, including inactive objects.
  SceneObject* FindIncludingInactive(const std::string& nameOrPath) const;
  SceneObject* FindWithTag(const std::string& tag) const;
  std::vector<SceneObject*> FindAllWithTag(const std::string& tag) const;
  template <class T>
  T* FindComponent(bool includeInactive = false) const {
    for (SceneObject* r : m_roots) {
      if (r->IsDestroyPending()) continue;
      if (T* t = r->GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindComponents(bool includeInactive = false) const {
    std::vector<T*> out;
    for (SceneObject* r : m_roots) {
      if (r->IsDestroyPending()) continue;
      for (T* t : r->GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
    }
    return out;
  }
  /// Root objects in scene order.
  const std::vector<SceneObject*>& Roots() const { return m_roots; }
  std::size_t ObjectCount() const { return m_objects.size(); }
  /// Keeps a root object (and its children) through scene loads.
  void MarkSurvivesLoad(SceneObject& object);

  /// Components added between these two calls are created together at the end, in priority order,
  /// after their fields have been set. Calls nest.
  void BeginCreation();
  void EndCreation();

  // Scenes ----------------------------------------------------------------------------------
  void SetSceneSource(SceneSource source) { m_sceneSource = std::move(source); }
  void SetBuildList(std::vector<std::string> names) { m_buildList = std::move(names); }
  const std::vector<std::string>& BuildList() const { return m_buildList; }
  /// Replaces the scene at once and runs creation steps; false (with `error`) when the scene
  /// cannot be read, in which case the old scene stays.
  bool LoadScene(const std::string& name, std::string* error = nullptr);
  bool LoadScene(int buildIndex, std::string* error = nullptr);
  /// Whether the scene `name` would load now: the source's check of the file, which touches
  /// nothing. False, with `error`, when it would fail (no such scene, a broken file, no source).
  bool CanLoadScene(const std::string& name, std::string* error = nullptr) const;
  /// Loads at the end of the current frame.
  void RequestScene(const std::string& name);
  void RequestScene(int buildIndex);
  /// Loads over the next frames, reporting progress.
  std::shared_ptr<SceneLoadOperation> LoadSceneInBackground(const std::string& name);
  const std::string& SceneName() const { return m_sceneName; }
  /// True when the scene source has a scene of that name (checked before a transition starts,
  /// so a wrong name never leaves a faded-out screen behind).
  bool SceneExists(const std::string& name) const;
  /// Position of the current scene in the build list, or -1.
  int SceneBuildIndex() const;
  /// Called after every completed scene load with the scene's name.
  int AddSceneLoadedListener(std::function<void(const std::string&)> listener);
  void RemoveSceneLoadedListener(int id);

  // Frames ----------------------------------------------------------------------------------
  /// Runs one frame of `unscaledSeconds` real time.
  void Step(double unscaledSeconds);
  /// Runs first-run steps that are due; the frame does this itself, the script runner after loads.
  void RunStarts();
  /// What frames do while a system finishes work the scene waits for (a navigation mesh built
  /// on a worker thread). Off (the default), the next frame blocks until it is done, which keeps
  /// headless and scripted runs exact. On (interactive play in a window), the scene is held
  /// instead: its clock stands still, only objects kept across loads (the loading screen) run
  /// their frames, and drawing goes on, so that no frame is long.
  void SetHoldForLoadWork(bool hold) { m_holdForLoadWork = hold; }
  bool HoldsForLoadWork() const { return m_holdForLoadWork; }
  /// The share of that work done, 0..1, or a negative value when the scene waits for nothing.
  float LoadWorkProgress();
  Clock& GetClock() { return m_clock; }
  const Clock& GetClock() const { return m_clock; }
  Random& Rng() { return m_random; }
  void RequestQuit() { m_quitRequested = true; }
  bool QuitRequested() const { return m_quitRequested; }
  /// This world's hooks for the automation script (see Automation.h).
  AutomationHooks& Automation() { return m_automation; }

  // Delayed calls and routines (reached through Component) -----------------------------------
  void ScheduleInvoke(Component& c, const std::string& operation, float seconds, float interval);
  void CancelInvoke(const Component& c, const std::string& operation);
  bool IsInvoking(const Component& c, const std::string& operation) const;
  /// Calls `fn` after `seconds` of scaled (or real) time; for engine use.
  void After(float seconds, std::function<void()> fn, bool realTime = false);
  RoutineHandle StartRoutine(Component& owner, Routine routine);
  void StopRoutine(const RoutineHandle& handle);
  void StopRoutines(const Component& owner);
  std::size_t RoutineCount() const { return m_routines.size(); }

  // Systems ---------------------------------------------------------------------------------
  template <class T, class... Args>
  T& AddSystem(Args&&... args) {
    auto sys = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *sys;
    AddSystemImpl(typeid(T), std::move(sys));
    return ref;
  }
  template <class T>
  T* GetSystem() const {
    auto it = m_systemsByType.find(typeid(T));
    return it == m_systemsByType.end() ? nullptr : static_cast<T*>(it->second);
  }
  template <class T>
  T& GetOrAddSystem() {
    if (T* s = GetSystem<T>()) return *s;
    return AddSystem<T>();
  }
  const std::vector<std::unique_ptr<System>>& Systems() const { return m_systems; }
  /// The systems as they are now, in order: a system added while they run (a component's first
  /// enable in a physics event, say) joins on the next pass instead of moving the list under them.
  std::vector<System*> SystemsNow() const;

  // Called by SceneObject and Component.
  void OnComponentAdded(Component& c);
  void OnActiveChanged(SceneObject& object, bool nowActive);
  void RefreshEnabled(Component& c);
  void OnRootChanged(SceneObject& object, bool isRoot);

 private:
  struct InvokeEntry {
    Ref<Component> target;
    std::string operation;
    double due = 0;
    float interval = -1;
    unsigned long order = 0;
    bool realTime = false;
    std::function<void()> fn;
  };
  using CallbackList = std::vector<Component*>;

  void AddSystemImpl(std::type_index type, std::unique_ptr<System> sys);
  void Create(Component& c);
  void Enable(Component& c);
  void Disable(Component& c);
  void RegisterCallbacks(Component& c);
  void MergePending();
  void RunInvokes();
  void ResumeRoutines(RoutineWait::Kind phase);
  void FlushDestroyed();
  void DestroyNow(std::vector<SceneObject*>& objects, std::vector<Component*>& components);
  void UnloadScene();
  bool DoLoadScene(const std::string& name, std::string* error);
  void ProcessBackgroundLoad();
  void MarkPending(SceneObject& o);
  static bool CallbackOrder(const Component* a, const Component* b);
  template <class F>
  void RunCallbacks(CallbackList& list, F&& fn);
  /// Runs a held frame instead of a frame of the scene while load work is under way; false when
  /// there is none left (after waiting for it, unless frames are held).
  bool HoldForLoadWork(double unscaledSeconds);

  Clock m_clock;
  Random m_random;
  std::vector<std::unique_ptr<SceneObject>> m_objects;
  std::vector<SceneObject*> m_roots;
  std::vector<SceneObject*> m_destroyQueue;
  std::vector<Component*> m_destroyComponentQueue;
  int m_creationDepth = 0;
  std::vector<Component*> m_creationBatch;
  std::vector<Component*> m_startQueue;
  CallbackList m_frameList, m_physicsList, m_lateList;
  std::vector<Component*> m_pendingCallbacks;
  unsigned long m_sequence = 0;
  std::vector<InvokeEntry> m_invokes;
  unsigned long m_invokeOrder = 0;
  std::vector<std::shared_ptr<RoutineState>> m_routines;
  std::vector<std::unique_ptr<System>> m_systems;
  std::map<std::type_index, System*> m_systemsByType;
  SceneSource m_sceneSource;
  std::vector<std::string> m_buildList;
  std::string m_sceneName;
  std::string m_requestedScene;
  bool m_sceneRequested = false;
  bool m_holdForLoadWork = false;
  std::shared_ptr<SceneLoadOperation> m_backgroundLoad;
  std::map<int, std::function<void(const std::string&)>> m_sceneLoadedListeners;
  int m_nextListenerId = 1;
  bool m_quitRequested = false;
  AutomationHooks m_automation;
  World* m_previousCurrent = nullptr;
};

}  // namespace eng
