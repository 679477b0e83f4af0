/*
 * Decides which Y, B and X button hints to show and switches them with a short delay. Each frame
 * the three components pass pointers to their own fields, as HintSlots, through Run to the shared
 * StepHint, along with the line their Match function picked for the player. StepHint keeps the
 * pending number, text, flag and timer in those fields and writes to the label only once the timer
 * has run out. An open talk window overrides every match and clears the hints.
 */
#include "game/ui/HintText.h"

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "game/core/VariableMgr.h"
#include "game/player/Incinerator.h"
#include "game/player/PickPoint.h"
#include "game/player/PlayerTalk.h"
#include "game/player/TPSPlayer.h"
#include "game/player/TalkUI.h"
#include "game/ui/ButtonLabels.h"
#include "game/ui/LanguageManager.h"

KW_REGISTER_COMPONENT(HintText, "HintText") {
  t.Field("Y_Text", &HintText::Y_Text);
  t.Field("TextObj", &HintText::TextObj);
  t.Field("Y_TextData", &HintText::Y_TextData);
  t.Field("Y_TextFlag", &HintText::Y_TextFlag);
  t.Field("Y_TextNo", &HintText::Y_TextNo);
  t.Field("Y_TextCount", &HintText::Y_TextCount);
}

KW_REGISTER_COMPONENT(HintTextB, "HintTextB") {
  t.Field("B_Text", &HintTextB::B_Text);
  t.Field("TextObj", &HintTextB::TextObj);
  t.Field("B_TextData", &HintTextB::B_TextData);
  t.Field("B_TextFlag", &HintTextB::B_TextFlag);
  t.Field("B_TextNo", &HintTextB::B_TextNo);
  t.Field("B_TextCount", &HintTextB::B_TextCount);
}

KW_REGISTER_COMPONENT(HintTextXButton, "HintTextXButton") {
  t.Field("X_Text", &HintTextXButton::X_Text);
  t.Field("TextObj", &HintTextXButton::TextObj);
  t.Field("X_TextData", &HintTextXButton::X_TextData);
  t.Field("X_TextFlag", &HintTextXButton::X_TextFlag);
  t.Field("X_TextNo", &HintTextXButton::X_TextNo);
  t.Field("X_TextCount", &HintTextXButton::X_TextCount);
}

namespace {

// The count a hint waits before its text is written, and the push that makes a clear take effect
// in the same frame.
constexpr float kShowDelay = 0.15f;
// Must stay above kShowDelay: added to a count of 0, it passes the 0.15 test in the same call.
constexpr float kHideAtOnce = 0.3f;

// Only marks the hint as empty; the label and object change later, when StepHint sees the flag and
// the count passes the delay.
void Clear(const HintSlots& s, float count) {
  *s.no = 0;
  s.data->clear();
  *s.flag = true;
  *s.count = count;
}

bool Sitting(const TPSPlayer& p) { return p.anim && p.anim->GetBool("bSit"); }
bool InState(const TPSPlayer& p, const char* state) { return p.GetAnimState().IsName(state); }

// The bracketed letter is what ButtonLabels::Localise looks for, so keep it in both languages.
const HintLine kY[] = {
    {1, "(Y) 加速", "(Y) Acceleration"}, {2, "(Y) 骑/乘", "(Y) Ride"}, {3, "(Y) 果汁", "(Y) Juice"},
    {4, "(Y) 赚钱", "(Y) Get Money"},    {5, "(Y) 谈话", "(Y) Talk"},  {6, "(Y)  服装", "(Y) Costume"},
    {7, "(Y) 坐下", "(Y) Sit Down"},     {8, "(Y) 头发", "(Y) Hair"},  {9, "(Y) 睡觉", "(Y) Sleep"},
    {10, "(Y) 火", "(Y) Fire"},
};
const HintLine kB[] = {
    {1, "(B) 离开", "(B) Get Out"}, {2, "(B) 退出相机", "(B) Exit Camera"}, {3, "(B) 颜色", "(B) Color"},
    {4, "(B) 拖曳", "(B) Drag"},    {5, "(B) 捡起", "(B) Pick Up"},         {6, "(B) 释放", "(B) Release"},
};
const HintLine kX[] = {
    {1, "(X) 后退", "(X) Back"},  {2, "(X) 屏幕截图", "(X) Screen Shot"},
    {3, "(X) 脸", "(X) Face"},    {4, "(X) 投掷", "(X) Throw"},
    {5, "(X) 挖掘", "(X) Dig"},   {6, "(X) 魔法", "(X) Magic"},
    {7, "(X) 猛冲", "(X) Dash"},  {8, "(X) 火", "(X) Fire"},
    {9, "(X) 投射", "(X) Shoot"}, {10, "(X) 饮料", "(X) Drink"},
    {11, "(X) 礼物", "(X) Gift"}, {12, "(X) 攻击", "(X) Attack"},
};

// Numbers start at 1 and must follow the table order without gaps, since the line is found by
// position: 5 reads table[4]. Number 0 is kept for no hint, and nothing checks the range.
const HintLine* Line(const HintLine* table, int no) { return &table[no - 1]; }

bool TalkOpen() {
  const TPSPlayer* p = VariableMgr::PlayerScript.Get();
  return p && p->talkui && p->talkui->IsActive();
}

}  // namespace

