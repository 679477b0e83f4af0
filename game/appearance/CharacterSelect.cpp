// The creation screens' operations: dressing the preview, padlocks, video unlocks, saving and
// leaving.
#include "game/appearance/CharacterSelect.h"

#include <algorithm>
#include <optional>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/data/Prefs.h"
#include "engine/input/Input.h"
#include "engine/ui/UiScreen.h"
#include "engine/ui/UiSystem.h"
#include "game/ads/RewardedVideo.h"
#include "game/appearance/AppearanceLibrary.h"
#include "game/appearance/CanvasVideo.h"
#include "game/appearance/MaleSelect.h"
#include "game/core/Global.h"
#include "game/core/SceneFlow.h"
#include "game/save/PrefsHelper.h"
#include "game/save/SaveKeys.h"
#include "game/save/SaveManager.h"
#include "game/ui/LanguageManager.h"

using Common::Global;

namespace {
// Words for the log lines of GrantUnlock, not for the player.
const char* KindName(UnlockKind kind) {
  switch (kind) {
    case UnlockKind::Hair:
      return "hair";
    case UnlockKind::Megane:
      return "accessory";
    case UnlockKind::Uniform:
      return "costume";
  }
  return "?";
}

// Takes null quietly, so a screen may leave out a panel or padlock picture without a check at each
// call.
void SetShown(eng::SceneObject* o, bool shown) {
  if (o) o->SetActive(shown);
}

// Returns a reference so that the item setters can assign through it: gender 0 writes the female
// number, any other value the male one.
int& Member(int gender, int& female, int& male) { return gender == 0 ? female : male; }
}  // namespace

// --- opening and every frame ---------------------------------------------------------------

void CharacterSelect::MergeStoredUnlocks() {
  if (!PrefsHelper::GetBool(SaveKeys::kSaveData)) return;  // nothing was ever stored
  for (const auto& l : SaveData::Lists()) {
    std::optional<std::vector<bool>> stored = PrefsHelper::GetBoolArray(l.key);
    // A list that was not stored leaves its list in SaveData as it is.
    if (!stored) continue;
    // Only true is copied, so merging never locks an item again: stored {true, false} over {false,
    // true} gives {true, true}. The shorter length bounds the loop, as the stored list may differ
    // in size.
    for (std::size_t i = 0; i < l.list->size() && i < stored->size(); ++i)
      if ((*stored)[i]) (*l.list)[i] = true;
  }
}

void CharacterSelect::OnStart() {
  // The screen stores the lists whole; what an earlier run stored must be in them first.
  MergeStoredUnlocks();
  // Must come before Dress, which reads the numbers this may reset.
  ResetOnOpen();
  ExitVideoCanvas();
  SetShown(alertPanel.Get(), false);
  UIrefresh();
  ShowLeaveLabel();
  Dress();
  if (auto* screen = GetObject().GetComponent<eng::ui::UiScreen>()) {
    // The listener holds a Ref and asks it on each call, since the screen component may be gone by
    // the time back is pressed.
    eng::Ref<CharacterSelect> self = this;
    screen->onBackListeners.Add([self] {
      if (CharacterSelect* s = self.Get()) s->GotoHome();
    });
  }
}

void CharacterSelect::Dress() {
  // The preview shows what SaveData holds now (a new story has just reset it).
  PlayerModel* pm = playerModel.Get();
  if (!pm) return;
  const int costume = Gender() == 0 ? SaveData::CostumeNo_Female : SaveData::CostumeNo_Male;
  pm->Create(playerObj.Get(), Gender(), costume);
}

// Names the button after what GotoHome would do now. In create mode the girl's screen says Next
// and the boy's says Play; an edit opened from the play scene says Play as well, and other origins
// say Done.
void CharacterSelect::ShowLeaveLabel() {
  if (eng::ui::Text* t = leaveLabel.Get()) {
    const std::string target = LeaveTarget();
    if (target == "createboy")
      t->text = LanguageManager::Pick("下一步", "Next");
    else if (target == SceneFlow::kPlay)
      t->text = LanguageManager::Pick("开始游戏", "Play");
    else
      t->text = LanguageManager::Pick("完成", "Done");
  }
}

