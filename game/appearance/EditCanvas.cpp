// The sandbox editor: its switches, the time, weather and appearance buttons, thrown objects, save,
// restart, title and pause.
#include "game/appearance/EditCanvas.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Statics.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/data/SceneFiles.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiScreen.h"
#include "engine/ui/UiSystem.h"
#include "game/appearance/NpcFaceTexChange.h"
#include "game/appearance/PlayerModel.h"
#include "game/audio/BgmManager.h"
#include "game/core/GameMgr.h"
#include "game/core/Global.h"
#include "game/core/ObjectMgr.h"
#include "game/core/PositionMgr.h"
#include "game/core/SceneFlow.h"
#include "game/core/VariableMgr.h"
#include "game/core/WeatherClockDisplay.h"
#include "game/core/WeatherSystem.h"
#include "game/player/CameraMode.h"
#include "game/player/TPSPlayer.h"
#include "game/save/KestrelSaveData.h"
#include "game/save/SaveData.h"
#include "game/save/SaveManager.h"
#include "game/ui/NoticeUI.h"

namespace {

// Null while no player is registered, so each caller checks the result.
TPSPlayer* Player() { return VariableMgr::PlayerScript.Get(); }

PlayerModel* Model() {
  TPSPlayer* p = Player();
  return p ? p->GetPlayerModel() : nullptr;
}

// Selects which of the paired SaveData fields, _Male or _Female, the appearance buttons read and
// write.
bool Male() { return SaveData::GenderNo == 1; }

void Se(int no) { Common::Global::PlaySe(no); }

/// Sets a toggle to a switch's value without running its listeners (the switch is already applied).
void Show(eng::ui::Toggle* t, bool on) {
  if (t) t->SetIsOn(on, false);
}

void StopMusic() {
  if (BgmManager* b = VariableMgr::bgmMgr.Get()) b->StopImmediately();
}

/// The time system of this scene, if any.
WeatherSystem* Weather(eng::World& world) {
  // The registered system counts only if it lives in this world; one belonging to another world
  // would take the change without any effect here. Otherwise the world is searched.
  if (WeatherSystem* w = VariableMgr::weatherSystem.Get(); w && &w->GetObject().GetWorld() == &world) return w;
  return WeatherSystem::Find(world);
}

}  // namespace

// ---- Life ----------------------------------------------------------------------------------------

void EditCanvas::FindReferences() {
  // Fills only the references that are still empty, so whatever the scene wired by hand is kept.
  // Some may remain null, and their users check or look again later.
  eng::World& world = GetObject().GetWorld();
  if (!Noticeui) Noticeui = VariableMgr::noticeUI.Get();
  if (!m_CameraMode) {
    if (TPSPlayer* p = Player(); p && p->m_CameraMode) m_CameraMode = p->m_CameraMode.Get();
  }
  if (!CameraScript) CameraScript = eng::Camera::Main();
  if (!ClockDispScript) ClockDispScript = world.FindComponent<WeatherClockDisplay>(true);
  if (!GameOverCanvasObj) GameOverCanvasObj = world.Find("GameOverCanvas");
}

