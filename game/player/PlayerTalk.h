// The player's conversation probe: the talk partner found by bumping into a person, and its menu
// number. Finding and labelling partners arrives with the conversation; the controller reads the
// partner and the menu number.
#pragma once

#include "engine/core/Reflect.h"

class PlayerTalk : public eng::Component {
  KW_COMPONENT(PlayerTalk, eng::Component)
 public:
  eng::Ref<eng::SceneObject> StudentArrowObj;  ///< the label now shown, or none
  eng::Ref<eng::SceneObject> TalkGirlObj;      ///< the talk partner, or none
  bool TalkCollisionF = false;                 ///< a partner has been found and labelled
  int UIIndex = 0;                             ///< menu number of the partner

  /// A partner exists.
  bool IsTalk() const { return static_cast<bool>(TalkGirlObj); }
  eng::SceneObject* GetTalkingObj() const { return TalkGirlObj.Get(); }
  int GetUIIndex() const { return UIIndex; }
  bool IsArrowDisp() const { return static_cast<bool>(StudentArrowObj); }
  /// Destroys the label and keeps the partner.
  void DeleteArrow();
  /// Destroys the label and forgets the partner.
  void RemoveArrow();
};
