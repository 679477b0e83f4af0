// The player's conversation probe: bumping into a person makes it the talk partner, labelled with a
// floating name over its head; the controller reads the partner and its menu number.
#pragma once

#include <string>

#include "engine/core/Reflect.h"

class PlayerTalk : public eng::Component {
  KW_COMPONENT(PlayerTalk, eng::Component)
 public:
  /// Farther than this from the player, a partner loses its label and is forgotten.
  static constexpr float kKeepDistance = 2.5f;
  /// Height of the label above the partner's head, along the head's up axis.
  static constexpr float kArrowHeight = 0.3f;

  std::string ArrowObj;                        ///< template of the floating label (with a 3D text)
  eng::Ref<eng::SceneObject> StudentArrowObj;  ///< the label now shown, or none
  eng::Ref<eng::SceneObject> TalkGirlObj;      ///< the talk partner, or none
  bool TalkCollisionF = false;                 ///< a partner has been found and labelled
  int UIIndex = 0;                             ///< menu number of the partner

  /// A partner exists.
  bool IsTalk() const { return static_cast<bool>(TalkGirlObj); }
  /// The partner exists and is a student.
  bool IsStudent() const;
  eng::SceneObject* GetTalkingObj() const { return TalkGirlObj.Get(); }
  int GetUIIndex() const { return UIIndex; }
  bool IsArrowDisp() const { return static_cast<bool>(StudentArrowObj); }
  /// Makes `obj` the partner with menu `Index` and labels it 0.3 above `trans` (as its child).
  void DispArrow(eng::SceneObject& obj, eng::SceneObject& trans, int Index);
  /// Destroys the label and keeps the partner.
  void DeleteArrow();
  /// Destroys the label and forgets the partner.
  void RemoveArrow();
  /// Tells the partner that a talk starts; false without a labelled partner.
  bool OnTalk();
  /// Makes `other` (or the person it belongs to) the partner when it is one; ignored while the
  /// talk menu is open.
  void Touch(eng::SceneObject& other);
  /// The label's text for the partner `obj` in the current language.
  static std::string LabelText(eng::SceneObject& obj);

  void OnFrame() override;
  void OnCollisionEnter(const eng::Collision& c) override;
  void OnTriggerEnter(eng::Collider& other) override;
};