// Brings a new scene in line with switches that outlive it: the toggles are set without running
// their listeners, so values that new objects need are handed over here directly.
void EditCanvas::OnStart() {
  FindReferences();
  // A new play scene: the time switch, the gyroscope and the game speed start over; every other
  // switch keeps what it was last set to.
  bGyro = false;
  m_fast = false;
  // The time scale is global to the game, so a scale of 0 left by a pause would otherwise freeze
  // the new scene.
  eng::Time::SetTimeScale(1);
  // SetTimeSpeed takes no argument, so the flag is cleared before the call. When the switch was
  // already off there is nothing to undo.
  if (bTimeFaster) {
    bTimeFaster = false;
    GameMgr::SetTimeSpeed();
  }

  Show(ToggleFast.Get(), false);
  Show(ToggleTimeFaster.Get(), false);
  Show(ToggleVR.Get(), false);
  Show(ToggleBlood.Get(), Blood);
  Show(ToggleMute.Get(), Mute);
  eng::AudioListener::volume = Mute ? 0.0f : 1.0f;
  Show(ToggleOutline.Get(), bOutline);
  Show(ToggleShadow.Get(), bShadow);
  if (WeatherSystem* w = Weather(GetObject().GetWorld())) w->DayShadows = bShadow;
  Show(ToggleDistansView.Get(), bDistantView);
  Show(ToggleHair.Get(), bHairPhysics);
  Show(ToggleInfiniteJump.Get(), bInifiniteJump);
  Show(ToggleSuperJump.Get(), bSuperJump);
  // The player object is new while the jump switches are kept from before, so they have to be
  // given to it again.
  if (TPSPlayer* p = Player()) {
    p->SetInfiniteJump(bInifiniteJump);
    p->SetSuperJump(bSuperJump);
  }
  // The gyroscope belongs to phones; a desktop has nothing for the switch to act on.
  if (eng::SceneObject* vr = ToggleVR ? &ToggleVR->GetObject() : nullptr) {
    vr->SetActive(eng::Input::PlatformPrefix() != "win_");
  }
  SetCullDistance(bDistantView);
  // Only story games are saved.
  if (SaveButton) SaveButton->SetActive(SaveData::GameMode == 1);
  // Both panels are hidden before ShowOpenButtons, which works out the buttons and the cursor from
  // their state.
  if (EditCanvasObj) EditCanvasObj->SetActive(false);
  if (PauseCanvas) PauseCanvas->SetActive(false);
  ShowOpenButtons();
}

void EditCanvas::OnFrame() {
  const std::string& prefix = eng::Input::PlatformPrefix();
  // The pause state is tested once, at the top, so a single press of Pause cannot both stop and
  // resume within one frame. While paused, the other shortcuts and the touch interface check are
  // skipped.
  if (IsPaused()) {
    // A resumes, unless an element has the focus: then A presses that element. There is no
    // shortcut to restart or to the title (their buttons are a step away): X and B share keys
    // with crouching and going back, and a slip would throw the day away.
    auto& ui = eng::ui::UiSystem::Of(GetObject().GetWorld());
    if (eng::Input::GetButtonDown(prefix + "Pause") ||
        (eng::Input::GetButtonDown(prefix + "A") && !ui.Events().Selected())) {
      OnClockPlay();
    }
    return;
  }
  const bool gameOver = GameOverCanvasObj && GameOverCanvasObj->ActiveInHierarchy();
  // The game over screen blocks these shortcuts. Only one of them acts in a frame, and Pause goes
  // before Phone and Edit.
  if (!gameOver) {
    if (eng::Input::GetButtonDown(prefix + "Pause")) {
      OnClockStop();
    } else if (eng::Input::GetButtonDown(prefix + "Phone")) {
      CreatePhone();
    } else if (eng::Input::GetButtonDown(prefix + "Edit")) {
      if (IsEditOpen()) {
        OnEditClose();
      } else {
        OnClickEditOpen();
      }
    }
  }
  // A pad in use for a few frames hides the touch interface; the next touch brings it back.
  if (GamePadInputCount > 3) {
    // The count alone does not hide the interface: a pad name must be reported too. The counter
    // restarts either way, so the next check waits for fresh input.
    mPadName = eng::Input::GetJoystickNames();
    if (!mPadName.empty() && UICanvasObj) UICanvasObj->SetActive(false);
    GamePadInputCount = 0;
  }
  // Comes after the pad check, so a touch wins when both happen in the same frame.
  if (!eng::Input::Touches().empty()) {
    if (UICanvasObj && !UICanvasObj->ActiveSelf()) UICanvasObj->SetActive(true);
    GamePadInputCount = 0;
  }
}

// ---- Switches ------------------------------------------------------------------------------------

void EditCanvas::OnToggleTimeFaster(bool on) {
  bTimeFaster = on;
  GameMgr::SetTimeSpeed();
}

void EditCanvas::OnToggleVR(bool on) {
  // hook: a phone build turns its gyroscope camera on and off here; the switch is hidden elsewhere.
  bGyro = on;
}

// The static keeps the choice for later scenes, where OnStart passes it to the new player; the
// call changes the player of this one.
void EditCanvas::OnToggleInifinityJump(bool on) {
  bInifiniteJump = on;
  if (TPSPlayer* p = Player()) p->SetInfiniteJump(on);
}

