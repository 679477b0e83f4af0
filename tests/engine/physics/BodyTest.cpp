// Rigid bodies: resting, forces, kinematic switching, transform sync, constraints and contacts.
#include "PhysicsFixture.h"

using namespace eng;
using physics_test::PhysicsFixture;

namespace {

// Steps a small physics world and checks what rigid bodies do through their transforms, their
// velocities, ray casts and collision events. A test creates colliders and bodies, changes a
// setting or applies a force, advances some fixed steps of 0.02 s and reads the result, since most
// changes take effect in the next step. ContactLog components write the events of all their
// objects to this one shared list, which SetUp empties before each test.
std::vector<std::string> g_log;

class ContactLog : public Component {
  KW_COMPONENT(ContactLog, Component)
 public:
  // Lines read "<own name> enter <other name>", as in "Ball enter Floor", so the two sides of one
  // contact can be told apart. The other object may be null and is then written as "?".
  void OnCollisionEnter(const Collision& c) override {
    g_log.push_back(GetObject().Name() + " enter " + (c.object ? c.object->Name() : "?"));
    last = c;
  }
  void OnCollisionExit(const Collision& c) override {
    g_log.push_back(GetObject().Name() + " exit " + (c.object ? c.object->Name() : "?"));
  }
  Collision last;
};
KW_REGISTER_COMPONENT(ContactLog, "TestContactLog") {}

struct BodyTest : PhysicsFixture {
  void SetUp() override {
    PhysicsFixture::SetUp();
    g_log.clear();
  }
};

TEST_F(BodyTest, a_capsule_comes_to_rest_standing_on_a_box_floor) {
  Floor();
  auto& p = world.CreateObject("Capsule");
  p.GetTransform().SetPosition({1, 3, 2});
  auto& cap = p.AddComponent<CapsuleCollider>();
  cap.height = 1.6f;
  cap.radius = 0.3f;
  cap.center = {0, 0.8f, 0};  // pivot at the feet, as the player's
  auto& rb = Body(p, 60);
  rb.freezeRotation = true;
  Steps(150);
  Vec3 pos = p.GetTransform().Position();
  EXPECT_NEAR(pos.y, 0, 0.03) << "the feet rest on the floor's top";
  EXPECT_NEAR(pos.x, 1, 1e-3);
  EXPECT_NEAR(pos.z, 2, 1e-3);
  EXPECT_LT(glm::length(rb.Velocity()), 0.05f);
  EXPECT_LT(math::Angle(p.GetTransform().Rotation(), math::Identity), 0.1f) << "rotation is frozen";
  // A ground probe like the player's: from 1.1 above the feet, 1.2 down. It starts inside the
  // body's own capsule, which a ray does not hit from inside, and finds the floor.
  RaycastHit hit;
  // The ray ends 0.1 m below the feet, so a body at rest finds the floor at 1.1 m with a little to
  // spare.
  ASSERT_TRUE(Physics::Raycast(pos + Vec3{0, 1.1f, 0}, math::Down, hit, 1.2f, AllLayers));
  EXPECT_TRUE(hit.Object()->CompareTag("Ground"));
  EXPECT_NEAR(hit.point.y, 0, 1e-3);
  // The same ray, limited to layer 5, must pass the floor by, which shows that the mask is
  // applied.
  EXPECT_FALSE(Physics::Raycast(pos + Vec3{0, 1.1f, 0}, math::Down, 1.2f, LayerBit(5)));
}

TEST_F(BodyTest, a_capsule_posture_change_resizes_the_body) {
  Floor();
  auto& p = world.CreateObject("Capsule");
  auto& cap = p.AddComponent<CapsuleCollider>();
  cap.height = 1.6f;
  cap.center = {0, 0.8f, 0};
  cap.radius = 0.3f;
  Body(p, 60).isKinematic = true;
  // No step has run yet, so the query itself has to see the collider just added. At height 1.5 the
  // ray passes just under the top of the standing capsule at 1.6; crouched, the top is at 1.0,
  // which is why the last ray goes at 0.9.
  EXPECT_TRUE(Physics::Raycast({0, 1.5f, -3}, {0, 0, 1}, 10));
  cap.height = 1.0f;  // crouching
  cap.center = {0, 0.5f, 0};
  Steps(1);
  EXPECT_FALSE(Physics::Raycast({0, 1.5f, -3}, {0, 0, 1}, 10)) << "the crouched capsule is lower";
  EXPECT_TRUE(Physics::Raycast({0, 0.9f, -3}, {0, 0, 1}, 10));
}

TEST_F(BodyTest, turning_and_walking_keep_the_shapes_and_only_a_new_scale_rebuilds_one) {
  // A student's kinematic capsule walks and turns a little every step, a dynamic ball rolls; the
  // scale read back from their turning transforms wobbles in the last bits.
  Floor();
  auto& walker = world.CreateObject("Walker");
  auto& cap = walker.AddComponent<CapsuleCollider>();
  cap.center = {0, 0.85f, 0};
  cap.height = 1.7f;
  cap.radius = 0.3f;
  Body(walker).isKinematic = true;
  auto& ball = Sphere("Ball", {3, 0.5f, 0}, 0.5f);
  Body(ball).SetAngularVelocity({0, 0, -4});
  Steps(1);
  PhysicsSystem& physics = PhysicsSystem::Get(world);
  // Read after the first step, so that building the shapes for the first time is not counted.
  const long built = physics.ShapeBuildCount();
  for (int i = 0; i < 200; ++i) {
    walker.GetTransform().SetPositionAndRotation({0.01f * i, 0, 0}, math::Euler(0, 7.3f * i, 0));
    Steps(1);
  }
  EXPECT_EQ(physics.ShapeBuildCount(), built) << "moving and turning rebuilt a shape";
  // The spin about -Z carries the ball towards +X. This proves that it really moved and turned
  // while the count stood still.
  EXPECT_GT(ball.GetTransform().Position().x, 4) << "the ball rolled";
  // A real change of scale does rebuild, and the ray sees the bigger capsule.
  walker.GetTransform().SetLocalScale({2, 2, 2});
  Steps(1);
  // Exactly one more: the ball's shape must not be rebuilt along with the walker's.
  EXPECT_EQ(physics.ShapeBuildCount(), built + 1);
  // The walker ended at x = 1.99. At double scale its capsule reaches 3.4 m, so a ray at 3 m hits
  // it; before, the top was at 1.7 m.
  EXPECT_TRUE(Physics::Raycast({2, 3.0f, -5}, {0, 0, 1}, 10));
}

TEST_F(BodyTest, force_modes_differ_in_how_they_use_mass_and_time) {
  Physics::SetGravity({0, 0, 0});
  struct Case {
    ForceMode mode;
    float expectedSpeed;  // after one step, pushing 10 units along +X on a 2 kg body
  };
  // VelocityChange ignores both mass and time, giving 10. Impulse divides by the mass: 10 / 2 = 5.
  // Acceleration is multiplied by the step: 10 * 0.02 = 0.2. Force does both: 10 / 2 * 0.02 = 0.1.
  const Case cases[] = {
      {ForceMode::VelocityChange, 10},
      {ForceMode::Impulse, 5},
      {ForceMode::Acceleration, 10 * 0.02f},
      {ForceMode::Force, 5 * 0.02f},
  };
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    // The balls are placed 5 m apart so that the ones already moving do not disturb the next case.
    auto& o = Sphere("Ball" + std::to_string(i), {i * 5.0f, 0, 0}, 0.5f);
    ++i;
    auto& rb = Body(o, 2);
    rb.angularDrag = 0;
    Steps(1);  // the body exists and has settled its settings
    rb.AddForce({10, 0, 0}, c.mode);
    Steps(1);
    EXPECT_NEAR(rb.Velocity().x, c.expectedSpeed, 1e-3);
    Steps(1);
    EXPECT_NEAR(rb.Velocity().x, c.expectedSpeed, 1e-3) << "forces last one step only";
  }
}

