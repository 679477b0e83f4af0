// Animations of interface and object properties over time: anchored position, local position,
// scale, canvas-group and graphic alpha, colour, or any float; with easing, a delay, scaled or
// unscaled time, completion callbacks and kill.
//
//   Tween::Scale(form, {1.5f, 1.5f, 1}, 0.2f).Unscaled().Ease(EaseType::OutBounce)
//       .OnComplete([] { ... });
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/World.h"

namespace eng::ui {

class RectTransform;
class CanvasGroup;
class Graphic;

enum class EaseType {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuint,
  OutQuint,
  InOutQuint,
  InBack,
  OutBack,
  InOutBack,
  InBounce,
  OutBounce,
  InOutBounce,
  InElastic,
  OutElastic
};

/// The eased progress for `t` in 0..1 (0 at 0, 1 at 1; back and elastic overshoot between).
float Ease(EaseType type, float t);

struct TweenState;

/// Refers to a started tween; all setters return the handle so they chain. Set them right after
/// starting: they apply from the next step of the tween.
class TweenHandle {
 public:
  TweenHandle() = default;
  explicit TweenHandle(std::weak_ptr<TweenState> s) : m_state(std::move(s)) {}
  TweenHandle& Ease(EaseType type);
  /// Runs on real time: it goes on while the time scale is 0 (menus, fades, pauses).
  TweenHandle& Unscaled(bool unscaled = true);
  /// Waits this long (on the tween's clock) before it starts; the start value is read then.
  TweenHandle& Delay(float seconds);
  /// Called once when the tween reaches its end (not when killed or when its target goes).
  TweenHandle& OnComplete(std::function<void()> fn);
  /// Stops the tween where it is; with `complete` it first jumps to the end and completes.
  void Kill(bool complete = false);
  /// True until it completes, is killed or its target is destroyed.
  bool Active() const;
  float Elapsed() const;

 private:
  std::weak_ptr<TweenState> m_state;
};

class Tween {
 public:
  static TweenHandle AnchoredPosition(RectTransform& rect, Vec2 to, float seconds);
  /// Local position of the object's transform (for interface elements it adds to the anchored
  /// position). Only `mask` axes move (x, y, z flags), so one axis can be animated alone.
  static TweenHandle LocalPosition(SceneObject& object, Vec3 to, float seconds, glm::bvec3 mask = {true, true, true});
  static TweenHandle Scale(SceneObject& object, Vec3 to, float seconds);
  static TweenHandle Alpha(CanvasGroup& group, float to, float seconds);
  static TweenHandle Alpha(Graphic& graphic, float to, float seconds);
  static TweenHandle Colour(Graphic& graphic, Color to, float seconds);
  /// A float read by `get` at the start and written by `set` each step; bound to `owner`'s life.
  static TweenHandle Value(Component& owner, std::function<float()> get, std::function<void(float)> set, float to,
                           float seconds);
  /// Kills every tween bound to `object` or its components; with `complete` they finish first.
  static int Kill(SceneObject& object, bool complete = false);
  /// Tweens running in `world`.
  static std::size_t Count(World& world);
  /// Makes the world's tween system; the interface system makes it together with itself, so
  /// that neither is first added while the world steps the other (a tween started by a click, a
  /// canvas made by a tween's completion).
  static void EnsureSystem(World& world);
};

}  // namespace eng::ui
