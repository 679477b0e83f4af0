// The male character-creation screen, and the flags both creation screens share: whether the
// screen creates the story's characters (or edits the look), and the scene to go back to.
#pragma once

#include <string>

#include "game/appearance/CharacterSelect.h"

class MaleSelect : public CharacterSelect {
  KW_COMPONENT(MaleSelect, CharacterSelect)
 public:
  /// True while a new story's characters are being made; every way into an editor from the title,
  /// the options and the menus sets it false first.
  static bool bCreateMode;
  /// The scene an editor returns to; set to the current scene before an editor is opened.
  static std::string PrevSceneName;

  int Gender() const override { return 1; }

 protected:
  std::string Key(UnlockKind kind, int no) const override;
};
