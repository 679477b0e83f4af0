// Routines that wait across frames, written as C++20 coroutines:
//
//   eng::Routine Fade() {
//     while (alpha > 0) { alpha -= Time::UnscaledDeltaTime(); co_await eng::NextFrame(); }
//     co_await eng::WaitSeconds(2);   // scaled: stands still while the time scale is 0
//   }
//
// A routine may await another routine; the outer one goes on when the inner one ends.
#pragma once

#include <coroutine>
#include <functional>
#include <memory>

namespace eng {

struct RoutineState;

/// What a suspended routine waits for.
struct RoutineWait {
  enum Kind { None, Frame, ScaledTime, RealTime, Until, PhysicsStep, EndOfFrame } kind = None;
  double until = 0;                 ///< clock value at which the wait ends (time kinds)
  std::function<bool()> predicate;  ///< for Until
  long frame = 0;                   ///< frame in which the wait began; time and frame waits end in a later one
};

class Routine {
 public:
  struct promise_type {
    std::coroutine_handle<> continuation;  ///< the routine awaiting this one, if any
    RoutineState* state = nullptr;
    Routine get_return_object() { return Routine{std::coroutine_handle<promise_type>::from_promise(*this)}; }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : m_handle(h) {}
  Routine(Routine&& o) noexcept : m_handle(o.m_handle) { o.m_handle = {}; }
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  ~Routine();

  bool Valid() const { return static_cast<bool>(m_handle); }
  Handle Release() {
    Handle h = m_handle;
    m_handle = {};
    return h;
  }

  // Awaiting a routine runs it inside the awaiting one.
  bool await_ready() const noexcept { return !m_handle || m_handle.done(); }
  std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> awaiting) noexcept;
  void await_resume() const noexcept {}

 private:
  Handle m_handle;
};

/// Identifies a started routine so that it can be stopped; tests false once it has ended.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::weak_ptr<RoutineState> s) : m_state(std::move(s)) {}
  bool Running() const;
  explicit operator bool() const { return Running(); }
  std::shared_ptr<RoutineState> Lock() const { return m_state.lock(); }

 private:
  std::weak_ptr<RoutineState> m_state;
};

/// Base of the wait awaitables: they record their wait on the running routine and suspend.
struct WaitAwaitable {
  RoutineWait wait;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Routine::promise_type> h) noexcept;
  void await_resume() const noexcept {}
};

/// Until the next frame.
WaitAwaitable NextFrame();
/// For `seconds` of scaled game time; a time scale of 0 holds it.
WaitAwaitable WaitSeconds(float seconds);
/// For `seconds` of real (unscaled) time; runs through a pause.
WaitAwaitable WaitRealSeconds(float seconds);
/// Until `predicate` returns true, tested once a frame.
WaitAwaitable WaitUntil(std::function<bool()> predicate);
/// Until after the next physics step.
WaitAwaitable WaitPhysicsStep();
/// Until the end of the current frame, after late-frame steps and rendering.
WaitAwaitable WaitEndOfFrame();

}  // namespace eng
