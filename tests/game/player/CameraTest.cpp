// The follow camera: distance presets, follow-behind, the camera stick, the sphere pull-in against
// walls, photo mode's picture, vision mode's fade, the aim at the nearest student and the smooth
// head look.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "engine/anim/Animator.h"
#include "engine/core/Automation.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/platform/UserFolders.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/SeeThroughEffect.h"
#include "game/core/Global.h"
#include "game/core/VariableMgr.h"
#include "game/player/CameraMode.h"
#include "game/player/LookEnemy.h"
#include "game/player/OrbitCam.h"
#include "game/player/OrbitCamKeys.h"
#include "game/player/Pad.h"
#include "game/player/PlayerVision.h"
#include "game/player/SmoothLookAnim.h"
#include "game/player/TPSPlayer.h"

namespace {

using eng::Vec3;
// Builds a small scene by hand, with a player, a target above its feet and a camera carrying
// OrbitCam and CameraMode, and drives it with fixed time steps so that the expected values can be
// worked out. CameraMode moves a distance and the target's offset towards a preset and hands the
// distance to OrbitCam, which turns distance, rotation and tilt into a camera position and
// shortens the distance when something solid is in the way. Many tests call Step or LateStep on
// one component directly, so other components cannot disturb the figures. Pad and VariableMgr are
// statics and must be cleared around each test.
constexpr float kDt = 1.0f / 60;

struct CameraTest : ::testing::Test {
  void SetUp() override {
    eng::Log::SetEcho(false);
    eng::Log::Clear();
    Pad::Clear();
    auto& p = world.CreateObject("Player");
    p.SetTag("Player");
    p.SetLayer(8);
    player = &p.AddComponent<TPSPlayer>();
    VariableMgr::PlayerObj = &p;
    VariableMgr::PlayerScript = player;
    // Gives the player a solid of its own near the target, which the pull-in test needs to show
    // that it does not block the camera.
    auto& capsule = p.AddComponent<eng::CapsuleCollider>();
    capsule.center = {0, 1, 0};
    target = &world.CreateObject("CameraTarget", &p);
    target->GetTransform().SetLocalPosition({0, 1.3f, 0});
    camObj = &world.CreateObject("Main Camera");
    camObj->SetTag("MainCamera");
    camObj->AddComponent<eng::Camera>();
    orbit = &camObj->AddComponent<OrbitCam>();
    orbit->Target = target;
    mode = &camObj->AddComponent<CameraMode>();
    mode->TargetObj = target;
    mode->orbitCamera = orbit;
    player->m_CameraMode = mode;
    player->m_OrbitCom = orbit;
  }
  // Runs before the world member is destroyed, so the static handles let go of the player while it
  // still exists.
  void TearDown() override {
    VariableMgr::PlayerObj.Reset();
    VariableMgr::PlayerScript.Reset();
    Pad::Clear();
  }
  /// Runs preset steps until the preset ends; the number of frames it took.
  int RunPreset(int maxFrames = 1000) {
    int n = 0;
    // A preset reports its end by setting m_Index to 0; the frame limit turns one that never ends
    // into a failed check instead of a hang.
    while (mode->m_Index != 0 && n < maxFrames) {
      mode->Step(kDt);
      ++n;
    }
    return n;
  }

  // The world holds the objects made here; the pointers below are borrowed and are of no use after
  // it.
  eng::World world;
  TPSPlayer* player = nullptr;
  eng::SceneObject* target = nullptr;
  eng::SceneObject* camObj = nullptr;
  OrbitCam* orbit = nullptr;
  CameraMode* mode = nullptr;
};

// --- presets ------------------------------------------------------------------------------------

TEST_F(CameraTest, each_preset_ends_at_its_distance_and_target_offset) {
  // Preset 4 takes its distance from this field, so the value has to match the 0.6 in the table.
  mode->shooting_distance = 0.6f;
  struct Case {
    int index;
    float distance;
    Vec3 offset;
  };
  const Case cases[] = {{1, 5, {0, 1.3f, 0}},    {2, 2.7f, {0, 1.3f, 0}}, {3, 1, {0, 1.3f, 0}},
                        {4, 0.6f, {0, 1.5f, 0}}, {5, 16, {0, 1.3f, 0}},   {6, 1.8f, {0.35f, 1.6f, 0}}};
  // Each preset starts where the one before stopped. The longest way is from 0.6 to 16: 15.4 units
  // at 4 a second take 3.85 s, about 231 frames, well under the limit of 1000.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    mode->SetCameraMode(c.index);
    int frames = RunPreset();
    EXPECT_EQ(mode->m_Index, 0);
    EXPECT_LT(frames, 1000);
    EXPECT_FLOAT_EQ(mode->distance, c.distance);
    EXPECT_FLOAT_EQ(orbit->Distance, c.distance);
    Vec3 local = target->GetTransform().LocalPosition();
    EXPECT_NEAR(glm::length(local - c.offset), 0, 1e-5f);
  }
}