void CharacterSelect::OnFrame() {
  // A, as long as the pad is not working the menu: with an element focused, A presses it.
  const std::string a = eng::Input::PlatformPrefix() + "A";
  if (eng::Input::GetButtonDown(a) && !VideoPanelShown() && !RewardedVideo::Showing() &&
      !eng::ui::UiSystem::Of(GetObject().GetWorld()).Events().Selected())
    GotoHome();
  // Polled every frame: a reward flagged by ShowRewardAD is paid out here, on the frame after the
  // video's callback at the latest.
  UnLock();
  ShowLeaveLabel();
  if (m_alertLeft > 0) {
    // Unscaled time lets the message run out even when game time is slowed or stopped.
    m_alertLeft -= eng::Time::UnscaledDeltaTime();
    if (m_alertLeft <= 0) SetShown(alertPanel.Get(), false);
  }
}

void CharacterSelect::OnDestroy() { OnDestory(); }

// Reached from OnDestroy and also as an operation of its own; running twice does no harm.
// RewardFinished is static and outlives the screen, so a flag left set would make the next
// creation screen unlock the item in CanvasVideo::Index.
void CharacterSelect::OnDestory() {
  // No banner is ever shown on a desktop; the panels' pending reward ends with the screen.
  CanvasVideo::RewardFinished = false;
}

// --- item buttons --------------------------------------------------------------------------

void CharacterSelect::SetHair(int no) {
  Global::PlaySe(0);
  // As in the setters below, the number goes to SaveData first, so the choice is kept even without
  // a preview model. No range is checked here.
  Member(Gender(), SaveData::HairNo_Female, SaveData::HairNo_Male) = no;
  if (PlayerModel* pm = playerModel.Get()) {
    pm->SetHair(no);
    // The colour follows the style, so the hair just put on gets the colour number already chosen
    // for this gender.
    pm->SetHairColor(Gender() == 0 ? SaveData::HairColorNo_Female : SaveData::HairColorNo_Male);
  }
}

void CharacterSelect::SetColor(int no) {
  Global::PlaySe(0);
  Member(Gender(), SaveData::HairColorNo_Female, SaveData::HairColorNo_Male) = no;
  if (PlayerModel* pm = playerModel.Get()) pm->SetHairColor(no);
}

void CharacterSelect::SetFace(int no) {
  Global::PlaySe(0);
  Member(Gender(), SaveData::FaceNo_Female, SaveData::FaceNo_Male) = no;
  if (PlayerModel* pm = playerModel.Get()) pm->SetFace(no);
}

void CharacterSelect::SetCostume(int no) {
  Global::PlaySe(0);
  Member(Gender(), SaveData::CostumeNo_Female, SaveData::CostumeNo_Male) = no;
  if (PlayerModel* pm = playerModel.Get()) pm->SetCostume(playerObj.Get(), Gender(), no);
}

// Face, hat and body accessories share one numbering, which SelectLock splits: 0..7 come here,
// 8..20 go to SetHat and 21 upwards to SetBody. The numbers are passed on as they are, not counted
// from 0 again.
void CharacterSelect::SetMegane(int no) {
  Global::PlaySe(0);
  Member(Gender(), SaveData::MeganeNo_Female, SaveData::MeganeNo_Male) = no;
  if (PlayerModel* pm = playerModel.Get()) pm->SetMegane(no);
}

void CharacterSelect::SetHat(int no) {
  Global::PlaySe(0);
  Member(Gender(), SaveData::HatNo_Female, SaveData::HatNo_Male) = no;
  if (PlayerModel* pm = playerModel.Get()) pm->SetHat(no);
}

