// The input hub: pad and keyboard reading, the on-screen joystick calls, and the player's button
// dispatch (what B, X, Y, dash, vision and the item button do in each situation).
#include "game/player/Pad.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Statics.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "game/appearance/EditCanvas.h"
#include "game/npc/GirlAI.h"
#include "game/player/Incinerator.h"
#include "game/player/PickPoint.h"
#include "game/player/PlayerTalk.h"
#include "game/player/PlayerVision.h"
#include "game/player/TPSPlayer.h"
#include "game/player/TalkUI.h"
#include "game/player/VendingMachine.h"
#include "game/player/ragdoll.h"

float Pad::m_InputX = 0;
float Pad::m_InputY = 0;
float Pad::m_RotationX = 0;
float Pad::m_RotationY = 0;
bool Pad::bPressX = false;
bool Pad::bPressY = false;
bool Pad::bPressA = false;

namespace {

/// The player's button and photo operations, callable by name so the on-screen buttons (and the
/// share button's delayed call) can be wired to the player object. Added to the controller's table unless it lists them
/// itself.
void AddPlayerButtonOperations() {
  auto& info = const_cast<eng::TypeInfo&>(TPSPlayer::StaticType());
  auto add = [&info](const char* name, void (TPSPlayer::*fn)()) {
    if (info.FindOperation(name)) return;
    info.operations.push_back({name, 0, [fn](void* self, const eng::Json&) {
                                 (eng::detail::FromSelf<TPSPlayer>(self)->*fn)();
                                 return std::string();
                               }});
  };
  add("OnJump_A", &TPSPlayer::OnJump_A);
  add("OnAttack_B", &TPSPlayer::OnAttack_B);
  add("OnCrouch_X", &TPSPlayer::OnCrouch_X);
  add("OnAisatsu_Y", &TPSPlayer::OnAisatsu_Y);
  add("PressDash", &TPSPlayer::PressDash);
  add("OffDash", &TPSPlayer::OffDash);
  add("OnVision", &TPSPlayer::OnVision);
  add("OffVision", &TPSPlayer::OffVision);
  add("OnButtonWepon", &TPSPlayer::OnButtonWepon);
  add("OnShootingMode", &TPSPlayer::OnShootingMode);
  add("OffShootingMode", &TPSPlayer::OffShootingMode);
  add("OnScreenShot", &TPSPlayer::OnScreenShot);
  add("OnDispShare", &TPSPlayer::OnDispShare);
  add("OnClickShare", &TPSPlayer::OnClickShare);
}

}  // namespace

KW_REGISTER_COMPONENT(Pad, "Pad") {
  t.Operation("Move", &Pad::Move);
  t.Operation("MoveEnd", &Pad::MoveEnd);
  t.Operation("Rotate", &Pad::Rotate);
  t.Operation("RotateEnd", &Pad::RotateEnd);
  t.Operation("OnPress_A", &Pad::OnPress_A);
  t.Operation("OnUp_A", &Pad::OnUp_A);
  t.Operation("OnPress_X", &Pad::OnPress_X);
  t.Operation("OnUp_X", &Pad::OnUp_X);
  t.Operation("OnPress_Y", &Pad::OnPress_Y);
  t.Operation("OnUp_Y", &Pad::OnUp_Y);
  AddPlayerButtonOperations();
}

KW_REGISTER_STATICS("Pad") {
  s.Field("m_InputX", &Pad::m_InputX);
  s.Field("m_InputY", &Pad::m_InputY);
  s.Field("m_RotationX", &Pad::m_RotationX);
  s.Field("m_RotationY", &Pad::m_RotationY);
  s.Field("bPressX", &Pad::bPressX);
  s.Field("bPressY", &Pad::bPressY);
  s.Field("bPressA", &Pad::bPressA);
}

KW_REGISTER_COMPONENT(IsPadActive, "IsPadActive") {}

// --- the hub -----------------------------------------------------------------------------------

void Pad::OnStart() { Clear(); }