TEST_F(BodyTest, velocity_set_by_code_moves_the_transform_and_drag_slows_it) {
  Physics::SetGravity({0, 0, 0});
  auto& o = Sphere("Ball", {0, 0, 0}, 0.5f);
  auto& rb = Body(o);
  rb.SetVelocity({0, 0, 3});
  // Fifty steps are one second, so 3 m/s carries the ball 3 m, as long as a body has next to no
  // drag by default.
  Steps(50);
  EXPECT_NEAR(o.GetTransform().Position().z, 3, 1e-2);
  rb.drag = 1;
  Steps(50);  // v /= 1 + 0.02 each step
  EXPECT_NEAR(rb.Velocity().z, 3 / std::pow(1.02f, 50.0f), 1e-2);
}

TEST_F(BodyTest, kinematic_bodies_follow_their_transform_and_switching_works_both_ways) {
  Floor();
  auto& o = Box("Crate", {0, 3, 0}, {1, 1, 1});
  auto& rb = Body(o, 5);
  rb.isKinematic = true;
  Steps(20);
  EXPECT_NEAR(o.GetTransform().Position().y, 3, 1e-5) << "gravity leaves a kinematic body alone";
  o.GetTransform().SetPosition({2, 4, 0});
  Steps(1);
  EXPECT_NEAR(rb.Position().x, 2, 1e-5) << "the body followed its transform";
  rb.AddForce({0, 100, 0}, ForceMode::VelocityChange);
  rb.AddForce({0, 1000, 0});
  // These pushes must be dropped, not saved up. If the 100 m/s were kept, the crate would shoot
  // upwards once it turns dynamic below, instead of falling.
  Steps(1);
  EXPECT_NEAR(o.GetTransform().Position().y, 4, 1e-5) << "forces do not move a kinematic body";

  rb.isKinematic = false;
  Steps(5);
  EXPECT_LT(o.GetTransform().Position().y, 4) << "once dynamic it falls";
  EXPECT_NEAR(o.GetTransform().Position().x, 2, 1e-3) << "from where its transform had put it";
  Steps(100);
  EXPECT_NEAR(o.GetTransform().Position().y, 0.5f, 0.05f);

  rb.isKinematic = true;
  Steps(1);
  // Taken after the step in which the switch back to kinematic takes effect, since the crate may
  // still move until then.
  Vec3 held = o.GetTransform().Position();
  Steps(10);
  EXPECT_NEAR(glm::length(o.GetTransform().Position() - held), 0, 1e-5);
  EXPECT_EQ(glm::length(rb.Velocity()), 0);
}

