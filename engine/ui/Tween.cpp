// Tweens and easing curves, stepped once a frame by the tween system.
#include "engine/ui/Tween.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace eng::ui {

// Out-of-range progress is clamped on the way in, but the result is not: the back and elastic
// curves leave 0..1 on purpose, so code using the result must accept such values.
float Ease(EaseType type, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  constexpr float pi = math::Pi;
  constexpr float c1 = 1.70158f, c2 = c1 * 1.525f, c3 = c1 + 1;
  // Four arcs of one parabola, each shifted sideways by the comma expression before it is squared.
  // The first reaches 1 at x = 1/2.75, since 7.5625 / 2.75² is 1; the second has its low point of
  // 0.75 at x = 1.5/2.75.
  auto outBounce = [](float x) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (x < 1 / d) return n * x * x;
    if (x < 2 / d) return x -= 1.5f / d, n * x * x + 0.75f;
    if (x < 2.5f / d) return x -= 2.25f / d, n * x * x + 0.9375f;
    return x -= 2.625f / d, n * x * x + 0.984375f;
  };
  switch (type) {
    case EaseType::Linear:
      return t;
    case EaseType::InSine:
      return 1 - std::cos(t * pi / 2);
    case EaseType::OutSine:
      return std::sin(t * pi / 2);
    case EaseType::InOutSine:
      return -(std::cos(pi * t) - 1) / 2;
    case EaseType::InQuad:
      return t * t;
    case EaseType::OutQuad:
      return 1 - (1 - t) * (1 - t);
    case EaseType::InOutQuad:
      return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
    case EaseType::InCubic:
      return t * t * t;
    case EaseType::OutCubic:
      return 1 - std::pow(1 - t, 3.0f);
    case EaseType::InOutCubic:
      return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
    case EaseType::InQuint:
      return std::pow(t, 5.0f);
    case EaseType::OutQuint:
      return 1 - std::pow(1 - t, 5.0f);
    case EaseType::InOutQuint:
      return t < 0.5f ? 16 * std::pow(t, 5.0f) : 1 - std::pow(-2 * t + 2, 5.0f) / 2;
    case EaseType::InBack:
      // The squared term outweighs the cubed one early on, which pulls the value below 0: t = 0.5
      // gives about -0.088. At t = 1 the result is c3 - c1 = 1.
      return c3 * t * t * t - c1 * t * t;
    case EaseType::OutBack:
      return 1 + c3 * std::pow(t - 1, 3.0f) + c1 * std::pow(t - 1, 2.0f);
    case EaseType::InOutBack:
      // Both halves give 0.5 at t = 0.5, so the curve has no jump where they meet.
      return t < 0.5f ? (std::pow(2 * t, 2.0f) * ((c2 + 1) * 2 * t - c2)) / 2
                      : (std::pow(2 * t - 2, 2.0f) * ((c2 + 1) * (t * 2 - 2) + c2) + 2) / 2;
    case EaseType::InBounce:
      return 1 - outBounce(1 - t);
    case EaseType::OutBounce:
      return outBounce(t);
    case EaseType::InOutBounce:
      // Each half runs the bounce at double speed and half height: t = 0.25 gives (1 -
      // outBounce(0.5)) / 2 = (1 - 0.765625) / 2, about 0.117.
      return t < 0.5f ? (1 - outBounce(1 - 2 * t)) / 2 : (1 + outBounce(2 * t - 1)) / 2;
    case EaseType::InElastic:
      if (t == 0 || t == 1) return t;
      return -std::pow(2.0f, 10 * t - 10) * std::sin((t * 10 - 10.75f) * (2 * pi / 3));
    case EaseType::OutElastic:
      // The decaying sine has not died out at the end: without this exit t = 1 would give about
      // 1.0005 and leave the property slightly off its target.
      if (t == 0 || t == 1) return t;
      return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * (2 * pi / 3)) + 1;
  }
  return t;
}

// The system's list owns the state and handles only watch it, so a handle expires by itself once a
// finished tween is dropped from the list.
struct TweenState {
  Ref<SceneObject> object;   ///< the tween ends with it
  Ref<Component> component;  ///< and with this, when set
  float duration = 0;
  float delay = 0;
  float elapsed = 0;  ///< time spent after the delay
  float waited = 0;
  bool started = false;
  bool unscaled = false;
  bool done = false;
  EaseType ease = EaseType::OutQuad;
  std::function<void()> begin;       ///< reads the start value
  std::function<void(float)> apply;  ///< writes the value at eased progress
  std::function<void()> complete;