void Pad::Clear() {
  m_InputX = m_InputY = m_RotationX = m_RotationY = 0;
  bPressX = bPressY = bPressA = false;
}

void Pad::Move(eng::Vec2 move) {
  m_InputX = move.x;
  m_InputY = move.y;
}

void Pad::MoveEnd() { m_InputX = m_InputY = 0; }

void Pad::Rotate(eng::Vec2 move) {
  m_RotationX = move.x;
  m_RotationY = move.y;
}

void Pad::RotateEnd() { m_RotationX = m_RotationY = 0; }

void Pad::ApplyAxis(float value, float& field, bool padUsedLastFrame, bool& padUsedNow) {
  if (std::fabs(value) > kDeadZone) {
    field = value;
    padUsedNow = true;
  } else if (padUsedLastFrame) {
    field = 0;
  }
}

bool Pad::DpadVector(int vertical, int horizontal, float& x, float& y) {
  // The directions as the stick-angle conversion gave them, rounding included: right alone points
  // one degree below the horizontal. Kept on purpose, players' muscle memory is tuned to it.
  struct Dir {
    int v, h;
    float x, y;
  };
  static constexpr Dir kDirs[] = {
      {1, 1, 0.70710665f, 0.7071069f},    {1, -1, -0.7071068f, 0.7071067f},     {1, 0, 1.1924881e-8f, 1.0f},
      {-1, 1, 0.70710677f, -0.70710677f}, {-1, -1, -0.70710677f, -0.70710677f}, {-1, 0, -4.371139e-8f, -1.0f},
      {0, -1, -1.0f, 8.742278e-8f},       {0, 1, 0.9998477f, -0.017452406f},
  };
  for (const Dir& d : kDirs) {
    if (d.v == vertical && d.h == horizontal) {
      x = d.x;
      y = d.y;
      return true;
    }
  }
  return false;
}

void Pad::CalDash(bool dashHeld) {
  if (dashHeld) return;
  m_InputX *= 0.5f;
  m_InputY *= 0.5f;
}

void Pad::ReadControls(TPSPlayer& player) {
  using eng::Input;
  // The editor's panels have the keyboard and the pad while they are open: the player stands still.
  if (EditCanvas::HoldsControls()) {
    Clear();
    player.m_bDash = false;
    return;
  }
  const bool wasPad = player.IsGamePad;
  player.IsGamePad = false;
  bool& pad = player.IsGamePad;
  const std::string& prefix = Input::PlatformPrefix();
  auto name = [&prefix](const char* control) { return prefix + control; };

  auto held = [&](const char* control, bool& flag) {
    if (Input::GetButton(name(control))) flag = true;
    if (Input::GetButtonUp(name(control))) flag = false;
  };
  held("X", bPressX);
  held("Y", bPressY);
  held("A", bPressA);

  auto pressed = [&](const char* control) {
    bool down = Input::GetButtonDown(name(control));
    if (down) pad = true;
    return down;
  };
  if (pressed("A")) player.OnJump_A();
  if (pressed("B")) player.OnAttack_B();
  if (pressed("X")) player.OnCrouch_X();
  if (pressed("Y")) player.OnAisatsu_Y();
  if (pressed("R")) {
    if (PlayerVision* v = player.vision.Get()) v->OnVision();
  }
  if (Input::GetButtonUp(name("R"))) {
    pad = true;
    if (PlayerVision* v = player.vision.Get()) v->OffVision();
  }

  if (Input::GetButton(name("L"))) player.m_bDash = true;
  if (Input::GetButtonUp(name("L"))) player.m_bDash = false;

  ApplyAxis(Input::GetAxis(name("LeftX")), m_InputX, wasPad, pad);
  ApplyAxis(Input::GetAxis(name("LeftY")), m_InputY, wasPad, pad);
  ApplyAxis(Input::GetAxis(name("RightX")), m_RotationX, wasPad, pad);
  ApplyAxis(-Input::GetAxis(name("RightY")), m_RotationY, wasPad, pad);

  auto digital = [&pad](float value) {
    if (value > kDeadZone) {
      pad = true;
      return 1;
    }
    if (value < -kDeadZone) {
      pad = true;
      return -1;
    }
    return 0;
  };
  int horizontal = digital(Input::GetAxis(name("Horizontal")));
  int vertical = digital(Input::GetAxis(name("Vertical")));
  float x = 0, y = 0;
  if (DpadVector(vertical, horizontal, x, y)) {
    m_InputX = x;
    m_InputY = y;
    CalDash(player.m_bDash);
  }

  player.IsGamePadBuf = pad;
  // The editor hides the on-screen controls after a few frames of pad use.
  if (pad) ++EditCanvas::GamePadInputCount;
}

