// The context hints for the Y, B and X buttons: what the button would do now, in the language of
// the interface and with the control of the device in use. A hint shows 0.15 s after its
// condition starts (so it never flickers), a higher one replaces it, and opening the talk menu
// hides all three in the same frame.
#pragma once

#include <string>

#include "engine/core/Reflect.h"
#include "engine/ui/Text.h"

class TPSPlayer;

/// One line of a hint table.
struct HintLine {
  int no = 0;
  const char* chinese = "";
  const char* english = "";
};

/// The state every hint keeps, under the names of its component.
struct HintSlots {
  eng::Ref<eng::ui::Text>* label;
  eng::Ref<eng::SceneObject>* textObj;
  std::string* data;
  bool* flag;
  int* no;
  float* count;
  int* device;  ///< device generation the label was written for
};

/// One frame of a hint: `talkOpen` is the talk menu's state, `match` the first matching line of
/// the table (null for none), `dt` the frame time.
void StepHint(const HintSlots& s, bool talkOpen, const HintLine* match, float dt);

/// The first matching line of each table for `player` (null for none).
const HintLine* MatchY(const TPSPlayer& player);
const HintLine* MatchB(const TPSPlayer& player);
const HintLine* MatchX(const TPSPlayer& player);

class HintText : public eng::Component {
  KW_COMPONENT(HintText, eng::Component)
 public:
  eng::Ref<eng::ui::Text> Y_Text;
  eng::Ref<eng::SceneObject> TextObj;
  std::string Y_TextData;
  bool Y_TextFlag = false;
  int Y_TextNo = 0;
  float Y_TextCount = 0;

  void OnFrame() override;

 private:
  int m_device = -1;
};

class HintTextB : public eng::Component {
  KW_COMPONENT(HintTextB, eng::Component)
 public:
  eng::Ref<eng::ui::Text> B_Text;
  eng::Ref<eng::SceneObject> TextObj;
  std::string B_TextData;
  bool B_TextFlag = false;
  int B_TextNo = 0;
  float B_TextCount = 0;

  void OnFrame() override;

 private:
  int m_device = -1;
};

class HintTextXButton : public eng::Component {
  KW_COMPONENT(HintTextXButton, eng::Component)
 public:
  eng::Ref<eng::ui::Text> X_Text;
  eng::Ref<eng::SceneObject> TextObj;
  std::string X_TextData;
  bool X_TextFlag = false;
  int X_TextNo = 0;
  float X_TextCount = 0;

  void OnFrame() override;

 private:
  int m_device = -1;
};
