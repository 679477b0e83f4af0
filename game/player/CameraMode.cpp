// Camera distance presets and the player's photo mode.
#include "game/player/CameraMode.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/UserFolders.h"
#include "game/audio/SoundMgr.h"
#include "game/player/OrbitCam.h"
#include "game/player/TPSPlayer.h"

// Moves the follow camera between distance presets and takes the player in and out of photo mode.
// SetCameraMode and Add only store a preset number in m_Index. Step, run once a frame, looks that
// number up with Preset, moves the orbit distance and the look target towards it, and clears
// m_Index on arrival, after which the camera is left alone until the next request. Photo mode asks
// for preset 4 on entry and preset 2 on exit, and a picture that was written brings up the share
// button shortly afterwards.
KW_REGISTER_COMPONENT(CameraMode, "CameraMode") {
  t.Field("TargetObj", &CameraMode::TargetObj);
  t.Field("NormalPos", &CameraMode::NormalPos);
  t.Field("ShotPos", &CameraMode::ShotPos);
  t.Field("GunPos", &CameraMode::GunPos);
  t.Field("orbitCamera", &CameraMode::orbitCamera);
  t.Field("m_CameraMode", &CameraMode::m_CameraMode);
  t.Field("m_Index", &CameraMode::m_Index);
  t.Field("distance", &CameraMode::distance);
  t.Field("Short_distance", &CameraMode::Short_distance);
  t.Field("Middle_distance", &CameraMode::Middle_distance);
  t.Field("Long_distance", &CameraMode::Long_distance);
  t.Field("SuperLong_distance", &CameraMode::SuperLong_distance);
  t.Field("shooting_distance", &CameraMode::shooting_distance);
  t.Field("Gun_distance", &CameraMode::Gun_distance);
  t.Operation("SetCameraMode", &CameraMode::SetCameraMode);
  t.Operation("Add", &CameraMode::Add);
}

namespace {

/// Spherical interpolation of two points as directions from the origin, their lengths blended
/// linearly; falls back to a straight line when either is at the origin.
eng::Vec3 SlerpPoint(const eng::Vec3& a, const eng::Vec3& b, float t) {
  // The clamp keeps a long frame from overshooting: rate 20 with dt 0.1 s gives t = 2, which
  // becomes 1 and lands exactly on the goal.
  t = eng::math::Clamp01(t);
  float la = glm::length(a), lb = glm::length(b);
  if (la < 1e-6f || lb < 1e-6f) return a + (b - a) * t;
  eng::Vec3 da = a / la, db = b / lb;
  // Rounding can push the dot product of two unit vectors slightly past 1, where acos would return
  // NaN.
  float cosAngle = std::fmax(-1.0f, std::fmin(1.0f, glm::dot(da, db)));
  float angle = std::acos(cosAngle);
  eng::Vec3 dir;
  // For nearly equal directions sin(angle) is close to 0, so the division below would break down;
  // either direction will do.
  if (angle < 1e-5f) {
    dir = da;
  } else {
    float s = std::sin(angle);
    dir = da * (std::sin((1 - t) * angle) / s) + db * (std::sin(t * angle) / s);
  }
  // The direction and the length are blended separately: halfway between lengths 1.3 and 1.5 the
  // result has length 1.4, without the dip a straight line would show.
  return eng::math::Normalized(dir) * (la + (lb - la) * t);
}

}  // namespace

void CameraMode::OnStart() {
  if (!orbitCamera) orbitCamera = GetObject().GetComponent<OrbitCam>();
}

void CameraMode::OnFrame() { Step(eng::Time::DeltaTime()); }

// Rate and offset are written even when the index is unknown, but dist is not, so callers must
// test the result before using any of them. Only the photo and gun presets replace the normal
// offset, and only the gun preset slows the glide.
bool CameraMode::Preset(int index, float& dist, eng::Vec3& offset, float& rate) const {
  rate = 20;
  offset = NormalPos;
  switch (index) {
    case 1:
      dist = Long_distance;
      break;
    case 2:
      dist = Middle_distance;
      break;
    case 3:
      dist = Short_distance;
      break;
    case 4:
      dist = shooting_distance;
      offset = ShotPos;
      break;
    case 5:
      dist = SuperLong_distance;
      break;
    case 6:
      dist = Gun_distance;
      offset = GunPos;
      rate = 5;
      break;
    default:
      return false;
  }
  return true;
}