void EditCanvas::OnToggleSuperJump(bool on) {
  bSuperJump = on;
  if (TPSPlayer* p = Player()) p->SetSuperJump(on);
}

void EditCanvas::OnToggleDistanceView(bool on) {
  bDistantView = on;
  SetCullDistance(on);
}

// Gives one distance per render layer. With the flag set, all layers get 240 except the four named
// ones, and graphicsNo has no influence. Without it the base table is scaled by graphicsNo: layer
// 0 has 48, which becomes 96 at 2 and 38.4 at 0.
std::array<float, 32> EditCanvas::CullDistances(bool flag, int graphicsNo) {
  std::array<float, 32> d;
  d.fill(240);
  if (flag) {
    d[25] = 12;
    d[22] = 64;
    d[29] = d[30] = 48;
    return d;
  }
  static constexpr std::array<float, 32> kBase{48, 48,  48, 48, 48, 48, 48, 48, 96, 96, 48, 48, 80, 80, 240, 64,
                                               32, 240, 32, 48, 18, 32, 24, 64, 48, 12, 24, 24, 18, 16, 16,  240};
  d = kBase;
  if (graphicsNo == 2) {
    for (float& v : d) v *= 2;
    // Set after the scaling, which would have given layer 29 a distance of 32 here, and 12.8 in
    // the branch below instead of 8.
    d[29] = 24;
  } else if (graphicsNo == 0) {
    for (float& v : d) v *= 0.8f;
    d[29] = 8;
  }
  return d;
}

void EditCanvas::SetCullDistance(bool flag) {
  // The renderer has no level-of-detail bias, shadow resolution or bone-count settings; the
  // distances are what this switch changes.
  eng::Camera* cam = CameraScript ? CameraScript.Get() : eng::Camera::Main();
  if (!cam) return;
  // GraphicsNo is read at the moment of the call, so this has to run again for a changed graphics
  // setting to reach the camera.
  cam->layerCullDistances = CullDistances(flag, SaveData::GraphicsNo);
}

// During a pause the choice is only remembered: setting the scale now would start the game running
// behind the pause panel. OnClockPlay applies it on resuming.
void EditCanvas::OnToggleFast(bool on) {
  m_fast = on;
  if (!IsPaused()) eng::Time::SetTimeScale(PlaySpeed());
}

// Reaches the player and the objects tagged "Enemy" at this moment; objects without an
// NpcFaceTexChange beneath them are passed over.
void EditCanvas::OnToggleOutline(bool on) {
  if (TPSPlayer* p = Player()) p->SetOutLine(on);
  for (eng::SceneObject* o : GetObject().GetWorld().FindAllWithTag("Enemy")) {
    if (NpcFaceTexChange* face = o->GetComponentInChildren<NpcFaceTexChange>(true)) face->SetOutLine(on);
  }
  bOutline = on;
}

void EditCanvas::OnToggleShadow(bool on) {
  bShadow = on;
  if (WeatherSystem* w = Weather(GetObject().GetWorld())) w->DayShadows = on;
}

void EditCanvas::OnToggleMute(bool on) {
  Mute = on;
  eng::AudioListener::volume = on ? 0.0f : 1.0f;
}

void EditCanvas::OnToggleBlood(bool on) { Blood = on; }

// The flag changes first, then the hair already worn is put on again, so that whatever reads the
// flag during the fitting sees the new value. The colour follows the hair, as in ChangeHair.
void EditCanvas::OnToggleHair(bool on) {
  bHairPhysics = on;
  if (PlayerModel* m = Model()) {
    m->SetHair(Male() ? SaveData::HairNo_Male : SaveData::HairNo_Female);
    m->SetHairColor(Male() ? SaveData::HairColorNo_Male : SaveData::HairColorNo_Female);
  }
  if (TPSPlayer* p = Player()) p->RefreshComponent();
}

// ---- Time and weather ----------------------------------------------------------------------------