void IsPadActive::OnStart() {
  if (eng::Input::GetJoystickNames().empty()) GetObject().GetWorld().Destroy(&GetObject());
}

// --- the player's buttons ---------------------------------------------------------------------

namespace {

constexpr int kHatRagdoll = 16;

bool Seated(const TPSPlayer& p) {
  const eng::Animator* a = p.anim.Get();
  return a && a->GetBool("bSit");
}

bool InState(const TPSPlayer& p, const char* state) {
  const eng::Animator* a = p.anim.Get();
  return a && a->GetCurrentStateInfo(0).IsName(state);
}

void SetBool(TPSPlayer& p, const char* name, bool v) {
  if (eng::Animator* a = p.anim.Get()) a->SetBool(name, v);
}

void SetTrigger(TPSPlayer& p, const char* name) {
  if (eng::Animator* a = p.anim.Get()) a->SetTrigger(name);
}

/// The talk partner exists and is a student.
bool PartnerIsStudent(const TPSPlayer& p) {
  const PlayerTalk* talk = p.playerTalk.Get();
  const eng::SceneObject* partner = talk ? talk->GetTalkingObj() : nullptr;
  return partner && partner->GetComponent<GirlAI>();
}

/// Starts a talk with the labelled partner; false when there is none.
bool StartTalk(TPSPlayer& p) {
  PlayerTalk* talk = p.playerTalk.Get();
  return talk && talk->OnTalk();
}

/// Drops the held item behind the player and lets go of a held object, before sitting or lying.
void EmptyHands(TPSPlayer& p) {
  if (p.WeponNo != 0) p.RelaseWepon(p.GetTransform().Forward() * -0.5f);
  if (p.IsGrabHuman()) p.OnRelease();
}

}  // namespace

void TPSPlayer::OnAttack_B() {
  if (bTalkF) {
    OnTalk(1);
    return;
  }
  if (IsCar()) {
    GetOffCar();
    return;
  }
  if (bCameraFlag) {
    OffShootingMode();
    return;
  }
  if (DokidokiF) return;
  if (HairChangeF && Seated(*this)) {
    ChangeHairColor();
    return;
  }
  if (StateWalk == 2) return;
  SetBool(*this, "bPickUp", false);
  PickPoint* probe = pickpont.Get();
  if (WeponNo != 0) {
    RelaseWepon(GetTransform().Forward() * -0.5f);
  } else if (IsGrabHuman()) {
    OnRelease();
  } else if (probe && probe->OnPush()) {
    StateWalk = 0;
    GrabIKPosition();
    PickFlag = true;
    SetBool(*this, "bPush", true);
  } else if (probe && probe->PickUpFlag) {
    bool crouching = InState(*this, "Base Layer.crouch");
    if (crouching) SetTrigger(*this, "CrouchTrigger");
    if (crouching || InState(*this, "Base Layer.idle")) SetBool(*this, "bPickUp", true);
  }
}