// Distance moves at a constant speed, while the target covers a share of its remaining way each
// frame: at 60 frames per second rate 20 covers a third of it, the gun preset's rate 5 a twelfth.
// The distance alone decides when the move is over.
void CameraMode::Step(float dt) {
  float goal = 0, rate = 0;
  eng::Vec3 offset{0, 0, 0};
  if (!Preset(m_Index, goal, offset, rate)) return;
  eng::Transform* target = TargetObj ? &TargetObj.Get()->GetTransform() : nullptr;
  // Within one frame's travel (about 0.067 at 60 frames per second) both values snap to the goal.
  // If the distance already matches the preset, the target therefore jumps to its offset on the
  // first frame instead of gliding.
  if (std::fabs(distance - goal) < kDistanceRate * dt) {
    distance = goal;
    if (target) target->SetLocalPosition(offset);
    if (OrbitCam* orbit = orbitCamera.Get()) {
      orbit->Distance = distance;
      // The gun preset holds the tilt at 20 for the whole move and on arrival; once m_Index is
      // cleared it is no longer written here.
      if (m_Index == 6) orbit->Tilt = 20;
    }
    // Cleared last, because the tilt test above still needs the preset number.
    m_Index = 0;
    return;
  }
  if (target) target->SetLocalPosition(SlerpPoint(target->LocalPosition(), offset, rate * dt));
  distance = eng::math::MoveTowards(distance, goal, kDistanceRate * dt);
  if (OrbitCam* orbit = orbitCamera.Get()) {
    orbit->Distance = distance;
    if (m_Index == 6) orbit->Tilt = 20;
  }
}

void CameraMode::Add() {
  // The remainder is taken before adding 1, so the value stays within 1 to 3: 1 gives 2, 2 gives
  // 3, 3 gives 1. SetCameraMode leaves m_CameraMode untouched, so the cycle resumes from the last
  // Add, even after photo mode.
  m_CameraMode = m_CameraMode % 3 + 1;
  m_Index = m_CameraMode;
}

std::string CameraMode::PhotoPath() { return (eng::UserFolders::ScreenshotDir() / kPhotoFile).string(); }

void CameraMode::LeaveShootingMode(TPSPlayer& player) {
  if (eng::SceneObject* share = player.ShareButton.Get()) share->SetActive(false);
  // The player's m_CameraMode is a reference to this component, unlike the int of the same name
  // inside CameraMode.
  if (CameraMode* mode = player.m_CameraMode.Get()) mode->SetCameraMode(2);
  player.bCameraFlag = false;
  player.SwitchRender(true);
}

// --- the player's photo mode --------------------------------------------------------------------

void TPSPlayer::OnShootingMode() {
  // Whatever is in the hands is let go before the body is hidden, with a direction pointing up and
  // backwards.
  if (WeponNo != 0) RelaseWepon(GetTransform().Up() - GetTransform().Forward());
  if (CameraMode* mode = m_CameraMode.Get()) mode->SetCameraMode(4);
  bCameraFlag = true;
  SwitchRender(false);
}

// Each condition is tried only if the one before it held: the folder exists, a capture function is
// set, the capture succeeds. Every photo goes to the same path.
void TPSPlayer::OnScreenShot() {
  std::string path = CameraMode::PhotoPath();
  auto& capture = GetObject().GetWorld().Automation().screenshot;
  if (!eng::UserFolders::Ensure(eng::UserFolders::ScreenshotDir())) {
    eng::Log::Error("photo: cannot create the screenshot folder " + eng::UserFolders::ScreenshotDir().string());
  } else if (!capture) {
    eng::Log::Error("photo: no renderer to take " + path);
  } else if (std::string err = capture(path); !err.empty()) {
    eng::Log::Error("photo: " + path + ": " + err);
  } else {
    eng::Log::Info("photo: " + path);
    SoundMgr::Cue("CameraShot", GetTransform().Position());
    // Only a photo that was written is offered for sharing.
    Invoke("OnDispShare", 0.2f);
  }
}

void TPSPlayer::OnDispShare() {
  if (eng::SceneObject* share = ShareButton.Get()) share->SetActive(true);
}

void TPSPlayer::OnClickShare() {
  if (eng::SceneObject* share = ShareButton.Get()) share->SetActive(false);
}
