// A full-screen colour over everything (above every canvas but the launch overlay) that fades in
// or out on real time: the black of a scene transition. While it shows it takes every pointer,
// so nothing under a closing screen can be pressed again.
#pragma once

#include <functional>

#include "engine/core/Reflect.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Tween.h"

namespace eng::ui {

class ScreenFader : public Component {
  KW_COMPONENT(ScreenFader, Component)
 public:
  static constexpr int kSortOrder = 32000;
  Color color{0, 0, 0, 1};

  /// Makes the overlay (transparent) if it is not there yet.
  void Init();
  /// Fades the overlay's alpha to `alpha` over `seconds` of real time; `done` runs at the end
  /// (not when the fader goes first).
  void FadeTo(float alpha, float seconds, std::function<void()> done = nullptr);
  /// The overlay's alpha now (0 before Init).
  float Alpha() const;
  bool Fading() const { return m_tween.Active(); }
  SceneObject* Overlay() const { return m_overlay.Get(); }

  void OnDestroy() override;

 private:
  Ref<SceneObject> m_overlay;
  Ref<Image> m_image;
  TweenHandle m_tween;
};

}  // namespace eng::ui
