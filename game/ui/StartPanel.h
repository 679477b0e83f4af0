// The start-up scene and its bar: the panel fills in steps of real time and then leads to the
// title; the loading panel fills the same way and then runs what it was given.
#pragma once

#include <functional>

#include "engine/ui/Selectable.h"
#include "game/ui/BasePanel.h"

/// On the start-up scene: time runs, and the start-up panel shows.
class StartScene : public eng::Component {
  KW_COMPONENT(StartScene, eng::Component)
 public:
  void OnStart() override;
};

/// The bar fill shared by both panels: every 0.1 s of real time the bar gains `speed` until
/// full (ten steps, about a second, at the default speed), then `onFull` runs once.
class FillingPanel : public BasePanel {
  KW_COMPONENT(FillingPanel, BasePanel)
 public:
  static constexpr float kStep = 0.1f;
  eng::Ref<eng::ui::Slider> bar;
  float speed = 0.1f;

  void OnFrame() override;
  bool Filling() const { return m_filling; }

 protected:
  void StartFill(std::function<void()> onFull);

 private:
  std::function<void()> m_onFull;
  float m_wait = 0;
  bool m_filling = false;
};

class StartPanel : public FillingPanel {
  KW_COMPONENT(StartPanel, FillingPanel)
 public:
  void Init() override;
  /// The bar is full: the panel goes and the title loads.
  void GoMain();
};

class LoadPanel : public FillingPanel {
  KW_COMPONENT(LoadPanel, FillingPanel)
 public:
  /// Fills the bar, then runs `action` and hides the panel.
  void GoMain(std::function<void()> action);
};