void CharacterSelect::SetBody(int no) {
  Global::PlaySe(0);
  Member(Gender(), SaveData::BodyNo_Female, SaveData::BodyNo_Male) = no;
  if (PlayerModel* pm = playerModel.Get()) pm->SetBody(no);
}

// --- padlocks ------------------------------------------------------------------------------

SaveData::UnlockList& CharacterSelect::List(UnlockKind kind) const {
  // The result refers to the list in SaveData itself, so GrantUnlock can write through it although
  // this method is const.
  const bool f = Gender() == 0;
  switch (kind) {
    case UnlockKind::Hair:
      return f ? SaveData::bUnlockFemaleHair : SaveData::bUnlockMaleHair;
    case UnlockKind::Megane:
      return f ? SaveData::bUnlockFemaleMegane : SaveData::bUnlockMaleMegane;
    case UnlockKind::Uniform:
      break;
  }
  return f ? SaveData::bUnlockFemaleUniform : SaveData::bUnlockMaleUniform;
}

// The padlock pictures of one kind, indexed by item number like the list from List. This one may
// be shorter than the item count, so callers check its size.
std::vector<eng::Ref<eng::SceneObject>>& CharacterSelect::Locks(UnlockKind kind) {
  switch (kind) {
    case UnlockKind::Hair:
      return LockListHair;
    case UnlockKind::Megane:
      return LockListMegane;
    case UnlockKind::Uniform:
      break;
  }
  return LockListUniform;
}

// The upper bound for item numbers in IsUnlocked and GrantUnlock. Hair and costumes are counted
// per gender, while both genders share the accessories.
int CharacterSelect::ItemCount(UnlockKind kind) const {
  std::size_t n = 0;
  switch (kind) {
    case UnlockKind::Hair:
      n = Appearance::HairStyles(Gender(), true).size();
      break;
    case UnlockKind::Megane:
      n = Appearance::Accessories().size();
      break;
    case UnlockKind::Uniform:
      n = (Gender() == 0 ? Appearance::FemaleModels() : Appearance::MaleModels()).size();
      break;
  }
  // Capped because the result guards indexing into the unlock lists: if the library had two items
  // more than kUnlockCount, those two would count as out of range.
  return static_cast<int>(std::min<std::size_t>(n, SaveData::kUnlockCount));
}

// Padlocks follow the Prefs keys, not the lists in SaveData: 1 hides the padlock and any other
// value shows it. GrantUnlock therefore sets the key before calling this.
void CharacterSelect::UIrefresh() {
  for (std::size_t k = 0; k < LockListHair.size(); ++k)
    SetShown(LockListHair[k].Get(), eng::Prefs::GetInt(Key(UnlockKind::Hair, static_cast<int>(k))) != 1);
  for (std::size_t i = 0; i < LockListMegane.size(); ++i) {
    const int no = static_cast<int>(i);
    // The empty hat and body entries are never locked.
    const bool open = no == 8 || no == 21 || eng::Prefs::GetInt(Key(UnlockKind::Megane, no)) == 1;
    SetShown(LockListMegane[i].Get(), !open);
  }
  for (std::size_t j = 0; j < LockListUniform.size(); ++j) {
    const int no = static_cast<int>(j);
    // Costumes reported by AlwaysOpenCostume show no padlock, whatever their key holds.
    const bool open = AlwaysOpenCostume(no) || eng::Prefs::GetInt(Key(UnlockKind::Uniform, no)) == 1;
    SetShown(LockListUniform[j].Get(), !open);
  }
}

bool CharacterSelect::IsUnlocked(UnlockKind kind, int no) const {
  // The range test must come first; the list is indexed without another check.
  if (no < 0 || no >= ItemCount(kind)) return false;
  // Either record is enough, the list in SaveData or the Prefs key of this screen's gender.
  return List(kind)[static_cast<std::size_t>(no)] || eng::Prefs::GetInt(Key(kind, no)) == 1;
}