void EditCanvas::SetTime(float timeOfDay) {
  // Sets the clock at once but lets the schedule follow later through ChangeTime. Values outside 0
  // to 1 are clamped.
  if (WeatherSystem* w = Weather(GetObject().GetWorld())) {
    // Written as a jump of the clock: the system picks it up on its next look.
    w->TimeOfDay = std::clamp(timeOfDay, 0.0f, 1.0f);
  }
  Se(0);
  // Cancelling the waiting call restarts the delay, so several quick presses lead to one
  // ChangeTime after the last of them.
  CancelInvoke("ChangeTime");
  Invoke("ChangeTime", kChangeTimeDelay);
}

// Stops at 1 instead of wrapping into the next day; OnButtonTimeSub likewise stops at 0. Without a
// weather system the time counts as 0.
void EditCanvas::OnButtonTimeAdd() {
  WeatherSystem* w = Weather(GetObject().GetWorld());
  SetTime(std::min((w ? w->TimeOfDay : 0) + kTimeAdd, 1.0f));
}

void EditCanvas::OnButtonTimeSub() {
  WeatherSystem* w = Weather(GetObject().GetWorld());
  SetTime(std::max((w ? w->TimeOfDay : 0) - kTimeSub, 0.0f));
}

// Runs kChangeTimeDelay after the last SetTime. A registered manager from another world is passed
// over in favour of a search, as the schedule to move is the one of this scene.
void EditCanvas::ChangeTime() {
  GameMgr* g = VariableMgr::gameMgr.Get();
  if (!g || &g->GetObject().GetWorld() != &GetObject().GetWorld()) g = GameMgr::Find();
  if (!g) {
    eng::Log::Warning("EditCanvas: no school schedule to follow the clock");
    return;
  }
  g->ChangeTime();
}

void EditCanvas::OnWeather() {
  // Steps to the next entry and wraps after the last. weatherNo is static and OnStart leaves it
  // alone, so the cycle goes on from the same place in a new scene.
  weatherNo = (weatherNo + 1) % static_cast<int>(kWeatherCycle.size());
  SetWeather(weatherNo);
  Se(0);
}

// wNo is a position in kWeatherCycle, not a forecast code; a position outside it gives code 0.
// weatherNo is not changed here, so a direct call does not move the cycle.
void EditCanvas::SetWeather(int wNo) {
  const int code =
      wNo >= 0 && wNo < static_cast<int>(kWeatherCycle.size()) ? kWeatherCycle[static_cast<std::size_t>(wNo)] : 0;
  if (WeatherSystem* w = Weather(GetObject().GetWorld())) w->SetForecastCode(code);
  // The icon is refreshed after the forecast is set, so that it can show the new weather.
  if (WeatherClockDisplay* c = ClockDispScript.Get()) c->OnUpdateICon();
}

// ---- The player ----------------------------------------------------------------------------------

void EditCanvas::OnWarp(int no) {
  if (TPSPlayer* p = Player()) p->Warp(no);
}

void EditCanvas::OnWarpNext() {
  PositionMgr* pm = VariableMgr::posmgr.Get();
  // An empty list ends here, since the count is the divisor below. With 3 points, WarpNo goes 0,
  // 1, 2 and back to 0.
  const int count = pm ? static_cast<int>(pm->WarpPosObjList.size()) : 0;
  if (count == 0) {
    eng::Log::Warning("EditCanvas: no warp points in the scene");
    return;
  }
  WarpNo = (WarpNo + 1) % count;
  OnWarp(WarpNo);
  Se(0);
}

void EditCanvas::ChangeHair() {
  // A reference into SaveData: the step is stored even when there is no model to dress. Styles run
  // 0 to 7 for the male and 0 to 32 for the female, so 32 is followed by 0.
  int& hair = Male() ? SaveData::HairNo_Male : SaveData::HairNo_Female;
  hair = (hair + 1) % (Male() ? 8 : 33);
  if (PlayerModel* m = Model()) {
    m->SetHair(hair);
    // The colour is applied again because the hair it was set on has just been exchanged.
    m->SetHairColor(Male() ? SaveData::HairColorNo_Male : SaveData::HairColorNo_Female);
  }
  if (TPSPlayer* p = Player()) p->RefreshComponent();
  Se(0);
}

void EditCanvas::ChangeHairColor() {
  if (TPSPlayer* p = Player()) p->ChangeHairColor();
}