TEST_F(BodyTest, a_kinematic_body_moved_by_code_pushes_dynamic_ones) {
  Physics::SetGravity({0, 0, 0});
  auto& pusher = Box("Pusher", {0, 0, 0}, {1, 1, 1});
  Body(pusher).isKinematic = true;
  auto& ball = Sphere("Ball", {1.2f, 0, 0}, 0.5f);
  auto& rb = Body(ball);
  Steps(1);
  for (int i = 0; i < 20; ++i) {
    // The pusher advances 0.05 m a step, or 2.5 m/s. The gap to the ball is 1.2 - 0.5 - 0.5 = 0.2
    // m, so they touch after about four steps, and the pusher's face ends at x = 1.5 with the
    // ball's centre beyond it.
    pusher.GetComponent<Rigidbody>()->MovePosition({0.05f * (i + 1), 0, 0});
    Steps(1);
  }
  EXPECT_GT(ball.GetTransform().Position().x, 1.5f);
  EXPECT_GT(rb.Velocity().x, 0);
}

TEST_F(BodyTest, a_transform_moved_by_code_teleports_a_dynamic_body) {
  Floor();
  auto& o = Sphere("Ball", {0, 0.5f, 0}, 0.5f);
  auto& rb = Body(o);
  Steps(10);
  o.GetTransform().SetPosition({10, 5, -3});
  Steps(1);
  EXPECT_NEAR(rb.Position().x, 10, 1e-3);
  EXPECT_NEAR(rb.Position().z, -3, 1e-3);
  // A single step of falling costs only a few millimetres, so the body must have started from the
  // new height.
  EXPECT_GT(rb.Position().y, 4.9f);
  Steps(100);
  EXPECT_NEAR(o.GetTransform().Position().y, 0.5f, 0.05f) << "and it falls from there";
  EXPECT_NEAR(o.GetTransform().Position().x, 10, 0.01f);
}

