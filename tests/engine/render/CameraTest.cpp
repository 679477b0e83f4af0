// Camera projection of known points, rays back through them, and the choice of main camera.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"

namespace {
using eng::Vec2;
using eng::Vec3;

struct CameraTest : ::testing::Test {
  void SetUp() override {
    eng::Log::SetEcho(false);
    eng::Camera::SetScreenSize(world, 200, 100);
  }
  eng::Camera& MakeCamera(const char* name = "Cam") {
    eng::SceneObject& o = world.CreateObject(name);
    return o.AddComponent<eng::Camera>();
  }
  eng::World world;
};

void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST_F(CameraTest, perspective_maps_known_points_to_the_viewport) {
  eng::Camera& cam = MakeCamera();
  cam.fieldOfView = 90;  // tan(45°) = 1: a point as far up as it is ahead lies on the top edge
  // 200 x 100: twice as wide as high, so the right edge is two units across per unit ahead.
  struct Case {
    Vec3 world;
    Vec3 viewport;
  };
  const Case cases[] = {
      {{0, 0, 10}, {0.5f, 0.5f, 10}},                                   // straight ahead: the centre
      {{0, 10, 10}, {0.5f, 0, 10}},                                     // top edge (y runs down from the top)
      {{0, -5, 10}, {0.5f, 0.75f, 10}},  {{20, 0, 10}, {1, 0.5f, 10}},  // +X is right
      {{-10, 0, 10}, {0.25f, 0.5f, 10}},
  };
  for (const Case& c : cases) ExpectNear(cam.WorldToViewportPoint(c.world), c.viewport);
  ExpectNear(cam.WorldToScreenPoint({0, -5, 10}), {100, 75, 10});
  EXPECT_LT(cam.WorldToViewportPoint({0, 0, -3}).z, 0);  // behind the camera
}

TEST_F(CameraTest, the_camera_turns_with_its_transform_in_the_left_handed_frame) {
  eng::Camera& cam = MakeCamera();
  cam.GetTransform().SetPosition({1, 2, 3});
  cam.GetTransform().SetEulerAngles({0, 90, 0});  // yaw +90: forward becomes +X
  ExpectNear(cam.WorldToViewportPoint({11, 2, 3}), {0.5f, 0.5f, 10});
  // Its right is now -Z, its up still +Y.
  EXPECT_GT(cam.WorldToViewportPoint({11, 2, -2}).x, 0.5f);
  EXPECT_LT(cam.WorldToViewportPoint({11, 5, 3}).y, 0.5f);
  cam.GetTransform().SetEulerAngles({90, 0, 0});  // pitch +90 looks straight down
  ExpectNear(cam.WorldToViewportPoint({1, -8, 3}), {0.5f, 0.5f, 10});
}

TEST_F(CameraTest, orthographic_size_is_half_the_view_height_at_any_distance) {
  eng::Camera& cam = MakeCamera();
  cam.projection = eng::Projection::Orthographic;
  cam.orthographicSize = 5;
  for (float z : {1.0f, 50.0f}) {
    ExpectNear(cam.WorldToViewportPoint({0, 5, z}), {0.5f, 0, z});
    ExpectNear(cam.WorldToViewportPoint({10, -5, z}), {1, 1, z});
  }
  eng::Ray r = cam.ViewportPointToRay({1, 0});
  ExpectNear(r.direction, {0, 0, 1});
  EXPECT_NEAR(r.origin.x, 10, 1e-3);
  EXPECT_NEAR(r.origin.y, 5, 1e-3);
}

TEST_F(CameraTest, screen_rays_pass_back_through_the_projected_point) {
  eng::Camera& cam = MakeCamera();
  cam.GetTransform().SetPosition({-3, 4, 2});
  cam.GetTransform().SetEulerAngles({25, 140, 0});
  cam.rect = {0.5f, 0, 0.5f, 1};  // the right half of the screen
  for (Vec3 p : {Vec3{0, 0, 0}, Vec3{-5, 1, -4}, Vec3{2, 3, -6}}) {
    Vec3 s = cam.WorldToScreenPoint(p);
    ASSERT_GT(s.z, 0);
    EXPECT_GE(s.x, 100);  // inside the right half
    eng::Ray ray = cam.ScreenPointToRay({s.x, s.y});
    Vec3 toP = p - ray.origin;
    float along = glm::dot(toP, ray.direction);
    EXPECT_NEAR(glm::length(toP - ray.direction * along), 0, 1e-3) << "ray misses " << p.x << "," << p.y << "," << p.z;
    EXPECT_NEAR(glm::length(ray.direction), 1, 1e-5);
  }
}

TEST_F(CameraTest, main_camera_is_the_tagged_one_else_the_lowest_depth) {
  eng::Camera& a = MakeCamera("A");
  eng::Camera& b = MakeCamera("B");
  a.depth = 5;
  b.depth = 1;
  EXPECT_EQ(eng::Camera::Main(), &b);
  a.GetObject().SetTag("MainCamera");
  EXPECT_EQ(eng::Camera::Main(), &a);
  a.SetEnabled(false);
  EXPECT_EQ(eng::Camera::Main(), &b);
  b.GetObject().SetActive(false);
  EXPECT_EQ(eng::Camera::Main(), nullptr);
}

TEST_F(CameraTest, pixel_rect_clamps_the_viewport_into_the_screen) {
  eng::Camera& cam = MakeCamera();
  cam.rect = {0.75f, -0.5f, 1, 2};
  Vec2 pos{cam.PixelRect(200, 100).x, cam.PixelRect(200, 100).y};
  EXPECT_EQ(pos, (Vec2{150, 0}));
  EXPECT_EQ(cam.PixelRect(200, 100).z, 50);
  EXPECT_EQ(cam.PixelRect(200, 100).w, 100);
}