void TPSPlayer::OnCrouch_X() {
  if (bTalkF) {
    OnTalk(2);
    return;
  }
  if (IsCar()) return;
  if (bCameraFlag) {
    OnScreenShot();
    return;
  }
  if (DokidokiF) return;
  if (HairChangeF && Seated(*this)) {
    ChangeFace();
    return;
  }
  if (WeponNo != 0) {
    if (WeponNo == kItemPresent && !PartnerIsStudent(*this)) return;
    SetTrigger(*this, "SlashTrigger");
    SetBool(*this, "bAttackFlag", true);
    StateWalk = 0;
    return;
  }
  if (IsGrabHuman()) {
    StateWalk = 0;
    SetTrigger(*this, "NageruTrigger");
    return;
  }
  if (!bGround) return;
  SetTrigger(*this, "CrouchTrigger");
  StateWalk = 0;
}

void TPSPlayer::OnAisatsu_Y() {
  // hook: standing at a parked vehicle (bVehicleF, VehicleObj carrying an ItemCar), ItemCar.OnCar()
  // makes it drivable and boards the player, then SwitchRender(true) and the chain stops; parked
  // vehicles arrive with the world props.
  if (bTalkF) {
    OnTalk(3);
    return;
  }
  if (DokidokiF || bPoolF) return;
  if (DressChangeF) {
    ChangeDress();
    return;
  }
  if (VendingMachineF && VendingMachineObj && VendingMachineObj->GetComponentInParent<VendingMachine>()) {
    BuyJuice();
    return;
  }
  // hook: at a cash register (CashRegisterF) CashRegister.AddMoney(); it arrives with the world
  // props.
  if (HairChangeF && Seated(*this)) {
    ChangeHair();
    return;
  }
  if (StartTalk(*this)) {
    if (bGround) {
      TalkUI* ui = talkui.Get();
      // A menu on its way out counts as gone: a new one replaces it, and talk mode is set only when
      // a menu is there to choose from, so no button makes an unseen choice.
      if (ui && !ui->IsShown()) {
        PlaySe(1);
        PlayerTalk* talk = playerTalk.Get();
        talk->DeleteArrow();
        ui->OnDispUI(talk->UIIndex);
        bTalkF = ui->IsShown();
        if (InState(*this, "Base Layer.crouch")) SetTrigger(*this, "CrouchTrigger");
        if (Seated(*this)) {
          SetBool(*this, "bSit", false);
          StateWalk = 0;
        }
      }
    }
    return;
  }
  if (IncineratorF) {
    if (Incinerator* inc = incinerator.Get(); inc && inc->Fire()) return;
  }
  if (bSitF) {
    EmptyHands(*this);
    SetBool(*this, "bSit", true);
    return;
  }
  if (bBedF) {
    EmptyHands(*this);
    SetBool(*this, "bBed", true);
    return;
  }
  if (GetAccNo_Hat() == kHatRagdoll && !bGround) {
    // The player is left as is: only a limp copy of the body tumbles away.
    if (ragdoll* r = GetObject().GetComponent<ragdoll>()) {
      eng::Transform& tr = GetTransform();
      r->GenerateRemake(tr, {0, 0, 0}, tr.LossyScale());
    }
    return;
  }
  StateWalk = 0;
}

void TPSPlayer::PressDash() { m_bDash = true; }

void TPSPlayer::OffDash() { m_bDash = false; }

void TPSPlayer::OnVision() {
  if (PlayerVision* v = vision.Get()) v->OnVision();
}

void TPSPlayer::OffVision() {
  if (PlayerVision* v = vision.Get()) v->OffVision();
}

void TPSPlayer::OnButtonWepon() {
  if (WeponNo != 0) {
    RelaseWepon(GetTransform().Forward() * -0.5f);
    return;
  }
  StateWalk = 0;
  int count = static_cast<int>(DropWeponList.size());
  if (count < 2) {
    eng::Log::Warning("OnButtonWepon: the drop list holds no item to take");
    return;
  }
  ChengeWepon = ChengeWepon % (count - 1) + 1;
  SetBool(*this, "bPickUp", true);
  if (PickPoint* probe = pickpont.Get()) probe->SetPickUpNo(ChengeWepon);
  PlaySe(0);
}