TEST_F(BodyTest, an_interpolated_body_is_drawn_between_its_steps_and_after_a_teleport_from_its_new_place) {
  auto& o = Sphere("Ball", {0, 5, 0}, 0.5f);
  auto& rb = Body(o);
  rb.useGravity = false;
  rb.interpolate = true;
  rb.SetVelocity({10, 0, 0});  // 0.2 m a step
  Steps(5);
  // The body's own position is that of the last physics step, while the transform shows the
  // interpolated place, which trails behind it.
  const float x = rb.Position().x;
  world.Step(0.01);  // half a step: no physics, drawn half way from the last step to this one
  EXPECT_NEAR(o.GetTransform().Position().x, x - 0.1f, 0.01f);
  // The second half completes a physics step, so no time is left over when the teleport comes.
  world.Step(0.01);
  o.GetTransform().SetPosition({100, 5, 0});
  world.Step(0.03);  // one step from the new place, then half of the next
  EXPECT_NEAR(rb.Position().x, 100.2f, 0.01f);
  // The body goes from 100 to 100.2 and is drawn half way. Had interpolation kept the old place,
  // near x = 1.2, the ball would be drawn at about 50.
  EXPECT_NEAR(o.GetTransform().Position().x, 100.1f, 0.01f) << "not drawn on the way from where it was";
}

TEST_F(BodyTest, constraints_freeze_single_axes) {
  Physics::SetGravity({0, 0, 0});
  auto& o = Sphere("Ball", {0, 0, 0}, 0.5f);
  auto& rb = Body(o);
  // X and Z movement and rotation about Y stay free, so the checks below cover both a frozen and a
  // free axis of each kind.
  rb.constraints = FreezePositionY | FreezeRotationX | FreezeRotationZ;
  Steps(1);
  rb.SetVelocity({1, 1, 1});
  rb.SetAngularVelocity({1, 1, 1});
  Steps(10);
  Vec3 p = o.GetTransform().Position();
  EXPECT_NEAR(p.x, 0.2f, 1e-3);
  EXPECT_NEAR(p.y, 0, 1e-6);
  EXPECT_NEAR(rb.AngularVelocity().x, 0, 1e-6);
  EXPECT_NEAR(rb.AngularVelocity().y, 1, 0.01f);
}

TEST_F(BodyTest, use_gravity_off_floats_and_sleep_stops_a_body_until_woken) {
  auto& o = Sphere("Ball", {0, 5, 0}, 0.5f);
  auto& rb = Body(o);
  rb.useGravity = false;
  Steps(20);
  EXPECT_NEAR(o.GetTransform().Position().y, 5, 1e-5);
  rb.useGravity = true;
  // One step under gravity sets the ball moving, so that Sleep has a motion to stop.
  Steps(1);
  rb.Sleep();
  EXPECT_TRUE(rb.IsSleeping());
  float y = o.GetTransform().Position().y;
  EXPECT_LT(y, 5);
  Steps(20);
  // Compared exactly: the transform of a sleeping body must not change even in its last bits.
  EXPECT_EQ(o.GetTransform().Position().y, y) << "a sleeping body does not fall";
  EXPECT_TRUE(rb.IsSleeping());
  rb.WakeUp();
  EXPECT_FALSE(rb.IsSleeping());
  Steps(20);
  EXPECT_LT(o.GetTransform().Position().y, 4.5f);
}

TEST_F(BodyTest, collision_events_reach_both_sides_with_contacts_and_impulse) {
  Floor().AddComponent<ContactLog>();
  // A slab sunk into the floor away from the ball: static pairs make no events.
  Box("Slab", {15, 0, 15}, {2, 2, 2}).AddComponent<ContactLog>();
  auto& ball = Sphere("Ball", {0, 1.5f, 0}, 0.5f);
  auto& log = ball.AddComponent<ContactLog>();
  Body(ball, 2);
  Steps(40);
  ASSERT_GE(g_log.size(), 2u);
  EXPECT_NE(std::find(g_log.begin(), g_log.end(), "Ball enter Floor"), g_log.end());
  EXPECT_NE(std::find(g_log.begin(), g_log.end(), "Floor enter Ball"), g_log.end());
  EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "Ball enter Floor"), 1) << "one enter while resting";
  EXPECT_EQ(log.last.object->Name(), "Floor");
  // The floor has a collider but no Rigidbody, so the collision names the object and leaves the
  // body unset.
  EXPECT_FALSE(log.last.rigidbody);
  ASSERT_FALSE(log.last.contacts.empty());
  EXPECT_NEAR(log.last.contacts[0].point.y, 0, 0.02f);
  EXPECT_GT(log.last.contacts[0].normal.y, 0.99f) << "the normal points from the floor to the ball";
  EXPECT_GT(log.last.impulse.y, 0) << "the floor pushed the ball up";
  // Positive although the ball moves down, because this is the other side's velocity minus the
  // ball's own: 0 - (-v).
  EXPECT_GT(log.last.relativeVelocity.y, 2) << "the ball came down towards the floor";
  g_log.clear();
  // Moving the ball away by its transform must end the contact just as rolling or bouncing off
  // would.
  ball.GetTransform().SetPosition({0, 5, 0});
  Steps(1);
  // Both sides hear of it in the same step; which first is not promised.
  std::sort(g_log.begin(), g_log.end());
  EXPECT_EQ(g_log, (std::vector<std::string>{"Ball exit Floor", "Floor exit Ball"}));
}

