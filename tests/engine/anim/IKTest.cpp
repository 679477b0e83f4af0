// Two-bone IK on the humanoid rig, the IK callback, and look-at.
#include <cmath>

#include "AnimTestUtil.h"
#include "engine/anim/HumanoidRig.h"
#include "engine/anim/IK.h"

using namespace eng;

namespace {

// Sets the right hand's goal from the IK callback, as game components do.
Vec3 g_handGoal{0, 0, 0};
// The animator finds the method through its registered name, OnAnimatorIK, not its C++ name. The
// goal comes from a global so a test can move it between frames, and the counter shows how often
// the callback ran.
class HandReacher : public Component {
  KW_COMPONENT(HandReacher, Component)
 public:
  int calls = 0;
  void OnIK(int layer) {
    ++calls;
    auto* a = GetObject().GetComponent<Animator>();
    a->SetIKPosition(AvatarIKGoal::RightHand, g_handGoal);
    // Weight is given on layer 0 only; a call for another layer would set it back to 0.
    a->SetIKPositionWeight(AvatarIKGoal::RightHand, layer == 0 ? 1.0f : 0.0f);
  }
};
KW_REGISTER_COMPONENT(HandReacher, "AnimTestHandReacher") { t.Operation("OnAnimatorIK", &HandReacher::OnIK); }

// A body whose controller has one state with no motion, so the bones stay in the rest pose and any
// movement comes from IK. The test framework builds a new fixture for each test, so goals and
// weights never carry over. The world owns the object and animator; the pointers only borrow them.
struct IKTest : ::testing::Test {
  void SetUp() override {
    Log::SetEcho(false);
    obj = &world.CreateObject("body");
    HumanoidRig::Build(*obj);
    anim = &obj->AddComponent<Animator>();
    anim->SetController(animtest::MakeController(R"({"layers": [{"states": [{"name": "none"}]}]})"));
  }
  // World-space position, matching the space of the IK goals. The bone must exist, as the result
  // is dereferenced unchecked.
  Vec3 Pos(const char* bone) { return anim->GetBone(bone)->Position(); }
  World world;
  SceneObject* obj = nullptr;
  Animator* anim = nullptr;
};

const char* EndBone(AvatarIKGoal g) {
  switch (g) {
    case AvatarIKGoal::LeftFoot:
      return "LeftFoot";
    case AvatarIKGoal::RightFoot:
      return "RightFoot";
    case AvatarIKGoal::LeftHand:
      return "LeftHand";
    case AvatarIKGoal::RightHand:
      return "RightHand";
  }
  return "";
}

}  // namespace

TEST_F(IKTest, each_limb_reaches_a_reachable_target_within_a_centimetre) {
  // Targets are in the body's own space and within reach: the second is 0.45 m straight ahead of
  // the shoulder, close to the arm's 0.5 m, while the fourth is only about 0.12 m away and folds
  // the arm tightly.
  struct Case {
    AvatarIKGoal goal;
    Vec3 target;
  };
  // Shoulders at (+-0.17, 1.30, 0) with 0.5 m arms; hips at (+-0.09, 0.87, 0) with 0.8 m legs.
  const Case cases[] = {
      {AvatarIKGoal::RightHand, {0.3f, 1.1f, 0.3f}},   {AvatarIKGoal::RightHand, {0.17f, 1.3f, 0.45f}},
      {AvatarIKGoal::RightHand, {0.6f, 1.3f, 0.1f}},   {AvatarIKGoal::RightHand, {0.2f, 1.25f, 0.1f}},
      {AvatarIKGoal::RightHand, {0.17f, 1.7f, 0.2f}},  {AvatarIKGoal::LeftHand, {-0.3f, 1.1f, 0.3f}},
      {AvatarIKGoal::LeftHand, {0.1f, 1.2f, 0.3f}},    {AvatarIKGoal::LeftFoot, {-0.09f, 0.3f, 0.3f}},
      {AvatarIKGoal::LeftFoot, {-0.25f, 0.2f, -0.1f}}, {AvatarIKGoal::RightFoot, {0.09f, 0.5f, 0.25f}},
  };
  obj->GetTransform().SetPosition({3, 0, -2});
  obj->GetTransform().SetEulerAngles({0, 70, 0});  // the solve works in world space, whatever the facing
  for (const Case& c : cases) {
    const Vec3 target = obj->GetTransform().TransformPoint(c.target);
    SCOPED_TRACE(testing::Message() << EndBone(c.goal) << " to " << c.target.x << "," << c.target.y << ","
                                    << c.target.z);
    // Weights persist between steps, so the previous case's limb would still be pulled to its old
    // target. The cast relies on the goals being numbered 0 to 3.
    for (int g = 0; g < 4; ++g) anim->SetIKPositionWeight(static_cast<AvatarIKGoal>(g), 0);
    anim->SetIKPosition(c.goal, target);
    anim->SetIKPositionWeight(c.goal, 1);
    anim->Step(1.0f / 60);
    EXPECT_LT(glm::length(Pos(EndBone(c.goal)) - target), 0.01f);
  }
}