// Opens one item for this screen's gender. A bad number is refused before anything is written, and
// granting an open item again changes nothing and still returns true.
bool CharacterSelect::GrantUnlock(UnlockKind kind, int no) {
  const int count = ItemCount(kind);
  if (no < 0 || no >= count) {
    eng::Log::Error(GetObject().Path() + ": cannot unlock " + KindName(kind) + " " + std::to_string(no) +
                    ": the screen has items 0.." + std::to_string(count - 1));
    return false;
  }
  // Both places at once, and to disk at once: an unlock the player paid for with a video must
  // survive leaving the screen any way at all, a crash included.
  List(kind)[static_cast<std::size_t>(no)] = true;
  eng::Prefs::SetInt(Key(kind, no), 1);
  SaveData::OnSave();
  auto& locks = Locks(kind);
  // An item can be valid and yet have no padlock picture, hence the second bounds check.
  if (static_cast<std::size_t>(no) < locks.size()) SetShown(locks[static_cast<std::size_t>(no)].Get(), false);
  UIrefresh();
  eng::Log::Info(GetObject().Path() + ": unlocked " + KindName(kind) + " " + std::to_string(no));
  return true;
}

// The three operations for the padlock buttons take just a number, so each supplies its own kind.
void CharacterSelect::SelectLockHair(int no) { SelectLock(UnlockKind::Hair, no); }
void CharacterSelect::SelectLockMegane(int no) { SelectLock(UnlockKind::Megane, no); }
void CharacterSelect::SelectLockUniform(int no) { SelectLock(UnlockKind::Uniform, no); }

// Offers a video for a locked item straight away. Success unlocks and puts on the item in the
// callback, without going through RewardFinished; failure opens the panel of that kind, from which
// StartVideo can try again.
void CharacterSelect::SelectLock(UnlockKind kind, int no) {
  // One offer at a time: a second padlock pressed now would change Index and Mode under the open
  // panel or running video.
  if (VideoPanelShown() || RewardedVideo::Showing()) return;
  // Index and Mode are set before the video starts, because after a failure the panel picks its
  // picture by Index, and UnLock later reads both to know what to grant.
  CanvasVideo::Index = no;
  CanvasVideo::Mode = static_cast<int>(kind);
  Global::PlaySe(1);
  eng::Ref<CharacterSelect> self = this;
  // The callback carries its own copies of kind and number, so it doesn't depend on the statics,
  // and a Ref because the screen may have closed meanwhile.
  RewardedVideo::Show("ADShowVideo buy 1", [self, kind, no](bool granted) {
    CharacterSelect* s = self.Get();
    if (!s) return;
    if (!granted) {
      s->Alert("奖励获取失败", "Watch videos to earn rewards");
      // The panel offers the same item again, with its picture, until the player closes it.
      eng::SceneObject* panel = kind == UnlockKind::Hair     ? s->VideoCanvas.Get()
                                : kind == UnlockKind::Megane ? s->VideoCanvasMegane.Get()
                                                             : s->VideoCanvasCostume.Get();
      SetShown(panel, true);
      return;
    }
    s->Alert("解锁成功", " Unlocked for successfully");
    // A refused number must not be worn, so nothing is put on.
    if (!s->GrantUnlock(kind, no)) return;
    // The player wanted this item: put it on.
    switch (kind) {
      case UnlockKind::Hair:
        s->SetHair(no);
        break;
      case UnlockKind::Megane:
        // Splits the shared accessory numbers: 3 is worn on the face, 12 as a hat, 21 and up on
        // the body.
        if (no < 8)
          s->SetMegane(no);
        else if (no < 21)
          s->SetHat(no);
        else
          s->SetBody(no);
        break;
      case UnlockKind::Uniform:
        s->SetCostume(no);
        break;
    }
  });
}