void EditCanvas::ChangeAccessory() {
  int& no = Male() ? SaveData::MeganeNo_Male : SaveData::MeganeNo_Female;
  // Cycles 0 to 7; 7 and negative values go to 0.
  no = no >= 7 || no < 0 ? 0 : no + 1;
  if (PlayerModel* m = Model()) m->SetMegane(no);
  Se(0);
}

void EditCanvas::ChangeHeadAccessory() {
  int& no = Male() ? SaveData::HatNo_Male : SaveData::HatNo_Female;
  // Head items are numbered 8 to 20. From 20, or from a value below the range such as 0, the next
  // is 8.
  no = no >= 20 || no < 8 ? 8 : no + 1;
  if (PlayerModel* m = Model()) m->SetHat(no);
  Se(0);
}

void EditCanvas::ChangeBodyAccessory() {
  int& no = Male() ? SaveData::BodyNo_Male : SaveData::BodyNo_Female;
  // Body items are numbered 21 to 23, so 23 and values outside the range lead to 21.
  no = no >= 23 || no < 21 ? 21 : no + 1;
  if (PlayerModel* m = Model()) m->SetBody(no);
  Se(0);
}

void EditCanvas::ChangeFace() {
  if (TPSPlayer* p = Player()) p->ChangeFace();
}

void EditCanvas::ChangeCostume() {
  if (TPSPlayer* p = Player()) p->ChangeDress();
}

// While the player's bCameraFlag is set, the button only leaves that mode; the next press then
// steps the camera mode.
void EditCanvas::ChangeCameraMode() {
  TPSPlayer* p = Player();
  if (!m_CameraMode && p) m_CameraMode = p->m_CameraMode.Get();  // the player finds its own late
  if (p && p->bCameraFlag) {
    p->OffShootingMode();
  } else if (CameraMode* c = m_CameraMode.Get()) {
    c->Add();
  } else {
    eng::Log::Warning("EditCanvas: no camera mode to change");
  }
  Se(0);
}

// ---- World and game ------------------------------------------------------------------------------

void EditCanvas::OnButtonAddObject() {
  // An empty catalogue ends here, because GetNum is the divisor below. ObjectNo moves on before it
  // is used, so each press throws the entry after the last one.
  ObjectMgr* mgr = VariableMgr::objectMgr.Get();
  if (!mgr || mgr->GetNum() == 0) {
    eng::Log::Warning("EditCanvas: the object catalogue is empty; nothing to add");
    return;
  }
  ObjectNo = (ObjectNo + 1) % mgr->GetNum();
  eng::Camera* cam = CameraScript ? CameraScript.Get() : eng::Camera::Main();
  const eng::Vec3 at = cam ? cam->GetTransform().Position() : GetTransform().Position();
  eng::SceneObject* o = mgr->Add(ObjectNo, at, eng::math::Identity);
  if (o && cam) {
    // The throw follows the ray through the middle of the view. Normalising the direction makes
    // the speed 10 whatever the ray's length. An object without a Rigidbody is left where it was
    // created.
    eng::Ray ray = cam->ViewportPointToRay({0.5f, 0.5f});
    if (eng::Rigidbody* body = o->GetComponent<eng::Rigidbody>())
      body->SetVelocity(glm::normalize(ray.direction) * 10.0f);
  }
  Se(0);
}

// Shooting mode is left first, even if a phone is already open. Only one phone exists at a time,
// but one waiting to be destroyed counts as gone, so a new one can be opened in the same frame.
void EditCanvas::CreatePhone() {
  if (TPSPlayer* p = Player(); p && p->bCameraFlag) p->OffShootingMode();
  if (PhoneCanvasObj && !PhoneCanvasObj->IsDestroyPending()) return;
  if (!PhoneCanvasPrefub.empty()) PhoneCanvasObj = eng::Instantiate(PhoneCanvasPrefub);
  Se(1);
  eng::Log::Info("开打手机");
  eng::Log::Info("AdShow.AdPhone");
}