TEST_F(CameraTest, a_preset_moves_four_units_a_second_and_one_already_close_ends_at_once) {
  mode->distance = 2.7f;
  mode->SetCameraMode(5);  // to 16
  mode->Step(kDt);
  // One frame moves 4/60, about 0.067, so 2.7 becomes about 2.767.
  EXPECT_NEAR(mode->distance, 2.7f + 4 * kDt, 1e-5f);
  EXPECT_FLOAT_EQ(orbit->Distance, mode->distance) << "the orbit follows while the preset moves";
  EXPECT_EQ(mode->m_Index, 5);
  int frames = RunPreset();
  // 13.3 units at 4/60 a frame are 199.5 frames; the tolerance of 2 covers the frame already
  // stepped and the rounding.
  EXPECT_NEAR(frames, (16 - 2.7f) / (4 * kDt), 2);

  // The gap of 0.05 is smaller than the 0.067 of one frame, so the preset must land exactly on 2.7
  // rather than overshoot, and set the target's offset in the same step.
  mode->distance = 2.7f - 3 * kDt;  // closer than one frame's move
  mode->SetCameraMode(2);
  mode->Step(kDt);
  EXPECT_EQ(mode->m_Index, 0);
  EXPECT_FLOAT_EQ(mode->distance, 2.7f);
  EXPECT_NEAR(glm::length(target->GetTransform().LocalPosition() - mode->NormalPos), 0, 1e-6f);
}

TEST_F(CameraTest, the_gun_preset_holds_the_tilt_at_twenty_and_other_indices_do_nothing) {
  orbit->Tilt = 45;
  mode->SetCameraMode(6);
  mode->Step(kDt);
  EXPECT_FLOAT_EQ(orbit->Tilt, 20);
  // Two different values, so that a copy in either direction between mode and orbit would show.
  mode->distance = 7;
  orbit->Distance = 9;
  mode->SetCameraMode(7);
  mode->Step(kDt);
  // Index 7 stays set, since no preset runs that would bring it back to 0.
  EXPECT_EQ(mode->m_Index, 7);
  EXPECT_FLOAT_EQ(mode->distance, 7);
  EXPECT_FLOAT_EQ(orbit->Distance, 9);
}

TEST_F(CameraTest, the_distance_button_cycles_far_middle_close) {
  std::vector<int> seen;
  for (int i = 0; i < 4; ++i) {
    // No Step runs between the presses, so m_Index still holds the chosen preset and can be read
    // directly.
    mode->Add();
    seen.push_back(mode->m_Index);
    EXPECT_EQ(mode->m_CameraMode, mode->m_Index);
  }
  EXPECT_EQ(seen, (std::vector<int>{2, 3, 1, 2}));
}

// --- orbit and follow ---------------------------------------------------------------------------

TEST_F(CameraTest, placement_puts_the_camera_on_its_orbit) {
  // With smoothing and collision off, one LateStep puts the camera exactly at the wanted values.
  orbit->Smoothing = false;
  orbit->CollisionDetection = false;
  orbit->SnapTo(4, 90, 30);
  orbit->LateStep(kDt);
  // Mind the order: SnapTo takes distance, rotation, tilt, while Euler takes the tilt first and
  // the rotation second.
  eng::Quat rot = eng::math::Euler(30, 90, 0);
  Vec3 expected = target->GetTransform().Position() + rot * Vec3{0, 0, -4};
  EXPECT_NEAR(glm::length(camObj->GetTransform().Position() - expected), 0, 1e-4f);
  // The x offset is -4 times the cosine of the 30 degree tilt, about -3.46.
  EXPECT_LT(camObj->GetTransform().Position().x, -3) << "yaw 90 looks right, so the camera sits on the left";
}