// Tells whether one of the three panels is on. SelectLock and the A button in OnFrame hold back
// while it is.
bool CharacterSelect::VideoPanelShown() const {
  for (const eng::SceneObject* p : {VideoCanvas.Get(), VideoCanvasMegane.Get(), VideoCanvasCostume.Get()})
    if (p && p->ActiveSelf()) return true;
  return false;
}

// The retry from an open panel, which is why only a running video stops it. It takes no item:
// success just sets RewardFinished, and the next UnLock grants the item that SelectLock left in
// Index and Mode.
void CharacterSelect::StartVideo() {
  if (RewardedVideo::Showing()) return;
  Global::PlaySe(1);
  eng::Ref<CharacterSelect> self = this;
  RewardedVideo::Show("ADShowVideo buy 1", [self](bool granted) {
    CharacterSelect* s = self.Get();
    if (!s) return;
    if (!granted) {
      s->Alert("奖励获取失败", "Watch videos to earn rewards");
      return;
    }
    s->Alert("解锁成功", " Unlocked for successfully");
    s->ShowRewardAD();
  });
}

void CharacterSelect::ShowRewardAD() { CanvasVideo::RewardFinished = true; }

void CharacterSelect::UnLock() {
  if (!CanvasVideo::RewardFinished) return;
  // Cleared before the grant, so one reward pays for one unlock, and a bad mode is not reported
  // again every frame.
  CanvasVideo::RewardFinished = false;
  const int mode = CanvasVideo::Mode;
  // Mode is a plain int, so it is checked before the cast; 0, 1 and 2 must stay in step with
  // UnlockKind, whose value SelectLock stored.
  if (mode < 0 || mode > 2) {
    eng::Log::Error(GetObject().Path() + ": a reward for unlock list " + std::to_string(mode) +
                    ", which does not exist; nothing unlocked");
  } else {
    const auto kind = static_cast<UnlockKind>(mode);
    // Of the items won through the panel only hair is put on at once; accessories and costumes are
    // unlocked and left for the player to choose.
    if (GrantUnlock(kind, CanvasVideo::Index) && kind == UnlockKind::Hair) SetHair(CanvasVideo::Index);
  }
  // The panel closes even when nothing was granted.
  ExitVideoCanvas();
}

void CharacterSelect::ExitVideoCanvas() {
  SetShown(VideoCanvas.Get(), false);
  SetShown(VideoCanvasMegane.Get(), false);
  SetShown(VideoCanvasCostume.Get(), false);
}

// Shows a message in the current language. A new alert replaces the text of the one showing and
// restarts the countdown that OnFrame runs.
void CharacterSelect::Alert(const std::string& chinese, const std::string& english) {
  const std::string& text = LanguageManager::Pick(chinese, english);
  eng::Log::Info("alert: " + text);
  if (eng::ui::Text* t = alertText.Get()) t->text = text;
  SetShown(alertPanel.Get(), true);
  m_alertLeft = alertSeconds;
}

// --- saving and leaving --------------------------------------------------------------------

bool CharacterSelect::StoryContext() {
  KestrelSaveData* d = SaveManager::m_data.get();
  // Save and GotoHome dereference SaveManager::m_data without a check of their own, relying on a
  // true result to mean that it is not null. Keep this test in front of the return below.
  if (SaveData::GameMode != 1 || !d || !d->bSaveData) return false;
  // The record belongs to a slot; it is the story's own only when the editor was opened for the
  // story: a new story, the save screen's edit buttons, or the story's world.
  const std::string& from = MaleSelect::PrevSceneName;
  return MaleSelect::bCreateMode || from == "savemain" || from == SceneFlow::kPlay || from == "main";
}

