// The follow camera and the input hub in the generated "world" scene: the camera sits behind the
// player, keys reach the hub and walk the player with the camera following, the distance button
// and photo mode move the camera.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/SceneFiles.h"
#include "engine/input/Input.h"
#include "game/player/CameraMode.h"
#include "game/player/OrbitCam.h"
#include "game/player/OrbitCamMouse.h"
#include "game/player/Pad.h"
#include "game/player/TPSPlayer.h"
#include "game/save/SaveData.h"
#include "game/save/SaveManager.h"

namespace {

// Plays the complete "world" scene at 60 frames a second with scripted keys, buttons and wheel
// notches, and measures where the camera ends up. SetUp clears the static input and settings
// before the scene loads, looks up the player and the camera's components, and runs 30 frames so
// that the camera has settled before the first measurement. Distances run from the camera to its
// target object, which is why photo mode can bring them to zero. TearDown clears the statics again
// for the next test.
struct WorldCameraTest : ::testing::Test {
  eng::World world;
  TPSPlayer* player = nullptr;
  OrbitCam* orbit = nullptr;
  CameraMode* mode = nullptr;
  void SetUp() override {
    eng::Log::SetEcho(false);
    eng::Input::Reset();
    SaveData::ResetToDefaults();
    eng::SceneFiles::Install(world);
    std::string err;
    ASSERT_TRUE(world.LoadScene("world", &err)) << err;
    eng::SceneObject* p = world.Find("Player");
    eng::SceneObject* cam = world.Find("Main Camera");
    ASSERT_TRUE(p && cam);
    player = p->GetComponent<TPSPlayer>();
    orbit = cam->GetComponent<OrbitCam>();
    mode = cam->GetComponent<CameraMode>();
    ASSERT_TRUE(player && orbit && mode);
    Frames(30);
  }
  void TearDown() override {
    eng::Input::Reset();
    SaveManager::m_data.reset();
    SaveData::ResetToDefaults();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      // Input is begun before the world steps, so what a test set between frames is there for the
      // next step to read.
      eng::Input::BeginFrame();
      world.Step(1.0 / 60);
    }
  }
  float CameraDistance() const {
    return glm::length(orbit->GetTransform().Position() - orbit->Target.Get()->GetTransform().Position());
  }
};

TEST_F(WorldCameraTest, the_camera_sits_behind_the_player_and_follows_the_keyboard_walk) {
  EXPECT_EQ(player->m_OrbitCom.Get(), orbit);
  EXPECT_EQ(player->m_CameraMode.Get(), mode);
  EXPECT_NEAR(CameraDistance(), 2.7f, 0.01f);
  eng::Vec3 toTarget = orbit->Target.Get()->GetTransform().Position() - orbit->GetTransform().Position();
  EXPECT_GT(glm::dot(glm::normalize(toTarget), orbit->GetTransform().Forward()), 0.999f) << "looks at the player";
  EXPECT_LT(orbit->GetTransform().Position().z, player->GetTransform().Position().z) << "behind, facing +Z";

  const float z0 = player->GetTransform().Position().z;
  eng::Input::SetKey("W", true);
  Frames(60);
  EXPECT_FLOAT_EQ(Pad::m_InputY, 0.5f) << "a key walks at half deflection";
  EXPECT_TRUE(player->IsGamePad);
  EXPECT_GT(player->GetTransform().Position().z, z0 + 0.5f);
  EXPECT_NEAR(CameraDistance(), 2.7f, 0.05f) << "the camera keeps its distance";
  eng::Input::SetKey("W", false);
  Frames(3);
  EXPECT_FLOAT_EQ(Pad::m_InputY, 0);
}

TEST_F(WorldCameraTest, the_distance_button_and_photo_mode_move_the_camera) {
  mode->Add();  // 1 -> 2: the middle distance it already has
  mode->Add();  // 2 -> 3: close
  Frames(60);
  // The index has already come round to 0 although the camera now stands at the close distance of
  // 1.0.
  EXPECT_EQ(mode->m_Index, 0);
  EXPECT_NEAR(CameraDistance(), 1.0f, 0.01f);

  player->OnShootingMode();
  Frames(60);
  EXPECT_TRUE(player->bCameraFlag);
  EXPECT_NEAR(CameraDistance(), 0, 0.01f) << "photo mode holds the camera at the head";
  EXPECT_NEAR(orbit->Target.Get()->GetTransform().LocalPosition().y, 1.5f, 1e-4f);

  // The button name carries a platform prefix. It is held for one frame and released, so it acts
  // as a single press.
  eng::Input::SetButton(eng::Input::PlatformPrefix() + "B", true);
  Frames(1);
  eng::Input::SetButton(eng::Input::PlatformPrefix() + "B", false);
  Frames(90);
  EXPECT_FALSE(player->bCameraFlag) << "B leaves photo mode";
  // Leaving photo mode brings back 2.7, not the 1.0 that was in use before it.
  EXPECT_NEAR(CameraDistance(), 2.7f, 0.01f);
}

TEST_F(WorldCameraTest, the_wheel_zooms_a_unit_a_notch_within_the_distance_clamp) {
  auto wheel = [&](float notches) {
    eng::Input::AddMouseScroll({0, notches});
    // The first frame takes in the notches. The two seconds after it let the camera travel to its
    // new distance before it is measured.
    Frames(1);
    Frames(120);
  };
  // From the starting 2.7, three notches out give 5.7, and two back in give 3.7.
  wheel(-3);  // towards the player: out
  EXPECT_NEAR(orbit->Distance, 5.7f, 1e-4f);
  EXPECT_NEAR(CameraDistance(), 5.7f, 0.05f);
  wheel(2);
  EXPECT_NEAR(orbit->Distance, 3.7f, 1e-4f);
  wheel(-100);
  EXPECT_FLOAT_EQ(orbit->Distance, orbit->MaxDistance);
  wheel(100);
  EXPECT_FLOAT_EQ(orbit->Distance, orbit->MinDistance);
  auto* mouse = orbit->GetObject().GetComponent<OrbitCamMouse>();
  ASSERT_TRUE(mouse);
  mouse->AllowZoom = false;
  // Turned outwards on purpose: at the minimum an inward turn would change nothing even with zoom
  // allowed.
  wheel(-3);
  EXPECT_FLOAT_EQ(orbit->Distance, orbit->MinDistance) << "zoom switched off";
}

}  // namespace