  // A component id with generation 0 means that no component was set, so the object alone decides.
  // An id that was set but no longer resolves means the component is gone, and the tween ends even
  // though its object lives on.
  bool TargetAlive() const {
    if (!object) return false;
    return !component.Id().generation || component.Get();
  }
};

namespace {

class TweenSystem : public System {
 public:
  TweenSystem() { order = 50; }
  void OnFrame(float dt) override {
    float real = world ? world->GetClock().unscaledDeltaTime : dt;
    // Tweens started by a completion callback take their first step next frame.
    std::vector<std::shared_ptr<TweenState>> now = tweens;
    // Looping over the copy keeps the iteration valid when a callback adds to `tweens`, and its
    // shared pointers keep each state alive through its own step. A tween killed earlier in the
    // same loop is skipped by the done check in Step.
    for (auto& s : now) Step(*s, s->unscaled ? real : dt);
    // Finished and killed tweens leave the list here and nowhere else, so other code that walks
    // the list has to test `done` itself.
    std::erase_if(tweens, [](const std::shared_ptr<TweenState>& s) { return s->done; });
  }
  static void Step(TweenState& s, float dt) {
    if (s.done) return;
    if (!s.TargetAlive()) {
      s.done = true;
      return;
    }
    if (!s.started) {
      s.waited += dt;
      if (s.waited < s.delay) return;
      // Only the time past the delay counts towards progress: with a delay of 0.2 and 0.25 waited,
      // the tween starts 0.05 in, so the frame length does not stretch it.
      dt = s.waited - s.delay;
      s.started = true;
      s.begin();
    }
    s.elapsed += dt;
    // A zero duration must not be divided by; it counts as complete, so such a tween reaches its
    // end in its first step.
    float t = s.duration > 0 ? std::min(1.0f, s.elapsed / s.duration) : 1.0f;
    s.apply(Ease(s.ease, t));
    // The end value is written before this, so the completion callback already sees it.
    if (t >= 1) Finish(s);
  }
  // `done` is set before the callback runs, so a callback that kills the tweens of the same object
  // finds this one finished and does not complete it twice.
  static void Finish(TweenState& s) {
    s.done = true;
    if (s.complete) {
      auto fn = std::move(s.complete);
      fn();
    }
  }
  std::vector<std::shared_ptr<TweenState>> tweens;
  World* world = nullptr;
};

TweenHandle Start(SceneObject& object, Component* component, float seconds, std::function<void()> begin,
                  std::function<void(float)> apply) {
  auto s = std::make_shared<TweenState>();
  s->object = &object;
  if (component) s->component = component;
  s->duration = std::max(0.0f, seconds);
  s->begin = std::move(begin);
  s->apply = std::move(apply);
  // Creating the interface system also creates the tween system, which the next line uses without
  // a null check.
  UiSystem::Of(object.GetWorld());
  object.GetWorld().GetSystem<TweenSystem>()->tweens.push_back(s);
  return TweenHandle(s);
}

}  // namespace

// On an empty handle, or one whose tween has been dropped, the setters do nothing, so a chain
// needs no check.
TweenHandle& TweenHandle::Ease(EaseType type) {
  if (auto s = m_state.lock()) s->ease = type;
  return *this;
}
TweenHandle& TweenHandle::Unscaled(bool unscaled) {
  if (auto s = m_state.lock()) s->unscaled = unscaled;
  return *this;
}
TweenHandle& TweenHandle::Delay(float seconds) {
  // Once the tween has started the delay is no longer looked at, so a late change is ignored; a
  // negative delay becomes 0.
  if (auto s = m_state.lock(); s && !s->started) s->delay = std::max(0.0f, seconds);
  return *this;
}
TweenHandle& TweenHandle::OnComplete(std::function<void()> fn) {
  if (auto s = m_state.lock()) s->complete = std::move(fn);
  return *this;
}
void TweenHandle::Kill(bool complete) {
  auto s = m_state.lock();
  if (!s || s->done) return;
  if (complete && s->TargetAlive()) {
    // A tween still waiting has not read its start value, and `apply` interpolates from it, so
    // `begin` has to run first.
    if (!s->started) {
      s->started = true;
      s->begin();
    }
    s->apply(1.0f);
    TweenSystem::Finish(*s);
  }
  s->done = true;
}
bool TweenHandle::Active() const {
  auto s = m_state.lock();
  return s && !s->done && s->TargetAlive();
}
// Leaves out the delay, and falls back to 0 once the state has been dropped from the list.
float TweenHandle::Elapsed() const {
  auto s = m_state.lock();
  return s ? s->elapsed : 0;
}