bool CharacterSelect::Save() {
  // Outside a story no record is touched, and the result is false though nothing failed.
  if (!StoryContext()) {
    eng::Log::Info(GetObject().Path() + ": not a story; the look stays in SaveData");
    return false;
  }
  KestrelSaveData& d = *SaveManager::m_data;
  // Both genders are copied whichever screen is open, so the record keeps the pair together.
  d.Female_CostumeNo = SaveData::CostumeNo_Female;
  d.Female_HairNo = SaveData::HairNo_Female;
  d.Female_HairColor = SaveData::HairColorNo_Female;
  d.Female_FaceNo = SaveData::FaceNo_Female;
  // The names differ between the two sides: Hat goes to AccHead, Body to AccBody and Megane to
  // AccFace.
  d.Female_AccHeadNo = SaveData::HatNo_Female;
  d.Female_AccBodyNo = SaveData::BodyNo_Female;
  d.Female_AccFaceNo = SaveData::MeganeNo_Female;
  d.Male_CostumeNo = SaveData::CostumeNo_Male;
  d.Male_HairNo = SaveData::HairNo_Male;
  d.Male_HairColor = SaveData::HairColorNo_Male;
  d.Male_FaceNo = SaveData::FaceNo_Male;
  d.Male_AccHeadNo = SaveData::HatNo_Male;
  d.Male_AccBodyNo = SaveData::BodyNo_Male;
  d.Male_AccFaceNo = SaveData::MeganeNo_Male;
  return SaveManager::OnGameSave();
}

// Picks the next scene from the current statics. A new story goes from the girl's screen to
// createboy and from the boy's to the play scene; an edit returns to where it came from, or to the
// title when no origin is known.
std::string CharacterSelect::LeaveTarget() const {
  if (MaleSelect::bCreateMode) return Gender() == 0 ? "createboy" : SceneFlow::kPlay;
  return MaleSelect::PrevSceneName.empty() ? std::string(SceneFlow::kTitle) : MaleSelect::PrevSceneName;
}

void CharacterSelect::GotoHome() {
  // The A button, the back listener and the GotoHome operation can all arrive here, so the first
  // call wins and later ones do nothing.
  if (m_leaving) return;
  // In a story the player is the character chosen on the save screen; otherwise the one whose
  // screen is left.
  if (StoryContext())
    SaveData::GenderNo = SaveManager::m_data->bFemale ? 0 : 1;
  else
    SaveData::GenderNo = Gender();
  Global::PlaySe(1);
  // Writes the look into the story record, if there is one; SaveData itself is stored next in
  // either case, so the result is not needed.
  Save();
  SaveData::OnSave();
  ExitVideoCanvas();
  m_leaving = true;
  // Taken before bCreateMode is cleared below. Asked afterwards, the boy's screen would answer
  // with PrevSceneName instead of the play scene.
  const std::string target = LeaveTarget();
  eng::Log::Info(GetObject().Path() + ": leaving for " + target);
  if (target == "createboy") {
    // The boy of the new story comes next, still in create mode.
    SceneFlow::Go(GetObject().GetWorld(), target);
    return;
  }
  // Creation ends on entering the game's world, so a later visit to these screens is an edit and
  // ResetOnOpen leaves the look alone.
  if (target == SceneFlow::kPlay || target == "main") MaleSelect::bCreateMode = false;
  if (LoadSceneButton* b = loadscene.Get()) {
    // The target is set first, so the button already has it when SetLoadingScene is called.
    // Without a button the scene is changed directly.
    b->targetSceneName = target;
    b->SetLoadingScene("load");
  } else {
    SceneFlow::Go(GetObject().GetWorld(), target);
  }
}

// --- the twins -----------------------------------------------------------------------------

std::string FemaleSelect::Key(UnlockKind kind, int no) const {
  // The girl's padlock keys; the boy's screen uses a separate set, so opening hair 3 here leaves
  // his hair 3 locked.
  switch (kind) {
    case UnlockKind::Hair:
      return SaveKeys::LockListHair(no);
    case UnlockKind::Megane:
      return SaveKeys::LockListMegane(no);
    case UnlockKind::Uniform:
      break;
  }
  return SaveKeys::LockListUniform(no);
}

