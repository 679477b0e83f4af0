// The phone: a panel that slides up from the bottom with the student directory (call a student
// to follow, warp to it, change its costume), the camera, a call to the police and, in story
// play, saving. Closing slides it down and destroys the panel; the next press builds a new one.
#pragma once

#include <string>

#include "engine/core/Reflect.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

class GirlAI;

class ScrollButton : public eng::Component {
  KW_COMPONENT(ScrollButton, eng::Component)
 public:
  static constexpr int BUTTON_COUNT = 101;  ///< students 0 to 100
  static constexpr int kPoliceNo = 126;     ///< the report number of the player's phone
  static constexpr float kShownY = -40, kHiddenY = -800, kX = 440;
  static constexpr float kRiseSpeed = 2400, kFallSpeed = 3000;
  static constexpr float kCloseAfter = 4;  ///< the panel goes at the latest this long after closing

  std::string btnPref;  ///< template of one list entry (a button with a label and a layout element)
  eng::Ref<eng::ui::RectTransform> content;
  int SelectNo = 0;
  eng::Ref<eng::ui::RectTransform> SmartPhoneTrans;
  eng::Ref<eng::SceneObject> Canvas;
  eng::Ref<eng::SceneObject> PhoneSchollView;
  eng::Ref<eng::SceneObject> PhoneButton, CameraButton, PoliceButton, SaveButton, BackButton;
  eng::Ref<eng::SceneObject> CallButton, CostumeButton, WarpButton;
  eng::Ref<eng::SceneObject> StudentImg;
  eng::Ref<eng::ui::Text> MoneyText;
  eng::Ref<eng::ui::Text> StudentText;
  int TaskIndex = 0;  ///< 0 home, 1 student list, 2 student page
  int MoveIndex = 0;  ///< 0 sliding in or shown, 1 sliding out

  /// " (ERASURE)", " (DEAD)", "" for a student in the scene, or " (NONE)".
  static std::string StatusOf(int no);
  /// The list entry's label: two spaces, the number, ": ", the name and the status.
  static std::string EntryText(int no);

  void OnStart() override;
  void OnFrame() override;

  void OnClickPhone();
  void OnClick(int no);
  void OnClickCall();
  void OnClickWarp();
  void OnClickCostume();
  void OnClickCamera();
  void OnClickPolice();
  void OnPolice();
  void OnClickSave();
  void OnClickBack();
  int GetNo() const { return SelectNo; }

 private:
  void BuildList();
  void HideHome();
  void ShowHome();
  void SlideOut();
  template <class F>
  void ForSelected(F&& fn);
  float m_policeIn = -1;  ///< seconds until the report of a police call, when one is pending
};
