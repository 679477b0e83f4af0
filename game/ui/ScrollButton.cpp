/*
 * Drives the phone panel: its slide, its pages and what its buttons do. OnStart fills the
 * directory and parks the panel below the screen; OnFrame then moves it each frame in the
 * direction MoveIndex gives. TaskIndex decides which clicks count and where Back leads, and
 * SelectNo carries the chosen student from the list to the call, warp and costume actions.
 * SlideOut is the common way to close, and the police report is held back briefly by a countdown
 * in OnFrame.
 */
#include "game/ui/ScrollButton.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/data/SceneFiles.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Selectable.h"
#include "game/audio/SoundMgr.h"
#include "game/core/Global.h"
#include "game/core/StudentData.h"
#include "game/core/VariableMgr.h"
#include "game/npc/GirlAI.h"
#include "game/npc/PoliceMgr.h"
#include "game/player/TPSPlayer.h"
#include "game/save/KestrelSaveData.h"
#include "game/save/SaveData.h"
#include "game/save/SaveManager.h"
#include "game/ui/ButtonLabels.h"
#include "game/ui/NoticeUI.h"

KW_REGISTER_COMPONENT(ScrollButton, "ScrollButton") {
  t.Field("btnPref", &ScrollButton::btnPref);
  t.Field("content", &ScrollButton::content);
  t.Field("SelectNo", &ScrollButton::SelectNo);
  t.Field("SmartPhoneTrans", &ScrollButton::SmartPhoneTrans);
  t.Field("Canvas", &ScrollButton::Canvas);
  t.Field("PhoneSchollView", &ScrollButton::PhoneSchollView);
  t.Field("PhoneButton", &ScrollButton::PhoneButton);
  t.Field("CameraButton", &ScrollButton::CameraButton);
  t.Field("PoliceButton", &ScrollButton::PoliceButton);
  t.Field("SaveButton", &ScrollButton::SaveButton);
  t.Field("BackButton", &ScrollButton::BackButton);
  t.Field("CallButton", &ScrollButton::CallButton);
  t.Field("CostumeButton", &ScrollButton::CostumeButton);
  t.Field("WarpButton", &ScrollButton::WarpButton);
  t.Field("StudentImg", &ScrollButton::StudentImg);
  t.Field("MoneyText", &ScrollButton::MoneyText);
  t.Field("StudentText", &ScrollButton::StudentText);
  t.Field("TaskIndex", &ScrollButton::TaskIndex);
  t.Field("MoveIndex", &ScrollButton::MoveIndex);
  t.Operation("OnClickPhone", &ScrollButton::OnClickPhone);
  t.Operation("OnClick", &ScrollButton::OnClick);
  t.Operation("OnClickCall", &ScrollButton::OnClickCall);
  t.Operation("OnClickWarp", &ScrollButton::OnClickWarp);
  t.Operation("OnClickCostume", &ScrollButton::OnClickCostume);
  t.Operation("OnClickCamera", &ScrollButton::OnClickCamera);
  t.Operation("OnClickPolice", &ScrollButton::OnClickPolice);
  t.Operation("OnClickSave", &ScrollButton::OnClickSave);
  t.Operation("OnClickBack", &ScrollButton::OnClickBack);
}

namespace {

void Show(const eng::Ref<eng::SceneObject>& obj, bool shown) {
  if (eng::SceneObject* o = obj.Get()) o->SetActive(shown);
}

// The bounds are tested before the index is used, so a negative number or one past the end of a
// save list reads as false instead of touching memory outside it.
template <class V>
bool At(const V& list, int no) {
  return no >= 0 && static_cast<std::size_t>(no) < list.size() && list[static_cast<std::size_t>(no)];
}

// With no police manager in the scene nobody is on duty, so the button stays available.
bool PoliceOnDuty() {
  const PoliceMgr* police = VariableMgr::policeMgr.Get();
  return police && police->IsAppear(ScrollButton::kPoliceNo);
}

bool StoryPlay() { return SaveData::GameMode == 1; }

}  // namespace

