// The base of every panel shown through UIManager: its two canvas groups, the fade-in and
// fade-out of its form, and the grow-in of its buttons, all on real time so they run while the
// game is paused.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Reflect.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

class BasePanel : public eng::Component {
  KW_COMPONENT(BasePanel, eng::Component)
 public:
  bool OpenButtnAnime = true;
  float fadeTime = 1;  ///< seconds of each button's grow-in
  eng::Ref<eng::ui::RectTransform> rectTransform;
  /// The inner form that is animated (the first child when not set).
  eng::Ref<eng::ui::RectTransform> formTransForm;
  bool IsPortrait = false;
  std::vector<eng::Ref<eng::SceneObject>> buttons;
  eng::Ref<eng::ui::CanvasGroup> canvasGroup;       ///< on the first child
  eng::Ref<eng::ui::CanvasGroup> panelCanvasGroup;  ///< on the panel itself
  int hight = 0;
  int width = 0;
  std::function<void()> hideCellBack;

  /// Finds or adds the canvas groups and the form.
  void OnCreate() override;
  /// Init, then the buttons' grow-in.
  void OnStart() override;
  /// The panel's own set-up when it first runs.
  virtual void Init() {}
  /// Activates the panel and plays the fade-in.
  virtual void ShowPanel();
  /// Plays the fade-out; at its end the panel is deactivated and `callback` runs (UIManager
  /// destroys the panel there). The panel takes no input while it goes.
  virtual void HidePanel(std::function<void()> callback);
  /// True from HidePanel until the fade-out ends.
  bool Hiding() const { return m_hiding; }

 protected:
  eng::SceneObject* Form() const;

 private:
  void AnimateButtons();
  bool m_hiding = false;
};