TEST_F(BodyTest, ignored_layer_pairs_pass_through_each_other) {
  Floor(13);
  auto& ghost = Sphere("Ghost", {0, 1, 0}, 0.5f, 20);
  Body(ghost);
  auto& solid = Sphere("Solid", {3, 1, 0}, 0.5f, 21);
  Body(solid);
  // Only the pair 13 and 20 is ignored. The solid ball on layer 21 falls beside the ghost and
  // shows that the floor still holds others.
  Physics::IgnoreLayerCollision(13, 20);
  Steps(60);
  EXPECT_LT(ghost.GetTransform().Position().y, -1) << "fell through the floor";
  EXPECT_NEAR(solid.GetTransform().Position().y, 0.5f, 0.05f);
}

TEST_F(BodyTest, a_mesh_collider_floor_holds_a_body_and_bad_meshes_are_refused) {
  auto& ground = world.CreateObject("Ground");
  auto& mesh = ground.AddComponent<MeshCollider>();
  // Two triangles share the diagonal from vertex 0 to vertex 2 and are wound so that (v1 - v0) x
  // (v2 - v0) points up.
  ASSERT_TRUE(mesh.SetMesh({{-10, 0, -10}, {-10, 0, 10}, {10, 0, 10}, {10, 0, -10}}, {0, 1, 2, 0, 2, 3}));
  EXPECT_FALSE(mesh.SetMesh({{0, 0, 0}}, {0, 0}));
  EXPECT_TRUE(Log::Contains("MeshCollider on Ground: index count 2 is not a multiple of 3"));
  // With a single vertex only index 0 is valid. The message gives the place in the index list, 2,
  // and then the value found there, 1.
  EXPECT_FALSE(mesh.SetMesh({{0, 0, 0}}, {0, 0, 1}));
  EXPECT_TRUE(Log::Contains("MeshCollider on Ground: index 2 (1) is outside the 1 vertices"));
  // The check comes before anything is replaced, so a refused mesh leaves the six indices set at
  // first.
  EXPECT_EQ(mesh.Indices().size(), 6u) << "the old mesh stays";
  auto& box = Box("Crate", {2, 2, 2}, {1, 1, 1});
  Body(box);
  Steps(100);
  EXPECT_NEAR(box.GetTransform().Position().y, 0.5f, 0.05f);
}

TEST_F(BodyTest, removing_the_rigidbody_leaves_its_colliders_static) {
  auto& o = Box("Crate", {0, 3, 0}, {1, 1, 1});
  auto& rb = Body(o);
  Steps(10);
  float y = o.GetTransform().Position().y;
  EXPECT_LT(y, 3);
  EXPECT_EQ(o.GetComponent<BoxCollider>()->AttachedRigidbody(), &rb);
  // Destroys only the component and not its object. The reference rb must not be used after this.
  world.Destroy(&rb);
  Steps(10);
  EXPECT_EQ(o.GetComponent<BoxCollider>()->AttachedRigidbody(), nullptr);
  EXPECT_NEAR(o.GetTransform().Position().y, y, 0.05f) << "no longer falls";
  RaycastHit hit;
  // The collider must still be found by rays, now with no body attached to the hit.
  ASSERT_TRUE(Physics::Raycast({0, 10, 0}, math::Down, hit));
  EXPECT_EQ(hit.Object(), &o);
  EXPECT_FALSE(hit.rigidbody);
}

}  // namespace