// The order of the tests is the priority: a student with both save flags set reads " (ERASURE)",
// and either flag wins over being in the scene. Without save data only the creation flags decide.
// OnClick relies on the empty string meaning that the student is present.
std::string ScrollButton::StatusOf(int no) {
  const KestrelSaveData* save = SaveManager::m_data.get();
  if (save && At(save->bErasure, no)) return " (ERASURE)";
  if (save && At(save->bKill, no)) return " (DEAD)";
  if (no >= 0 && no < VariableMgr::kStudentSlots && VariableMgr::StudentCreateFlag[static_cast<std::size_t>(no)]) {
    return "";
  }
  return " (NONE)";
}

// A number outside the slots, or a slot without a record, leaves the name empty; the number and
// status are still printed, so the entry keeps its place in the list.
std::string ScrollButton::EntryText(int no) {
  std::string name;
  if (no >= 0 && no < VariableMgr::kStudentSlots) {
    if (const auto& r = VariableMgr::StudentDataList[static_cast<std::size_t>(no)]) name = r->Name;
  }
  return "  " + std::to_string(no) + ": " + DisplayText::SafeName(name) + StatusOf(no);
}

void ScrollButton::OnStart() {
  BuildList();
  // MoveIndex starts at 0, so OnFrame raises the panel from here: 760 units at 2400 a second,
  // about 0.32 s.
  if (eng::ui::RectTransform* phone = SmartPhoneTrans.Get()) phone->anchoredPosition = {kX, kHiddenY};
  if (PoliceOnDuty()) Show(PoliceButton, false);
  if (!StoryPlay()) Show(SaveButton, false);
}

// Makes one entry per student under the content box, then sizes the box to hold them all. A
// missing template ends the loop at the first failure, which logs one error rather than 101 and
// leaves the box at its old height.
void ScrollButton::BuildList() {
  eng::ui::RectTransform* box = content.Get();
  if (!box) {
    eng::Log::Error("ScrollButton: no list content; the directory stays empty");
    return;
  }
  float spacing = 0;
  if (auto* group = box->GetObject().GetComponent<eng::ui::LayoutGroup>()) spacing = group->spacing;
  float entryHeight = 0;
  for (int n = 0; n < BUTTON_COUNT; ++n) {
    eng::SceneObject* entry = btnPref.empty() ? nullptr : eng::Instantiate(btnPref, &box->GetObject());
    if (!entry) {
      eng::Log::Error("ScrollButton: no list entry template \"" + btnPref + "\"");
      return;
    }
    entry->SetName("Entry " + std::to_string(n));
    if (auto* label = entry->GetComponentInChildren<eng::ui::Text>(true)) label->text = EntryText(n);
    if (auto* button = entry->GetComponent<eng::ui::Button>()) {
      // The listener keeps a Ref and tests it at the click, so a press after this component is
      // gone does nothing. The number is captured by value, which gives each button its own
      // student.
      eng::Ref<ScrollButton> self(this);
      button->onClickListeners.Add([self, n] {
        if (ScrollButton* s = self.Get()) s->OnClick(n);
      });
    }
    // All entries come from one template, so the first stands for the rest. A negative preferred
    // height counts as unset and falls back to the rectangle's own height, or to 0 without a
    // rectangle.
    if (n == 0) {
      auto* element = entry->GetComponent<eng::ui::LayoutElement>();
      auto* rect = entry->GetComponent<eng::ui::RectTransform>();
      entryHeight = element && element->preferredHeight >= 0 ? element->preferredHeight : rect ? rect->sizeDelta.y : 0;
    }
  }
  // Every entry is counted with one gap, the last included: a spacing of 10 and a height of 50
  // give 60 * 101 = 6060.
  box->sizeDelta.y = (spacing + entryHeight) * BUTTON_COUNT;
}