TweenHandle Tween::AnchoredPosition(RectTransform& rect, Vec2 to, float seconds) {
  Ref<RectTransform> r = &rect;
  // Shared because `begin` and `apply` are separate closures: the first stores the start value
  // that the second reads on each step. The other factories follow the same pattern.
  auto from = std::make_shared<Vec2>();
  return Start(
      rect.GetObject(), &rect, seconds, [r, from] { *from = r->anchoredPosition; },
      [r, from, to](float k) { r->anchoredPosition = *from + (to - *from) * k; });
}

TweenHandle Tween::LocalPosition(SceneObject& object, Vec3 to, float seconds, glm::bvec3 mask) {
  Ref<SceneObject> o = &object;
  auto from = std::make_shared<Vec3>();
  return Start(
      object, nullptr, seconds, [o, from] { *from = o->GetTransform().LocalPosition(); },
      [o, from, to, mask](float k) {
        // Read afresh each step so that axes outside the mask keep whatever else moves them; an x
        // tween and a y tween can run on one object together.
        Vec3 p = o->GetTransform().LocalPosition();
        for (int a = 0; a < 3; ++a) {
          if (mask[a]) p[a] = (*from)[a] + (to[a] - (*from)[a]) * k;
        }
        o->GetTransform().SetLocalPosition(p);
      });
}

TweenHandle Tween::Scale(SceneObject& object, Vec3 to, float seconds) {
  Ref<SceneObject> o = &object;
  auto from = std::make_shared<Vec3>();
  return Start(
      object, nullptr, seconds, [o, from] { *from = o->GetTransform().LocalScale(); },
      [o, from, to](float k) { o->GetTransform().SetLocalScale(*from + (to - *from) * k); });
}

TweenHandle Tween::Alpha(CanvasGroup& group, float to, float seconds) {
  Ref<CanvasGroup> g = &group;
  auto from = std::make_shared<float>();
  return Start(
      group.GetObject(), &group, seconds, [g, from] { *from = g->alpha; },
      [g, from, to](float k) { g->alpha = *from + (to - *from) * k; });
}

TweenHandle Tween::Alpha(Graphic& graphic, float to, float seconds) {
  Ref<Graphic> g = &graphic;
  auto from = std::make_shared<float>();
  return Start(
      graphic.GetObject(), &graphic, seconds, [g, from] { *from = g->color.a; },
      [g, from, to](float k) { g->color.a = *from + (to - *from) * k; });
}

TweenHandle Tween::Colour(Graphic& graphic, Color to, float seconds) {
  Ref<Graphic> g = &graphic;
  auto from = std::make_shared<Color>();
  return Start(
      graphic.GetObject(), &graphic, seconds, [g, from] { *from = g->color; },
      [g, from, to](float k) {
        // Unclamped so that overshooting curves overshoot the colour too.
        const Color& a = *from;
        g->color = {a.r + (to.r - a.r) * k, a.g + (to.g - a.g) * k, a.b + (to.b - a.b) * k, a.a + (to.a - a.a) * k};
      });
}

// `get` runs once, when the delay is over. With an overshooting curve `set` receives values beyond
// `to`: from 0 to 10 at progress 1.1 it gets 11.
TweenHandle Tween::Value(Component& owner, std::function<float()> get, std::function<void(float)> set, float to,
                         float seconds) {
  auto from = std::make_shared<float>();
  return Start(
      owner.GetObject(), &owner, seconds, [get, from] { *from = get(); },
      [set, from, to](float k) { set(*from + (to - *from) * k); });
}

int Tween::Kill(SceneObject& object, bool complete) {
  TweenSystem* sys = object.GetWorld().GetSystem<TweenSystem>();
  if (!sys) return 0;
  int n = 0;
  for (auto s : sys->tweens) {
    // Tweens on a component match too, because Start records the owning object for them as well.
    if (s->done || s->object.Get() != &object) continue;
    TweenHandle(s).Kill(complete);
    ++n;
  }
  return n;
}

void Tween::EnsureSystem(World& world) {
  if (world.GetSystem<TweenSystem>()) return;
  // OnFrame reads the unscaled frame time through this pointer.
  world.AddSystem<TweenSystem>().world = &world;
}

std::size_t Tween::Count(World& world) {
  TweenSystem* sys = world.GetSystem<TweenSystem>();
  if (!sys) return 0;
  return static_cast<std::size_t>(
      std::count_if(sys->tweens.begin(), sys->tweens.end(), [](auto& s) { return !s->done && s->TargetAlive(); }));
}

}  // namespace eng::ui