TEST_F(IKTest, knees_bend_forward_and_elbows_back) {
  anim->SetIKPosition(AvatarIKGoal::RightFoot, {0.09f, 0.4f, 0.1f});
  anim->SetIKPositionWeight(AvatarIKGoal::RightFoot, 1);
  anim->SetIKPosition(AvatarIKGoal::LeftHand, {-0.17f, 1.2f, 0.2f});
  anim->SetIKPositionWeight(AvatarIKGoal::LeftHand, 1);
  // One step solves both limbs. The hip is about 0.48 m from its target with a 0.8 m leg, and the
  // shoulder about 0.22 m with a 0.5 m arm, so both middle joints must bend clearly.
  anim->Step(0.01f);
  // Where the middle joint sits off the line from the limb's root to its end.
  auto bend = [&](const char* root, const char* mid, const char* end) {
    const Vec3 line = glm::normalize(Pos(end) - Pos(root));
    const Vec3 off = Pos(mid) - Pos(root);
    // Removing the part along the line leaves the perpendicular offset, which is zero for a
    // straight limb. The body is unrotated here, so world +z is its forward.
    return off - line * glm::dot(off, line);
  };
  const Vec3 knee = bend("RightUpperLeg", "RightLowerLeg", "RightFoot");
  EXPECT_GT(knee.z, 0.1f) << "the knee points forward";
  const Vec3 elbow = bend("LeftUpperArm", "LeftLowerArm", "LeftHand");
  EXPECT_LT(elbow.z, -0.05f) << "the elbow points back";
  EXPECT_LT(elbow.y, -0.05f) << "and down";
}

TEST_F(IKTest, weights_blend_from_the_pose_and_zero_leaves_it) {
  const Vec3 rest = Pos("RightHand");
  const Vec3 target{0.17f, 1.1f, 0.3f};
  anim->SetIKPosition(AvatarIKGoal::RightHand, target);
  anim->SetIKPositionWeight(AvatarIKGoal::RightHand, 0);
  anim->Step(0.01f);
  EXPECT_LT(glm::length(Pos("RightHand") - rest), 1e-5f);
  anim->SetIKPositionWeight(AvatarIKGoal::RightHand, 0.5f);
  anim->Step(0.01f);
  // At weight 0.5 the hand should be at the midpoint of its rest position and the target.
  EXPECT_LT(glm::length(Pos("RightHand") - (rest + target) * 0.5f), 0.01f);
  // Switching IK off brings the animated pose back; nothing is left over from the last solve.
  anim->SetIKPositionWeight(AvatarIKGoal::RightHand, 0);
  anim->Step(0.01f);
  EXPECT_LT(glm::length(Pos("RightHand") - rest), 1e-4f);
  anim->SetIKPositionWeight(AvatarIKGoal::RightHand, 7);
  EXPECT_FLOAT_EQ(anim->GetIKPositionWeight(AvatarIKGoal::RightHand), 1) << "weights are clamped to 0..1";
}