void ScrollButton::OnFrame() {
  // The text is refreshed only while it can be seen; HideHome disables it, which also stops this
  // work on the other pages.
  if (eng::ui::Text* money = MoneyText.Get(); money && money->Enabled() && money->GetObject().ActiveInHierarchy()) {
    const int yen = SaveManager::m_data ? SaveManager::m_data->Money : 0;
    money->text = std::to_string(yen) + " YEN";
  }
  const float dt = eng::Time::DeltaTime();
  // A negative value means that no report is pending, so crossing below zero fires exactly once:
  // 0.1 at 0.04 s a frame goes 0.06, 0.02, -0.02 and reports on the third frame. This runs before
  // the slide, so a single long frame still reports before it asks for the canvas to be destroyed.
  if (m_policeIn >= 0) {
    m_policeIn -= dt;
    if (m_policeIn < 0) OnPolice();
  }
  eng::ui::RectTransform* phone = SmartPhoneTrans.Get();
  if (!phone) return;
  eng::Vec2& at = phone->anchoredPosition;
  if (MoveIndex == 0) {
    // The clamp stops the panel exactly at its resting height, however long the frame was.
    at.y = std::min(at.y + kRiseSpeed * dt, kShownY);
    at.x = kX;
  } else {
    at.y = std::max(at.y - kFallSpeed * dt, kHiddenY);
    at.x = kX;
    // From fully shown the fall takes about 0.25 s, so the canvas normally goes here, well before
    // the delayed destruction that SlideOut requested.
    if (at.y <= kHiddenY) {
      if (eng::SceneObject* root = Canvas.Get()) GetObject().GetWorld().Destroy(root);
    }
  }
}

// The money text is disabled as a component while the buttons are deactivated as objects; ShowHome
// has to undo both in the same way.
void ScrollButton::HideHome() {
  Show(PhoneButton, false);
  Show(PoliceButton, false);
  Show(CameraButton, false);
  Show(SaveButton, false);
  if (eng::ui::Text* money = MoneyText.Get()) money->SetEnabled(false);
}

void ScrollButton::ShowHome() {
  Show(PhoneButton, true);
  Show(CameraButton, true);
  if (eng::ui::Text* money = MoneyText.Get()) money->SetEnabled(true);
  // Save and police are decided again rather than simply shown, so returning home keeps the
  // conditions OnStart applied, and a police unit that has appeared since then hides its button.
  Show(SaveButton, StoryPlay());
  Show(PoliceButton, !PoliceOnDuty());
}

void ScrollButton::SlideOut() {
  MoveIndex = 1;
  // The delayed destruction is the fallback for a slide that never reaches the bottom, such as
  // when SmartPhoneTrans is unset and OnFrame returns early.
  if (eng::SceneObject* root = Canvas.Get()) GetObject().GetWorld().Destroy(root, kCloseAfter);
}

void ScrollButton::OnClickPhone() {
  // Only the home page opens the list; a press on another page must not reset TaskIndex.
  if (TaskIndex != 0) return;
  Common::Global::PlaySe(0);
  Show(PhoneSchollView, true);
  HideHome();
  TaskIndex = 1;
}

void ScrollButton::OnClick(int no) {
  Common::Global::PlaySe(0);
  SelectNo = no;
  Show(PhoneSchollView, false);
  Show(StudentImg, true);
  TaskIndex = 2;
  const std::string status = StatusOf(no);
  // Drops the two leading spaces that EntryText puts in front for the list. They are there for
  // every number, so substr(2) cannot run past the end.
  if (eng::ui::Text* title = StudentText.Get()) title->text = EntryText(no).substr(2);
  // Calling, warping and changing costume need a figure in the scene, so the three buttons show
  // only for an empty status.
  const bool present = status.empty();
  Show(CallButton, present);
  Show(CostumeButton, present);
  Show(WarpButton, present);
}

// Searches the world's tagged objects at each click instead of keeping a pointer, so a student who
// has left since the page opened is simply not found and the action does nothing. Each figure
// whose index matches is acted on.
template <class F>
void ScrollButton::ForSelected(F&& fn) {
  for (eng::SceneObject* obj : GetObject().GetWorld().FindAllWithTag("Enemy")) {
    GirlAI* girl = obj->GetComponent<GirlAI>();
    if (girl && girl->m_Index == SelectNo) fn(*girl);
  }
}

