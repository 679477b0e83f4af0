// Coroutine plumbing for routines.
#include "engine/core/Routine.h"

#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace eng {

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
  promise_type& p = h.promise();
  if (p.continuation) {
    // Routine::await_suspend stores a promise_type handle in the untyped `continuation`, so
    // rebuilding the typed one from its address is valid. `current` must move back to the awaiting
    // routine before it resumes, or it would still name the ended inner one.
    if (p.state) p.state->current = std::coroutine_handle<promise_type>::from_address(p.continuation.address());
    return p.continuation;
  }
  // Reached only with no awaiting routine, so the end of an inner routine does not mark the shared
  // state finished.
  if (p.state) p.state->finished = true;
  return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
  // Routines are game code: an exception escaping one is a bug, and stopping here keeps the
  // message next to its cause.
  Log::Error("routine threw an exception");
  std::abort();
}

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    // This handle owns its coroutine frame, which would leak if overwritten; the source is emptied
    // below so that the frame is not destroyed twice.
    if (m_handle) m_handle.destroy();
    m_handle = o.m_handle;
    o.m_handle = {};
  }
  return *this;
}

Routine::~Routine() {
  if (m_handle) m_handle.destroy();
}

std::coroutine_handle<> Routine::await_suspend(std::coroutine_handle<promise_type> awaiting) noexcept {
  promise_type& child = m_handle.promise();
  child.continuation = awaiting;
  // The inner routine shares the outer one's state, so waits at any depth are recorded in one
  // place. Returning its handle starts it at once.
  child.state = awaiting.promise().state;
  if (child.state) child.state->current = m_handle;
  return m_handle;
}

bool RoutineHandle::Running() const {
  // An expired state counts as ended.
  auto s = m_state.lock();
  return s && !s->finished && !s->stopped;
}

void WaitAwaitable::await_suspend(std::coroutine_handle<Routine::promise_type> h) noexcept {
  if (RoutineState* s = h.promise().state) {
    // Without a state the routine still suspends, but its wait is recorded nowhere.
    s->wait = std::move(wait);
    s->current = h;
  }
}

WaitAwaitable NextFrame() {
  WaitAwaitable a;
  a.wait.frame = Time::FrameCount();
  a.wait.kind = RoutineWait::Frame;
  return a;
}

WaitAwaitable WaitSeconds(float seconds) {
  WaitAwaitable a;
  a.wait.frame = Time::FrameCount();
  a.wait.kind = RoutineWait::ScaledTime;
  // With Now() at 10, WaitSeconds(2) gives 12.
  a.wait.until = Time::Now() + seconds;
  return a;
}

WaitAwaitable WaitRealSeconds(float seconds) {
  WaitAwaitable a;
  a.wait.frame = Time::FrameCount();
  a.wait.kind = RoutineWait::RealTime;
  a.wait.until = Time::RealNow() + seconds;
  return a;
}

WaitAwaitable WaitUntil(std::function<bool()> predicate) {
  WaitAwaitable a;
  a.wait.frame = Time::FrameCount();
  a.wait.kind = RoutineWait::Until;
  a.wait.predicate = std::move(predicate);
  return a;
}

WaitAwaitable WaitPhysicsStep() {
  WaitAwaitable a;
  a.wait.frame = Time::FrameCount();
  a.wait.kind = RoutineWait::PhysicsStep;
  return a;
}

WaitAwaitable WaitEndOfFrame() {
  WaitAwaitable a;
  a.wait.frame = Time::FrameCount();
  a.wait.kind = RoutineWait::EndOfFrame;
  return a;
}

}  // namespace eng