TEST_F(IKTest, a_target_out_of_reach_stretches_the_limb_towards_it) {
  const Vec3 shoulder = Pos("RightUpperArm");
  const Vec3 target = shoulder + Vec3{0, 0, 3};
  anim->SetIKPosition(AvatarIKGoal::RightHand, target);
  anim->SetIKPositionWeight(AvatarIKGoal::RightHand, 1);
  anim->Step(0.01f);
  const Vec3 hand = Pos("RightHand");
  // The target is 3 m away, so the hand stops at the full 0.5 m arm length; the angle check then
  // confirms that the arm points at it.
  EXPECT_NEAR(glm::length(hand - shoulder), 0.5f, 0.002f);
  EXPECT_LT(math::Angle(hand - shoulder, target - shoulder), 1.0f);
}

TEST_F(IKTest, rotation_goal_turns_the_hand_and_a_target_object_is_followed) {
  const Quat want = math::Euler(-90, 0, -90);
  anim->SetIKRotation(AvatarIKGoal::RightHand, want);
  // Rotation has its own weight. The position weight is still 0, so the hand turns without being
  // pulled anywhere.
  anim->SetIKRotationWeight(AvatarIKGoal::RightHand, 1);
  anim->Step(0.01f);
  EXPECT_LT(math::Angle(anim->GetBone("RightHand")->Rotation(), want), 0.1f);

  SceneObject& pedal = world.CreateObject("Pedal");
  pedal.GetTransform().SetPosition({-0.1f, 0.35f, 0.2f});
  anim->SetIKTarget(AvatarIKGoal::LeftFoot, &pedal);
  anim->SetIKPositionWeight(AvatarIKGoal::LeftFoot, 1);
  anim->Step(0.01f);
  EXPECT_LT(glm::length(Pos("LeftFoot") - pedal.GetTransform().Position()), 0.01f);
  pedal.GetTransform().SetPosition({-0.1f, 0.45f, 0.1f});
  // The pedal moved but SetIKTarget was not called again, so this passes only if the object's
  // position is read on every step.
  anim->Step(0.01f);
  EXPECT_LT(glm::length(Pos("LeftFoot") - pedal.GetTransform().Position()), 0.01f);
  EXPECT_EQ(anim->GetIKTarget(AvatarIKGoal::LeftFoot), &pedal);
  world.DestroyImmediate(&pedal);
  EXPECT_EQ(anim->GetIKTarget(AvatarIKGoal::LeftFoot), nullptr);
  anim->Step(0.01f);  // a destroyed target leaves the last goal, no crash
}

TEST_F(IKTest, goals_set_in_the_ik_callback_are_solved_the_same_frame) {
  auto& reacher = obj->AddComponent<HandReacher>();
  g_handGoal = {0.25f, 1.15f, 0.35f};
  // Goes through the world rather than the animator's own Step, so the callback runs as part of a
  // normal frame. One layer and one step give exactly one call.
  world.Step(1.0 / 60);
  EXPECT_EQ(reacher.calls, 1);
  EXPECT_LT(glm::length(Pos("RightHand") - g_handGoal), 0.01f);
  g_handGoal = {0.1f, 1.3f, 0.3f};
  // The new goal is about 0.22 m from the old one, so a solve that lagged a frame behind would
  // miss the 0.01 m tolerance.
  world.Step(1.0 / 60);
  EXPECT_LT(glm::length(Pos("RightHand") - g_handGoal), 0.01f);
}