// Only a story game with a save record reaches VariableMgr::Save. The reason for a failure goes to
// the log, while the player gets a general notice; the result tells the caller whether the slot
// was written.
bool EditCanvas::OnClickSaveButton() {
  std::string error;
  bool saved = false;
  if (SaveData::GameMode != 1) {
    error = "not a story game";
  } else if (!SaveManager::m_data) {
    error = "no save record";
  } else {
    saved = VariableMgr::Save();
    if (!saved) error = "the slot could not be written";
  }
  // The notices slide in on the play screen, under this panel: the panel makes way, as the phone
  // does when it saves.
  if (IsEditOpen()) OnEditClose();
  NoticeUI* notice = Noticeui.Get();
  // m_data can be read here because saved becomes true only in the branch that has ruled out a
  // null record.
  if (saved) {
    Se(2);
    if (notice) notice->OnDispUI(NoticeUI::kSaved);
    eng::Log::Info("EditCanvas: saved slot " + std::to_string(SaveManager::m_data->FileNo));
  } else {
    Se(1);
    if (notice) notice->OnDispUI(NoticeUI::kSaveFailed);
    eng::Log::Error("EditCanvas: not saved: " + error);
  }
  return saved;
}

// In a story the slot is loaded again before the scene restarts, so play goes on from the last
// save rather than from the values in memory. Other modes just start the scene again.
void EditCanvas::OnClockRestart() {
  StopMusic();
  Se(1);
  eng::World& world = GetObject().GetWorld();
  if (SaveData::GameMode == 1 && SaveManager::m_data) {
    std::string error;
    // The slot number is copied first, so it stays available for the message whatever Load does to
    // the record. A failed load is logged and the restart still goes ahead.
    const int slot = SaveManager::m_data->FileNo;
    if (!SaveManager::Load(slot, &error)) eng::Log::Error("EditCanvas: slot " + std::to_string(slot) + ": " + error);
  }
  // This is reached from the pause panel, where the scale is 0.
  eng::Time::SetTimeScale(1);
  SceneFlow::Go(world, world.SceneName().empty() ? SceneFlow::kPlay : world.SceneName());
}

// Nothing is saved on the way to the title, nor in OnClickExit.
void EditCanvas::OnClockTitle() {
  StopMusic();
  Se(1);
  eng::Log::Info("AdShow.AdHome");
  eng::Time::SetTimeScale(1);
  SceneFlow::Go(GetObject().GetWorld(), SceneFlow::kTitle);
}

void EditCanvas::OnClockStop() {
  // A second call while paused does nothing, so the sound and the log lines are not repeated.
  if (IsPaused()) return;
  Se(1);
  eng::Time::SetTimeScale(0);
  // The edit panel closes as the pause panel opens, so the two do not show together.
  // ShowOpenButtons comes last because it reads both.
  if (EditCanvasObj) EditCanvasObj->SetActive(false);
  if (PauseCanvas) PauseCanvas->SetActive(true);
  ShowOpenButtons();
  eng::Log::Info("游戏中暂停");
  eng::Log::Info("AdShow.AdPause");
}

void EditCanvas::OnClockPlay() {
  Se(1);
  // BUGFIX: the speed the double-speed switch shows, not always 1.
  eng::Time::SetTimeScale(PlaySpeed());
  if (PauseCanvas) PauseCanvas->SetActive(false);
  ShowOpenButtons();
}

// Refused during a pause. Unlike OnClockStop, this leaves the time scale alone, so the world keeps
// running behind the panel.
void EditCanvas::OnClickEditOpen() {
  if (IsPaused()) return;
  Se(1);
  if (EditCanvasObj) EditCanvasObj->SetActive(true);
  ShowOpenButtons();
  eng::Log::Info("AdShow.AdPause");
}

void EditCanvas::OnEditClose() {
  Se(0);
  if (EditCanvasObj) EditCanvasObj->SetActive(false);
  ShowOpenButtons();
}

void EditCanvas::OnClickExit() {
  StopMusic();
  eng::Log::Info("EditCanvas: quit");
  GetObject().GetWorld().RequestQuit();
}

// Lets other code ask, without holding a reference, whether a panel or the phone has the controls.
// With no editor registered, or one about to be destroyed, the answer is false.
bool EditCanvas::HoldsControls() {
  EditCanvas* e = VariableMgr::editcanvas.Get();
  return e && !e->IsDestroyPending() && (e->IsEditOpen() || e->IsPaused() || e->IsPhoneOpen());
}