TEST_F(CameraTest, wanted_values_are_clamped_and_smoothing_approaches_them) {
  orbit->CollisionDetection = false;
  orbit->Tilt = 120;
  orbit->Distance = 50;
  // Without smoothing the current distance jumps straight to the clamped 32, which is the starting
  // point for the smoothed step below.
  orbit->Smoothing = false;
  orbit->LateStep(kDt);
  EXPECT_FLOAT_EQ(orbit->Tilt, 85);
  EXPECT_FLOAT_EQ(orbit->Distance, 32);
  orbit->Smoothing = true;
  orbit->Distance = 2;
  orbit->LateStep(kDt);
  // Each step covers a share of 5 times the frame time of what is left: 30 units times 5/60 is
  // 2.5, so 32 becomes 29.5.
  EXPECT_NEAR(orbit->_currDistance, 32 + (2 - 32) * 5 * kDt, 1e-4f);
}

TEST_F(CameraTest, follow_behind_sits_behind_the_target_and_the_stick_swings_the_offset) {
  player->GetTransform().SetEulerAngles({0, 60, 0});
  orbit->Smoothing = true;
  orbit->Rotation = 5;
  orbit->ForceFollowBehind();
  EXPECT_FLOAT_EQ(orbit->Rotation, 5) << "does nothing while smoothing";

  orbit->Smoothing = false;
  orbit->ForceFollowBehind();
  // Wrapped before comparing, as the rotation may come out a full turn away from the angle meant.
  EXPECT_NEAR(Common::Global::WrapAngle(orbit->Rotation), 60, 1e-3f);
  // Current and wanted rotation are set together, so the camera does not lag behind the player's
  // turn.
  EXPECT_FLOAT_EQ(orbit->_currRotation, orbit->Rotation);

  Pad::m_RotationX = 5;
  orbit->ForceFollowBehind();
  // The stick adds twice its value per call, with no frame time involved: 5 gives 10, and 60 plus
  // 10 gives the 70 below.
  EXPECT_FLOAT_EQ(orbit->FollowRotationOffset, 10);
  EXPECT_NEAR(Common::Global::WrapAngle(orbit->Rotation), 70, 1e-3f);

  player->WeponNo = TPSPlayer::kItemGun;  // aiming on foot: the stick turns the player instead
  orbit->ForceFollowBehind();
  EXPECT_FLOAT_EQ(orbit->FollowRotationOffset, 10);
}

TEST_F(CameraTest, auto_follow_returns_the_offset_at_eighty_degrees_a_second) {
  orbit->Smoothing = false;
  orbit->FollowBehind = true;
  orbit->bAutoFollow = true;
  orbit->CollisionDetection = false;
  orbit->FollowRotationOffset = 30;
  orbit->LateStep(0.25f);
  // 80 degrees a second for 0.25 s is 20, so 30 falls to 10; the next step would pass zero and has
  // to stop there.
  EXPECT_FLOAT_EQ(orbit->FollowRotationOffset, 10);
  orbit->LateStep(0.25f);
  EXPECT_FLOAT_EQ(orbit->FollowRotationOffset, 0);
}

TEST_F(CameraTest, camera_stick_swings_the_orbit_or_turns_the_player_aiming_a_gun) {
  auto& keys = camObj->AddComponent<OrbitCamKeys>();
  keys.Target = target;
  keys._orbitCamera = orbit;
  Pad::m_RotationX = 0.5f;
  Pad::m_RotationY = -1;
  orbit->Smoothing = true;
  keys.Step(0.1f);
  EXPECT_FLOAT_EQ(orbit->Rotation, 0) << "nothing while smoothing";
  orbit->Smoothing = false;
  keys.Step(0.1f);
  // Half a push for 0.1 s gives 5 degrees, which is 100 degrees a second at full push.
  EXPECT_FLOAT_EQ(orbit->Rotation, 5);
  // The test never sets Tilt, so this figure includes the value the orbit starts with.
  EXPECT_FLOAT_EQ(orbit->Tilt, 40);
  player->WeponNo = TPSPlayer::kItemGun;
  keys.Step(0.1f);
  EXPECT_FLOAT_EQ(orbit->Rotation, 5);
  // The same 5 degrees now go to the player's yaw, while the orbit keeps the 5 it had.
  EXPECT_NEAR(player->GetTransform().EulerAngles().y, 5, 1e-3f);
}

