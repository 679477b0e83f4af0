// The first-time tip of the play screen: the controls in one line, in the interface language and
// for the device in use. It goes away after the player's first few presses of the action buttons
// or with H, and stays away in later sessions (a preference remembers it).
#pragma once

#include <string>

#include "engine/core/Reflect.h"
#include "engine/ui/Text.h"

class ControlsTip : public eng::Component {
  KW_COMPONENT(ControlsTip, eng::Component)
 public:
  /// Presses of A, B, X or Y after which the tip has done its job.
  static constexpr int kPressesToHide = 6;
  /// The preference that remembers the tip was seen.
  static constexpr const char* kSeenKey = "ControlsTipSeen";

  eng::Ref<eng::ui::Text> TipText;   ///< the line of controls
  eng::Ref<eng::SceneObject> Panel;  ///< what is shown and hidden
  int PressCount = 0;

  /// The tip for the current language and device.
  static std::string Text();

  void OnStart() override;
  void OnFrame() override;
  /// Hides the tip for good.
  void Dismiss();

 private:
  int m_drawn = -1;  ///< language and device the text was written for
};