TEST_F(IKTest, look_at_turns_the_head_within_its_clamp) {
  auto headAngleTo = [&](const Vec3& p) {
    Transform* head = anim->GetBone("Head");
    return math::Angle(head->Rotation() * math::Forward, p - head->Position());
  };
  const Vec3 right{1, 1.4f, 1};  // 45 degrees to the right
  anim->Step(0.01f);
  // Checks the starting angle first, since the later expectations of 45 and 22.5 degrees are
  // measured from it.
  ASSERT_NEAR(headAngleTo(right), 45, 1);
  anim->SetLookAtPosition(right);
  anim->SetLookAtWeight(0);
  anim->Step(0.01f);
  EXPECT_NEAR(headAngleTo(right), 45, 1) << "weight 0 does nothing";
  // The arguments are overall weight, body, head, eyes and clamp. Here the head does all the
  // turning, with no clamp.
  anim->SetLookAtWeight(1, 0, 1, 0, 0);
  anim->Step(0.01f);
  EXPECT_LT(headAngleTo(right), 1.0f);
  EXPECT_GT(math::SignedAngle(math::Forward, anim->GetBone("Head")->Rotation() * math::Forward, math::Up), 30.0f)
      << "the head turned right (+yaw)";
  // Half the head weight: about half the turn.
  anim->SetLookAtWeight(1, 0, 0.5f, 0, 0);
  anim->Step(0.01f);
  // Half of the 45 degree turn leaves about 22.5 degrees still to go.
  EXPECT_NEAR(headAngleTo(right), 22.5f, 3);
  // Behind the back with clamp 0.5: at most 90 degrees from the body's forward.
  const Vec3 behind{0.2f, 1.4f, -1};
  anim->SetLookAtPosition(behind);
  // The target is about 169 degrees from forward. A clamp of 0.5 allows half of the 180 degree
  // range, so the head stops at 90; a clamp of 1 allows none of it.
  anim->SetLookAtWeight(1, 0, 1, 0, 0.5f);
  anim->Step(0.01f);
  const float turned = math::Angle(anim->GetBone("Head")->Rotation() * math::Forward, math::Forward);
  EXPECT_NEAR(turned, 90, 1);
  anim->SetLookAtWeight(1, 0, 1, 0, 1);
  anim->Step(0.01f);
  EXPECT_LT(math::Angle(anim->GetBone("Head")->Rotation() * math::Forward, math::Forward), 0.5f)
      << "fully clamped means no turn";
}

TEST_F(IKTest, look_at_body_weight_turns_the_chest_and_eye_weight_the_eyes) {
  const Vec3 target{1.5f, 1.4f, 1};
  anim->SetLookAtPosition(target);
  // The target is about 56 degrees to the right. The chest takes a share, and the eyes are checked
  // in world space, so their direction includes the chest and head turns beneath them.
  anim->SetLookAtWeight(1, 0.6f, 1, 1, 0);
  anim->Step(0.01f);
  const float chest = math::Angle(anim->GetBone("Chest")->Rotation() * math::Forward, math::Forward);
  EXPECT_GT(chest, 10);
  Transform* eye = anim->GetBone("LeftEye");
  EXPECT_LT(math::Angle(eye->Rotation() * math::Forward, target - eye->Position()), 1.0f);
  anim->SetLookAtWeight(1, 0, 1, 0, 0);
  anim->Step(0.01f);
  EXPECT_LT(math::Angle(anim->GetBone("Chest")->Rotation() * math::Forward, math::Forward), 0.01f)
      << "without body weight the chest stays in its pose";
}

TEST(IKMathTest, from_to_handles_opposite_and_zero_directions) {
  const Vec3 dirs[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {-1, 0, 0}, {0.3f, -0.8f, 0.2f}};
  for (const Vec3& a : dirs) {
    for (const Vec3& b : dirs) {
      // The last direction is not unit length, so both sides are normalized before comparing. The
      // pairs also include equal directions and the opposite pair +x and -x.
      const Vec3 got = ik::FromTo(a, b) * glm::normalize(a);
      EXPECT_LT(glm::length(got - glm::normalize(b)), 1e-4f);
    }
    // Opposite directions have a zero cross product and so no unique rotation axis. Any half turn
    // that maps the direction onto its negative passes, making the sum zero.
    EXPECT_LT(glm::length(ik::FromTo(a, -a) * glm::normalize(a) + glm::normalize(a)), 1e-4f);
  }
  // A zero vector has no direction to turn from; the result must be the identity, not NaN from
  // normalizing it.
  EXPECT_LT(math::Angle(ik::FromTo({0, 0, 0}, {1, 0, 0}), math::Identity), 1e-3f);
}