// The panel's own active flag is the pause state; there is no second flag to keep in step, so
// showing or hiding the panel elsewhere changes the answer.
bool EditCanvas::IsPaused() const { return PauseCanvas && PauseCanvas->ActiveSelf(); }

bool EditCanvas::IsPhoneOpen() const { return PhoneCanvasObj && !PhoneCanvasObj->IsDestroyPending(); }

bool EditCanvas::IsEditOpen() const { return EditCanvasObj && EditCanvasObj->ActiveSelf(); }

// The toggle on screen decides where there is one; m_fast stands in for it in scenes without it.
float EditCanvas::PlaySpeed() const {
  const bool fast = ToggleFast ? ToggleFast->isOn : m_fast;
  return fast ? kFastSpeed : 1.0f;
}

// Must be called after each change to the pause or edit panel. The phone does not count here,
// though it does in HoldsControls.
void EditCanvas::ShowOpenButtons() {
  // The cursor is free while a panel is open, so that the mouse can use it; play locks it again.
  const bool open = IsPaused() || IsEditOpen();
  if (OpenButtons) OpenButtons->SetActive(!open);
  if (open) {
    // Keeps an earlier true: going from the edit panel to the pause panel finds the cursor already
    // free, and overwriting the memory would leave it free once play resumes. A cursor that was
    // free before the first panel stays free afterwards.
    m_lockAfter = m_lockAfter || eng::Input::CursorLocked();
    eng::Input::SetCursorLocked(false);
  } else if (m_lockAfter) {
    eng::Input::SetCursorLocked(true);
    m_lockAfter = false;
  }
}

// ---- Registration --------------------------------------------------------------------------------