// Runs once per frame for each hint. The first part records what should be shown and the second
// part applies it after the delay; a set flag means a change is still waiting.
void StepHint(const HintSlots& s, bool talkOpen, const HintLine* match, float dt) {
  if (talkOpen) {
    if (*s.no != 0) {
      Clear(s, kHideAtOnce);
    } else {
      *s.count += kHideAtOnce;
    }
  } else if (match) {
    // The timer restarts only when the number changes, so a steady match lets it run. At 0.04 s a
    // frame the count goes 0.04, 0.08, 0.12, 0.16, and the hint appears on the fourth call.
    if (match->no != *s.no) {
      *s.no = match->no;
      *s.count = 0;
      *s.data = LanguageManager::Pick(match->chinese, match->english);
      *s.flag = true;
    }
  } else if (*s.no != 0) {
    // Starting from 0 leaves the old hint up for the delay, so a match lost for a frame or two
    // does not make it blink.
    Clear(s, 0);
  }
  if (!*s.flag) {
    // The player took up another device: the shown hint names its control at once.
    if (*s.device != eng::Input::DeviceGeneration()) {
      if (eng::ui::Text* label = s.label->Get()) label->text = ButtonLabels::Localise(*s.data);
      *s.device = eng::Input::DeviceGeneration();
    }
    return;
  }
  *s.count += dt;
  // Until this passes, the label keeps its previous text and the object its previous state.
  if (*s.count <= kShowDelay) return;
  if (eng::ui::Text* label = s.label->Get()) label->text = ButtonLabels::Localise(*s.data);
  *s.device = eng::Input::DeviceGeneration();
  *s.count = 0;
  *s.flag = false;
  // After a clear the number is 0, so this same step hides the object.
  if (eng::SceneObject* obj = s.textObj->Get()) obj->SetActive(*s.no != 0);
}

const HintLine* MatchY(const TPSPlayer& p) {
  if (p.IsCar()) return Line(kY, 1);
  if (p.bVehicleF && p.VehicleObj) return Line(kY, 2);
  if (p.VendingMachineF) return Line(kY, 3);
  if (p.CashRegisterF) return Line(kY, 4);
  const TalkUI* talk = p.talkui.Get();
  const PlayerTalk* probe = p.playerTalk.Get();
  if (probe && probe->TalkCollisionF && !(talk && talk->IsActive()) && probe->IsArrowDisp()) return Line(kY, 5);
  if (p.DressChangeF) return Line(kY, 6);
  if (p.bSitF && InState(p, "Base Layer.idle")) return Line(kY, 7);
  if (p.HairChangeF && Sitting(p)) return Line(kY, 8);
  if (p.bBedF) return Line(kY, 9);
  if (p.IncineratorF && p.incinerator && p.incinerator->TaskIndex == 0) return Line(kY, 10);
  return nullptr;
}

const HintLine* MatchB(const TPSPlayer& p) {
  if (p.IsCar()) return Line(kB, 1);
  if (p.bCameraFlag) return Line(kB, 2);
  if (p.HairChangeF && Sitting(p)) return Line(kB, 3);
  const PickPoint* pick = p.pickpont.Get();
  // Drag is tested before pick up, so it wins when both flags are set.
  if (pick && pick->HitFlag && p.WeponNo == 0 && !Sitting(p)) return Line(kB, 4);
  if (pick && pick->PickUpFlag && p.WeponNo == 0 &&
      (InState(p, "Base Layer.crouch") || InState(p, "Base Layer.idle"))) {
    return Line(kB, 5);
  }
  if (p.WeponNo != 0 || (pick && pick->IsPush())) return Line(kB, 6);
  return nullptr;
}

const HintLine* MatchX(const TPSPlayer& p) {
  if (p.IsCar()) return Line(kX, 1);
  if (p.bCameraFlag) return Line(kX, 2);
  if (p.HairChangeF && Sitting(p)) return Line(kX, 3);
  const PickPoint* pick = p.pickpont.Get();
  if (pick && pick->IsPush()) return Line(kX, 4);
  switch (p.WeponNo) {
    case 2:
      return Line(kX, 5);
    case 7:
      return Line(kX, 6);
    case 11:
      return Line(kX, 7);
    case 12:
      return Line(kX, 8);
    case 8:
    case 9:
    case 10:
      return Line(kX, 9);
    case 16:
      return Line(kX, 10);
    case 17:
      // Without a student this gives no hint at all, rather than falling to the attack line.
      return p.playerTalk && p.playerTalk->IsStudent() ? Line(kX, 11) : nullptr;
    case 0:
    case 14:
    case 15:
      return nullptr;
    // Any number not listed above, such as 5, gets the attack line; a new item that should show
    // nothing needs its own case.
    default:
      return Line(kX, 12);
  }
}

namespace {

template <typename Match>
void Run(const HintSlots& s, Match match) {
  // With no player the match is null, so a hint still showing is cleared instead of staying up.
  const TPSPlayer* p = VariableMgr::PlayerScript.Get();
  StepHint(s, TalkOpen(), p ? match(*p) : nullptr, eng::Time::DeltaTime());
}

}  // namespace

void HintText::OnFrame() {
  // The slots are pointers in the field order of HintSlots, and StepHint writes through them, so
  // the component's fields carry the state between frames.
  Run({&Y_Text, &TextObj, &Y_TextData, &Y_TextFlag, &Y_TextNo, &Y_TextCount, &m_device}, MatchY);
}
void HintTextB::OnFrame() {
  Run({&B_Text, &TextObj, &B_TextData, &B_TextFlag, &B_TextNo, &B_TextCount, &m_device}, MatchB);
}
void HintTextXButton::OnFrame() {
  Run({&X_Text, &TextObj, &X_TextData, &X_TextFlag, &X_TextNo, &X_TextCount, &m_device}, MatchX);
}
