// The character-creation screens' shared flags: whether the screen creates the story's
// characters (or edits the free-play look), and the scene to go back to. The screens' own
// controller (both twins) builds on this class.
#pragma once

#include <string>

#include "engine/core/Reflect.h"

class MaleSelect : public eng::Component {
  KW_COMPONENT(MaleSelect, eng::Component)
 public:
  /// True while a new story's characters are being made; every way into an editor from the title,
  /// the options and the menus sets it false first.
  static bool bCreateMode;
  /// The scene an editor returns to; set to the current scene before an editor is opened.
  static std::string PrevSceneName;
};