void ScrollButton::OnClickCall() {
  ForSelected([](GirlAI& girl) { girl.State_FollowMe(); });
  Common::Global::PlaySe(0);
}

void ScrollButton::OnClickWarp() {
  TPSPlayer* player = VariableMgr::PlayerScript.Get();
  ForSelected([player](GirlAI& girl) {
    girl.State_CameraPose();
    if (player) {
      const eng::Transform& t = girl.GetObject().GetTransform();
      // Puts the player 1.5 units ahead of the student: from (2, 0, 3) with a forward of (0, 0, 1)
      // that is (2, 0, 4.5). Without a player the student still takes the pose.
      player->SetPosition(t.Position() + t.Forward() * 1.5f);
    }
  });
  Common::Global::PlaySe(0);
}

void ScrollButton::OnClickCostume() {
  ForSelected([](GirlAI& girl) {
    const int n = girl.m_Index;
    // The clamp keeps the lookup within 0 to 127. A missing record counts as not male and so gets
    // the longer costume cycle.
    const auto& record = VariableMgr::StudentDataList[static_cast<std::size_t>(std::clamp(n, 0, 127))];
    const bool male = record && record->GenderNo != 0;
    // The modulo wraps the last costume to the first: 11 goes to 0 for a male student, 17 to 0 for
    // the others.
    girl.ChangeCostume((girl.CurrentCostume() + 1) % (male ? 12 : 18));
  });
  Common::Global::PlaySe(0);
}

void ScrollButton::OnClickCamera() {
  if (TaskIndex != 0) return;
  Common::Global::PlaySe(0);
  HideHome();
  if (TPSPlayer* player = VariableMgr::PlayerScript.Get()) player->OnShootingMode();
  SlideOut();
}

void ScrollButton::OnClickPolice() {
  if (SoundMgr* sound = VariableMgr::soundMgr.Get()) {
    const TPSPlayer* player = VariableMgr::PlayerScript.Get();
    sound->Phone(player ? player->GetObject().GetTransform().Position() : eng::Vec3{});
  }
  if (TaskIndex != 0) return;
  // Starts the countdown in OnFrame. OnPolice reads the player's position when it ends, so the
  // report names where the player is then, not where the button was pressed.
  m_policeIn = 0.1f;
  HideHome();
  SlideOut();
}

void ScrollButton::OnPolice() {
  PoliceMgr* police = VariableMgr::policeMgr.Get();
  const TPSPlayer* player = VariableMgr::PlayerScript.Get();
  if (!police || !player) {
    eng::Log::Warning("ScrollButton: no police to call in this scene");
    return;
  }
  police->OnPolice(player->GetObject().GetTransform().Position(), kPoliceNo);
}

void ScrollButton::OnClickSave() {
  Common::Global::PlaySe(2);
  // The notice tells the truth: the confirmation only when the slot was written.
  const bool saved = VariableMgr::Save();
  // The notice number is 0 for a written save and 1 for a failed one.
  if (NoticeUI* notice = VariableMgr::noticeUI.Get()) notice->OnDispUI(saved ? 0 : 1);
  if (!saved) return;  // the phone stays open so the player can try again
  HideHome();
  SlideOut();
}

// Steps back one level at a time: student page to list, list to home, home to closed. Leaving the
// student page does not bring back the home buttons, because the list page keeps them hidden too.
void ScrollButton::OnClickBack() {
  Common::Global::PlaySe(1);
  if (TaskIndex == 2) {
    Show(PhoneSchollView, true);
    Show(StudentImg, false);
    Show(CallButton, false);
    Show(CostumeButton, false);
    Show(WarpButton, false);
    TaskIndex = 1;
  } else if (TaskIndex == 1) {
    Show(PhoneSchollView, false);
    ShowHome();
    TaskIndex = 0;
  } else {
    Show(PhoneButton, false);
    Show(CameraButton, false);
    Show(SaveButton, false);
    if (eng::ui::Text* money = MoneyText.Get()) money->SetEnabled(false);
    SlideOut();
  }
}
