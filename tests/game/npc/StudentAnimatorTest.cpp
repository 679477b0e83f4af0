// The NPCs' animator controller as the students use it: every photo pose number plays its own
// pose and holds it, every answer number its own state, and every event the clips fire is an
// operation of the student's item holder and of the student it passes it on to.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/HumanoidRig.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/SceneFiles.h"
#include "game/npc/GirlAI.h"
#include "game/npc/StudentWeapon.h"

namespace {

struct StudentAnimatorTest : ::testing::Test {
  eng::World world;
  eng::Animator* anim = nullptr;
  void SetUp() override {
    eng::Log::SetEcho(false);
    eng::SceneFiles::Install(world);
    eng::SceneObject& model = world.CreateObject("Model");
    eng::HumanoidRig::Build(model);
    anim = &model.AddComponent<eng::Animator>();
    ASSERT_TRUE(anim->SetController("npc"));
  }
  void Seconds(float s) {
    for (int i = 0; i < static_cast<int>(s * 60); ++i) world.Step(1.0 / 60);
  }
};

TEST_F(StudentAnimatorTest, each_camera_number_plays_its_own_photo_pose_for_twelve_seconds) {
  for (int no = 0; no < GirlAI::kCameraPoses; ++no) {
    SCOPED_TRACE(no);
    anim->SetInteger("CameraNo", no);
    anim->SetTrigger("CameraTrigger");
    Seconds(0.5f);
    EXPECT_TRUE(anim->GetCurrentStateInfo(0).IsName("CameraPose" + std::to_string(no)));
    Seconds(11);
    EXPECT_TRUE(anim->GetCurrentStateInfo(0).IsName("CameraPose" + std::to_string(no))) << "held for the photo";
    Seconds(1.5f);
    EXPECT_TRUE(anim->GetCurrentStateInfo(0).IsName("idle")) << "and back after it";
  }
}

TEST_F(StudentAnimatorTest, each_answer_number_plays_its_own_state) {
  const char* states[] = {"Ohayou", "ByeByeLover", "FollowMe", "Kiss", "ByeBye", "GotGift"};
  for (int no = 0; no < 6; ++no) {
    SCOPED_TRACE(no);
    anim->SetInteger("AisatsuNo", no);
    anim->SetTrigger("AisatsuTrigger");
    Seconds(0.3f);
    EXPECT_TRUE(anim->GetCurrentStateInfo(0).IsName(states[no]));
    Seconds(4);
  }
}

TEST_F(StudentAnimatorTest, every_event_of_the_clips_is_an_operation_of_the_item_holder) {
  eng::SceneObject& o = world.CreateObject("Holder");
  const eng::TypeInfo& holder = o.AddComponent<StudentWeapon>().GetType();
  std::set<std::string> events;
  ASSERT_NE(anim->Controller(), nullptr);
  for (const auto& layer : anim->Controller()->layers) {
    for (const auto& state : layer.states) {
      for (const auto& e : state.events) events.insert(e.function);
    }
  }
  EXPECT_FALSE(events.empty());
  const eng::TypeInfo& student = o.AddComponent<GirlAI>().GetType();
  for (const std::string& e : events) {
    EXPECT_NE(holder.FindOperation(e), nullptr) << e;
    EXPECT_NE(student.FindOperation(e), nullptr) << e << " reaches the student";
  }
}

}  // namespace
