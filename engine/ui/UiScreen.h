// The root of a screen or panel for keyboard and pad use: the element that takes the focus first,
// and what going back (B, Backspace, Escape) does. The topmost screen is the one navigation
// stays in, so a dialog over a screen keeps the focus to itself.
#pragma once

#include <vector>

#include "engine/core/Reflect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiCall.h"

namespace eng::ui {

class UiScreen : public Component {
  KW_COMPONENT(UiScreen, Component)
 public:
  /// Takes the focus when the keyboard or pad is first used on this screen; null takes the
  /// interactable element nearest the top left.
  Ref<SceneObject> firstSelected;
  /// Going back; a screen with none ignores B and Backspace.
  std::vector<UiCall> onBack;
  Listeners<> onBackListeners;

  void OnEnable() override;
  bool HasBack() const;
  /// Runs the back action (scene calls, then listeners); false when the screen has none.
  bool Back();
  /// The element to focus first: firstSelected when it can take the focus, else the first
  /// interactable selectable under the screen, top to bottom then left to right; null when none.
  SceneObject* FirstSelectable() const;
  /// The topmost active screen of `world`: on the canvas drawn last, the latest shown among
  /// those on one canvas; null when there is none.
  static UiScreen* Top(World& world);

 private:
  unsigned long m_shownAt = 0;
};

}  // namespace eng::ui