KW_REGISTER_COMPONENT(EditCanvas, "EditCanvas") {
  t.Field("PhoneCanvasPrefub", &EditCanvas::PhoneCanvasPrefub);
  t.Field("PhoneCanvasObj", &EditCanvas::PhoneCanvasObj);
  t.Field("Noticeui", &EditCanvas::Noticeui);
  t.Field("m_CameraMode", &EditCanvas::m_CameraMode);
  t.Field("CameraScript", &EditCanvas::CameraScript);
  t.Field("ClockDispScript", &EditCanvas::ClockDispScript);
  t.Field("SaveButton", &EditCanvas::SaveButton);
  t.Field("PauseCanvas", &EditCanvas::PauseCanvas);
  t.Field("EditCanvasObj", &EditCanvas::EditCanvasObj);
  t.Field("UICanvasObj", &EditCanvas::UICanvasObj);
  t.Field("GameOverCanvasObj", &EditCanvas::GameOverCanvasObj);
  t.Field("OpenButtons", &EditCanvas::OpenButtons);
  t.Field("ToggleFast", &EditCanvas::ToggleFast);
  t.Field("ToggleBlood", &EditCanvas::ToggleBlood);
  t.Field("ToggleMute", &EditCanvas::ToggleMute);
  t.Field("ToggleOutline", &EditCanvas::ToggleOutline);
  t.Field("ToggleShadow", &EditCanvas::ToggleShadow);
  t.Field("ToggleDistansView", &EditCanvas::ToggleDistansView);
  t.Field("ToggleHair", &EditCanvas::ToggleHair);
  t.Field("ToggleVR", &EditCanvas::ToggleVR);
  t.Field("ToggleInfiniteJump", &EditCanvas::ToggleInfiniteJump);
  t.Field("ToggleSuperJump", &EditCanvas::ToggleSuperJump);
  t.Field("ToggleTimeFaster", &EditCanvas::ToggleTimeFaster);
  t.Field("ObjectNo", &EditCanvas::ObjectNo);
  t.Field("WarpNo", &EditCanvas::WarpNo);
  t.Field("mPadName", &EditCanvas::mPadName);
  // These strings are the names by which buttons and toggles call the methods, so an odd spelling
  // such as "OnToggleInifinityJump" has to match wherever it is used.
  t.Operation("OnToggleTimeFaster", &EditCanvas::OnToggleTimeFaster);
  t.Operation("OnToggleVR", &EditCanvas::OnToggleVR);
  t.Operation("OnToggleInifinityJump", &EditCanvas::OnToggleInifinityJump);
  t.Operation("OnToggleSuperJump", &EditCanvas::OnToggleSuperJump);
  t.Operation("OnToggleDistanceView", &EditCanvas::OnToggleDistanceView);
  t.Operation("SetCullDistance", &EditCanvas::SetCullDistance);
  t.Operation("OnToggleFast", &EditCanvas::OnToggleFast);
  t.Operation("OnToggleOutline", &EditCanvas::OnToggleOutline);
  t.Operation("OnToggleShadow", &EditCanvas::OnToggleShadow);
  t.Operation("OnToggleMute", &EditCanvas::OnToggleMute);
  t.Operation("OnToggleBlood", &EditCanvas::OnToggleBlood);
  t.Operation("OnToggleHair", &EditCanvas::OnToggleHair);
  t.Operation("OnButtonTime8", &EditCanvas::OnButtonTime8);
  t.Operation("OnButtonTime12", &EditCanvas::OnButtonTime12);
  t.Operation("OnButtonTime15", &EditCanvas::OnButtonTime15);
  t.Operation("OnButtonTime17", &EditCanvas::OnButtonTime17);
  t.Operation("OnButtonTimeAdd", &EditCanvas::OnButtonTimeAdd);
  t.Operation("OnButtonTimeSub", &EditCanvas::OnButtonTimeSub);
  t.Operation("ChangeTime", &EditCanvas::ChangeTime);
  t.Operation("OnWeather", &EditCanvas::OnWeather);
  t.Operation("SetWeather", &EditCanvas::SetWeather);
  t.Operation("OnWarp", &EditCanvas::OnWarp);
  t.Operation("OnWarpNext", &EditCanvas::OnWarpNext);
  t.Operation("ChangeHair", &EditCanvas::ChangeHair);
  t.Operation("ChangeHairColor", &EditCanvas::ChangeHairColor);
  t.Operation("ChangeAccessory", &EditCanvas::ChangeAccessory);
  t.Operation("ChangeHeadAccessory", &EditCanvas::ChangeHeadAccessory);
  t.Operation("ChangeBodyAccessory", &EditCanvas::ChangeBodyAccessory);
  t.Operation("ChangeFace", &EditCanvas::ChangeFace);
  t.Operation("ChangeCostume", &EditCanvas::ChangeCostume);
  t.Operation("ChangeCameraMode", &EditCanvas::ChangeCameraMode);
  t.Operation("OnButtonAddObject", &EditCanvas::OnButtonAddObject);
  t.Operation("CreatePhone", &EditCanvas::CreatePhone);
  t.Operation("OnClickSaveButton", &EditCanvas::OnClickSaveButton);
  t.Operation("OnClockRestart", &EditCanvas::OnClockRestart);
  t.Operation("OnClockTitle", &EditCanvas::OnClockTitle);
  t.Operation("OnClockStop", &EditCanvas::OnClockStop);
  t.Operation("OnClockPlay", &EditCanvas::OnClockPlay);
  t.Operation("OnClickEditOpen", &EditCanvas::OnClickEditOpen);
  t.Operation("OnEditClose", &EditCanvas::OnEditClose);
  t.Operation("OnClickExit", &EditCanvas::OnClickExit);
}

// These values belong to the class and not to one editor object, which is how the switches keep
// their setting from scene to scene until OnStart shows them again.
KW_REGISTER_STATICS("EditCanvas") {
  s.Field("Mute", &EditCanvas::Mute);
  s.Field("bShadow", &EditCanvas::bShadow);
  s.Field("bDistantView", &EditCanvas::bDistantView);
  s.Field("GamePadInputCount", &EditCanvas::GamePadInputCount);
  s.Field("bGyro", &EditCanvas::bGyro);
  s.Field("bSuperJump", &EditCanvas::bSuperJump);
  s.Field("bInifiniteJump", &EditCanvas::bInifiniteJump);
  s.Field("bTimeFaster", &EditCanvas::bTimeFaster);
  s.Field("weatherNo", &EditCanvas::weatherNo);
}