// --- pull-in ------------------------------------------------------------------------------------

TEST_F(CameraTest, a_wall_between_target_and_camera_pulls_the_camera_in_front_of_it) {
  orbit->Smoothing = false;
  orbit->SnapTo(10, 0, 0);  // straight behind, level: the camera looks along +Z from z = -10
  orbit->LateStep(kDt);
  EXPECT_FLOAT_EQ(orbit->_currDistance, 10) << "nothing in the way, and the player's own capsule never blocks";

  auto& wall = world.CreateObject("Wall");
  wall.SetLayer(13);
  wall.GetTransform().SetPosition({0, 1.3f, -6});
  wall.AddComponent<eng::BoxCollider>().size = {10, 10, 1};  // near face at z = -5.5
  world.Step(kDt);
  // Puts the orbit back to the full 10, so the pull-in is measured from an undisturbed start.
  orbit->SnapTo(10, 0, 0);
  orbit->LateStep(kDt);
  // The sphere's centre stops one radius before the wall's face; the camera stays 0.05 nearer.
  EXPECT_NEAR(orbit->_currDistance, 5.5f - orbit->CameraRadius - OrbitCam::kWallGap, 0.02f);
  // 5.5 to the wall's face, less the sphere's radius of 0.5 and the gap of 0.05, leaves 4.95
  // behind the target.
  EXPECT_NEAR(camObj->GetTransform().Position().z, -(5.5f - 0.5f - 0.05f), 0.02f);

  // The mask has one bit per layer; bit 13 is the layer the wall was put on.
  orbit->CollisionIgnoreLayerMask = 1u << 13;
  orbit->SnapTo(10, 0, 0);
  orbit->LateStep(kDt);
  EXPECT_FLOAT_EQ(orbit->_currDistance, 10) << "ignored layers never block";
}

