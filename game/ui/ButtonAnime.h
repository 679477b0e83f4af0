// A button that swells under the pointer (and under the keyboard and pad focus) and settles
// back when it leaves, on real time.
#pragma once

#include "engine/core/Reflect.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Tween.h"

class ButtonAnime : public eng::Component,
                    public eng::ui::PointerEnterHandler,
                    public eng::ui::PointerExitHandler,
                    public eng::ui::PointerDownHandler,
                    public eng::ui::PointerUpHandler,
                    public eng::ui::SelectHandler {
  KW_COMPONENT(ButtonAnime, eng::Component)
 public:
  static constexpr float kGrow = 1.15f;
  static constexpr float kSeconds = 0.25f;

  /// Remembers the scale the button rests at.
  void OnStart() override;
  void OnPointerEnter(const eng::ui::PointerEventData&) override { Grow(); }
  void OnPointerDown(const eng::ui::PointerEventData&) override { Grow(); }
  void OnPointerExit(const eng::ui::PointerEventData&) override { Settle(); }
  void OnPointerUp(const eng::ui::PointerEventData&) override { Settle(); }
  void OnSelect() override { Grow(); }
  void OnDeselect() override { Settle(); }
  eng::Vec3 RestScale() const { return m_rest; }

 private:
  void Grow();
  void Settle();
  void To(eng::Vec3 scale);
  eng::Vec3 m_rest{1, 1, 1};
  bool m_started = false;
  eng::ui::TweenHandle m_tween;
};