// Gives a new story a fresh look and leaves an existing one alone. Both genders are reset
// together, as the boy's screen follows in the same creation.
void FemaleSelect::ResetOnOpen() {
  if (!MaleSelect::bCreateMode) return;
  SaveData::CostumeNo_Female = SaveData::CostumeNo_Male = 0;
  SaveData::HairNo_Female = SaveData::HairNo_Male = 0;
  SaveData::HairColorNo_Female = SaveData::HairColorNo_Male = 0;
  SaveData::FaceNo_Female = SaveData::FaceNo_Male = 0;
  SaveData::MeganeNo_Female = SaveData::MeganeNo_Male = 0;
  // 8 and 21 are the empty hat and body entries in the shared accessory numbering; 0 would be a
  // face accessory.
  SaveData::HatNo_Female = SaveData::HatNo_Male = 8;
  SaveData::BodyNo_Female = SaveData::BodyNo_Male = 21;
}

std::string MaleSelect::Key(UnlockKind kind, int no) const {
  switch (kind) {
    case UnlockKind::Hair:
      return SaveKeys::BoyLockListHair(no);
    case UnlockKind::Megane:
      return SaveKeys::BoyLockListMegane(no);
    case UnlockKind::Uniform:
      break;
  }
  return SaveKeys::BoyLockListUniform(no);
}

// The quoted names are the ones the fields and operations are registered under, so renaming a C++
// member need not change them. OnDestory is registered with exactly this spelling.
KW_REGISTER_COMPONENT(CharacterSelect, "CharacterSelect") {
  t.Field("LockListHair", &CharacterSelect::LockListHair);
  t.Field("LockListMegane", &CharacterSelect::LockListMegane);
  t.Field("LockListUniform", &CharacterSelect::LockListUniform);
  t.Field("VideoCanvas", &CharacterSelect::VideoCanvas);
  t.Field("VideoCanvasMegane", &CharacterSelect::VideoCanvasMegane);
  t.Field("VideoCanvasCostume", &CharacterSelect::VideoCanvasCostume);
  t.Field("playerModel", &CharacterSelect::playerModel);
  t.Field("playerObj", &CharacterSelect::playerObj);
  t.Field("loadscene", &CharacterSelect::loadscene);
  t.Field("alertPanel", &CharacterSelect::alertPanel);
  t.Field("alertText", &CharacterSelect::alertText);
  t.Field("alertSeconds", &CharacterSelect::alertSeconds);
  t.Field("leaveLabel", &CharacterSelect::leaveLabel);
  t.Operation("SetHair", &CharacterSelect::SetHair);
  t.Operation("SetColor", &CharacterSelect::SetColor);
  t.Operation("SetFace", &CharacterSelect::SetFace);
  t.Operation("SetCostume", &CharacterSelect::SetCostume);
  t.Operation("SetMegane", &CharacterSelect::SetMegane);
  t.Operation("SetHat", &CharacterSelect::SetHat);
  t.Operation("SetBody", &CharacterSelect::SetBody);
  t.Operation("UIrefresh", &CharacterSelect::UIrefresh);
  t.Operation("SelectLockHair", &CharacterSelect::SelectLockHair);
  t.Operation("SelectLockMegane", &CharacterSelect::SelectLockMegane);
  t.Operation("SelectLockUniform", &CharacterSelect::SelectLockUniform);
  t.Operation("StartVideo", &CharacterSelect::StartVideo);
  t.Operation("ShowRewardAD", &CharacterSelect::ShowRewardAD);
  t.Operation("UnLock", &CharacterSelect::UnLock);
  t.Operation("ExitVideoCanvas", &CharacterSelect::ExitVideoCanvas);
  t.Operation("Save", &CharacterSelect::Save);
  t.Operation("GotoHome", &CharacterSelect::GotoHome);
  t.Operation("OnDestory", &CharacterSelect::OnDestory);
}

KW_REGISTER_COMPONENT(FemaleSelect, "FemaleSelect") {}