TEST_F(CameraTest, the_pulled_in_camera_sees_the_target_and_its_near_plane_touches_no_solid) {
  // Each case puts one solid near the target with the orbit heading through it and runs frames
  // of first and late passes: the camera must end on the target's side with its near plane clear
  // of the solid, and stay there rather than flip from frame to frame. A sweep that starts inside
  // a solid does not see it, so the solids that start close to the target matter most.
  const struct {
    const char* what;
    // The faces follow from centre and half the size: the close wall sits at z = -0.4 and is 0.2
    // thick, so its near face is 0.3 from the target, less than the camera's 0.5 radius.
    Vec3 center, size, euler;
    float lastRotation;  ///< yaw the camera was placed at the frame before
    float rotation, tilt;
    // Late passes to run before the checks; more than one shows whether the result holds from
    // frame to frame.
    int frames = 4;
  } cases[] = {
      {"a wall straight behind", {0, 1.3f, -6}, {10, 10, 1}, {0, 0, 0}, 0, 0, 0},
      // The orbit rises through a slab whose underside is 0.3 over the target.
      {"a slab just over the head", {0, 1.75f, 0}, {10, 0.3f, 10}, {0, 0, 0}, 0, 0, 30},
      // The world's stair ramp, the player standing under its foot, the camera above.
      {"the stair ramp over the head", {-0.14f, 1.9f, 1}, {14.6f, 0.3f, 3.6f}, {0, 0, -15.3f}, 270, 270, 15},
      {"a wall a hand's breadth from the target", {0, 1.3f, -0.3f - 0.1f}, {10, 10, 0.2f}, {0, 0, 0}, 0, 0, 10},
      // Only the frame of the swing: the next one would look from where this one put the camera.
      {"a wall the camera swung into since the last frame", {4, 1.3f, 0}, {1, 10, 10}, {0, 0, 0}, 0, -90, 10, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto& solid = world.CreateObject("Solid");
    solid.SetLayer(13);
    solid.GetTransform().SetPosition(c.center);
    solid.GetTransform().SetEulerAngles(c.euler);
    // A unit box scaled to size, as the world's solids are.
    solid.GetTransform().SetLocalScale(c.size);
    solid.AddComponent<eng::BoxCollider>();
    world.Step(kDt);
    orbit->Smoothing = false;
    orbit->SnapTo(10, c.lastRotation, c.tilt);
    // Collision is off for this one placement, so the camera starts at the full distance even
    // where that lies behind or inside the solid.
    orbit->CollisionDetection = false;
    orbit->Place();  // where the last frame left it
    orbit->CollisionDetection = true;
    orbit->Rotation = c.rotation;
    for (int frame = 0; frame < c.frames; ++frame) {
      // Skipped on the first round, because the Place above already stands for the end of the
      // frame before.
      if (frame > 0) orbit->OnFrame();
      orbit->LateStep(kDt);
    }

    const Vec3 eye = camObj->GetTransform().Position();
    const Vec3 from = target->GetTransform().Position();
    const float nearRadius = orbit->NearPlaneRadius();
    // A radius near zero would let the overlap check below pass without proving anything.
    ASSERT_GT(nearRadius, 0.1f);
    EXPECT_LT(orbit->_currDistance, 10);
    EXPECT_TRUE(eng::Physics::OverlapSphere(eye, nearRadius, 1u << 13).empty()) << "near plane in the solid";
    // When the camera has been pulled right onto the target there is no direction to cast a ray
    // in.
    if (glm::distance(eye, from) > 1e-3f) {
      EXPECT_FALSE(eng::Physics::Raycast(from, eye - from, glm::distance(eye, from), 1u << 13))
          << "the solid stands between target and camera";
    }
    world.Destroy(&solid);
    // Lets the destruction take effect, so this solid cannot block the camera in the next case.
    world.Step(kDt);
  }
}

TEST_F(CameraTest, auto_ignore_takes_the_targets_layer_only_while_the_mask_is_empty) {
  orbit->AutoSetIgnoreLayers = true;
  target->SetLayer(8);
  orbit->CheckBlocking();
  // The empty mask takes bit 8 from the target's layer. After that it is no longer empty, so the
  // move to layer 3 leaves it as it is.
  EXPECT_EQ(orbit->CollisionIgnoreLayerMask, 1u << 8);
  target->SetLayer(3);
  orbit->CheckBlocking();
  EXPECT_EQ(orbit->CollisionIgnoreLayerMask, 1u << 8);
}

// --- photo mode ---------------------------------------------------------------------------------

struct PhotoTest : CameraTest {
  // The window comes first, because the renderer needs its OpenGL context. If either fails,
  // s_renderer stays null and s_error keeps the reason for the skip message.
  static void SetUpTestSuite() {
    s_window = eng::GlWindow::OpenOffscreen(160, 120, s_error).release();
    if (s_window) s_renderer = eng::Renderer::Create(s_error).release();
  }
  static void TearDownTestSuite() {
    delete s_renderer;
    s_renderer = nullptr;
  }
  void SetUp() override {
    CameraTest::SetUp();
    // One folder per test and process: the suite's cases may run side by side.
    dir = std::filesystem::path(::testing::TempDir()) /
          ("kw_photo_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
           std::to_string(::getpid()));
    // Clears what an earlier run with the same name and process number may have left, so an old
    // image cannot pass for a new one.
    std::filesystem::remove_all(dir);
    eng::UserFolders::OverrideDataDir(dir);
    share = &world.CreateObject("ShareButton");
    share->SetActive(false);
    player->ShareButton = share;
  }
  void TearDown() override {
    // The hook captures this fixture, so it is removed before the fixture goes away.
    world.Automation().screenshot = nullptr;
    std::filesystem::remove_all(dir);
    CameraTest::TearDown();
  }
  // Connects the world's screenshot hook to a real render. The string the hook returns is the
  // error text, as the failing photo test shows, so the result of WritePng is passed straight on.
  void InstallCapture() {
    world.Automation().screenshot = [this](const std::string& file) {
      // OpenGL calls act on the context that is current in the thread, so the window's context has
      // to be selected before the capture.
      s_window->MakeCurrent();
      return eng::WritePng(s_renderer->Capture(world, 160, 120), file);
    };
  }
  static eng::GlWindow* s_window;
  static eng::Renderer* s_renderer;
  static std::string s_error;
  std::filesystem::path dir;
  eng::SceneObject* share = nullptr;
};
eng::GlWindow* PhotoTest::s_window = nullptr;
eng::Renderer* PhotoTest::s_renderer = nullptr;
std::string PhotoTest::s_error;

TEST_F(PhotoTest, photo_mode_drops_the_item_moves_to_the_photo_preset_and_hides_the_body) {
  player->WeponNo = 3;
  player->OnShootingMode();
  EXPECT_EQ(player->WeponNo, 0);
  EXPECT_TRUE(player->bCameraFlag);
  EXPECT_EQ(mode->m_Index, 4);
  CameraMode::LeaveShootingMode(*player);
  EXPECT_FALSE(player->bCameraFlag);
  // Leaving photo mode starts preset 2, the middle distance.
  EXPECT_EQ(mode->m_Index, 2);
  EXPECT_FALSE(share->ActiveSelf());
}

TEST_F(PhotoTest, the_photo_is_written_as_image_png_in_the_screenshot_folder_then_share_shows) {
  if (!s_renderer) GTEST_SKIP() << "no OpenGL 3.3 context in this environment: " << s_error;
  // Must come before the photo is taken, since the fixture installs no capture by itself.
  InstallCapture();
  world.Step(kDt);
  player->OnShootingMode();
  player->OnScreenShot();
  std::filesystem::path file = eng::UserFolders::ScreenshotDir() / "image.png";
  EXPECT_EQ(CameraMode::PhotoPath(), file.string());
  ASSERT_TRUE(std::filesystem::exists(file));
  std::ifstream in(file, std::ios::binary);
  char magic[8] = {};
  in.read(magic, 8);
  // A PNG file starts with a fixed signature of eight bytes, of which the second to fourth are the
  // letters PNG.
  EXPECT_EQ(std::string(magic + 1, 3), "PNG");
  EXPECT_FALSE(share->ActiveSelf());
  // Six steps are 0.1 s, still inside the wait; the twelve after them bring it to 0.3 s.
  for (int i = 0; i < 6; ++i) world.Step(kDt);
  EXPECT_FALSE(share->ActiveSelf()) << "the share button waits 0.2 s";
  for (int i = 0; i < 12; ++i) world.Step(kDt);
  EXPECT_TRUE(share->ActiveSelf());
  player->OnClickShare();
  EXPECT_FALSE(share->ActiveSelf());
}

TEST_F(PhotoTest, a_photo_that_cannot_be_taken_is_reported_and_offers_no_share) {
  // A hook that reports an error without drawing, so this test needs no OpenGL context.
  world.Automation().screenshot = [](const std::string&) { return std::string("disk full"); };
  player->OnScreenShot();
  bool reported = false;
  for (const auto& l : eng::Log::Lines()) reported |= l.text.find("disk full") != std::string::npos;
  EXPECT_TRUE(reported);
  // 30 steps are 0.5 s, longer than the 0.2 s wait, so a share button that was merely delayed
  // would have appeared by now.
  for (int i = 0; i < 30; ++i) world.Step(kDt);
  EXPECT_FALSE(share->ActiveSelf());
}

// --- vision -------------------------------------------------------------------------------------

TEST_F(CameraTest, vision_fades_in_at_three_per_second_and_out_from_where_it_got) {
  auto& effect = camObj->AddComponent<eng::SeeThroughEffect>();
  auto& vision = player->GetObject().AddComponent<PlayerVision>();
  vision.camera = camObj->GetComponent<eng::Camera>();
  vision.visionsystem = &effect;
  // Called by hand because the world is never stepped here; it has to leave the effect switched
  // off.
  vision.OnStart();
  EXPECT_FALSE(effect.Enabled());
  vision.OnVision();
  EXPECT_TRUE(effect.Enabled());
  vision.Step(0.1f);
  EXPECT_NEAR(effect.transparency, 0.3f, 1e-5f);
  vision.OffVision();  // released before full
  vision.Step(0.05f);
  // The fade out starts from the 0.3 reached, not from full: 3 a second for 0.05 s takes off 0.15.
  EXPECT_NEAR(effect.transparency, 0.15f, 1e-5f);
  EXPECT_EQ(vision.TaskIndex, 2);
  vision.Step(0.1f);
  // This step would take off 0.3 with 0.15 left, so the value stops at 0, the effect is switched
  // off and the task returns to 0.
  EXPECT_FLOAT_EQ(effect.transparency, 0);
  EXPECT_FALSE(effect.Enabled());
  EXPECT_EQ(vision.TaskIndex, 0);
  vision.OnVision();
  // Ten steps of 0.1 s would add up to 3 without the limit.
  for (int i = 0; i < 10; ++i) vision.Step(0.1f);
  EXPECT_FLOAT_EQ(effect.transparency, 1) << "full strength is the limit";
}

// --- aim and head look --------------------------------------------------------------------------

TEST_F(CameraTest, look_girl_turns_to_the_student_nearest_the_aim_line_ahead) {
  auto& aimer = world.CreateObject("Aimer");
  auto& look = aimer.AddComponent<LookEnemy>();
  // The length of the aim line; pos2 is its far end, hence the 50 checked below.
  look.size = 50;
  auto place = [this](const char* name, Vec3 p) {
    auto& o = world.CreateObject(name);
    o.SetTag("Enemy");
    o.GetTransform().SetPosition(p);
    return &o;
  };
  // This one and TooFar lie straight on the line, so they would win on sideways distance alone;
  // one is ruled out by being behind, the other by standing at 80 with a line of 50.
  place("Behind", {0, 1, -3});              // on the line but behind
  place("Wide", {6, 1, 10});                // ahead, far from the line
  auto* near = place("Near", {-2, 1, 20});  // ahead, nearest the line
  place("TooFar", {0, 1, 80});              // beyond the line's length
  look.LookGirl();
  EXPECT_EQ(look.TargetObj.Get(), near);
  EXPECT_NEAR(look.pos2.z, 50, 1e-4f);
  float yaw = aimer.GetTransform().EulerAngles().y;
  // The angle is about -5.7 degrees. Euler angles may report it as about 354.3, so it is wrapped
  // before the comparison.
  EXPECT_NEAR(Common::Global::WrapAngle(yaw), std::atan2(-2.0f, 20.0f) * eng::math::Rad2Deg, 0.1f);
  // The line runs along z, so z plays no part and the distance is that of a 3-4-5 triangle.
  EXPECT_NEAR(LookEnemy::Distance_DotAndLine({3, 4, 0}, {0, 0, 0}, {0, 0, 1}), 5, 1e-5f);
}

TEST_F(CameraTest, head_look_blends_its_weight_over_the_given_time_and_ends) {
  auto& npc = world.CreateObject("Npc");
  npc.AddComponent<eng::Animator>();
  auto& look = npc.AddComponent<SmoothLookAnim>();
  // The component makes its own eyeFocus object as a child of the character; the test never
  // assigns one.
  ASSERT_TRUE(look.eyeFocus);
  EXPECT_EQ(look.eyeFocus.Get()->GetTransform().Parent(), &npc.GetTransform());
  look.Look(target, 0.5f);
  EXPECT_TRUE(look.Looking);
  for (int i = 0; i < 15; ++i) world.Step(kDt);
  // 15 frames are 0.25 s, half of the 0.5 s blend. The tolerance of 0.05 allows for a frame more
  // or less.
  EXPECT_NEAR(look.currentWeight, 0.5f, 0.05f);
  for (int i = 0; i < 30; ++i) world.Step(kDt);
  EXPECT_FLOAT_EQ(look.currentWeight, 1);
  look.EndLook(0);  // no time: ends at the next frame
  // Ending with no time still leaves the look active until the world steps; the weight, the flag
  // and the target are cleared there, not in the call.
  EXPECT_TRUE(look.Looking);
  world.Step(kDt);
  world.Step(kDt);
  EXPECT_FLOAT_EQ(look.currentWeight, 0);
  EXPECT_FALSE(look.Looking);
  EXPECT_FALSE(look.target);
}

}  // namespace
