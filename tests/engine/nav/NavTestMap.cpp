// Test fixtures for navigation.
#include "NavTestMap.h"

#include <unistd.h>

#include <cmath>

namespace navtest {

// Makes the boxes, ramps and two-storey map that the navigation tests walk on, and prepares and
// steps the world they stand in. AddBox and AddRamp create objects carrying a TestBox, which hands
// out its triangles in world space when geometry is collected. SetUp gives each test a cleared log
// and a data folder of its own, and TearDown removes the folder.
KW_REGISTER_COMPONENT(TestBox, "NavTestBox") { t.Field("size", &TestBox::size); }

void TestBox::AppendWorldTriangles(std::vector<eng::Vec3>& vertices, std::vector<int>& indices) const {
  const eng::Mat4& m = GetTransform().LocalToWorld();
  const eng::Vec3 h = size * 0.5f;
  // The vertex list may already hold other shapes, so this box's indices must start from its
  // present size.
  const int base = static_cast<int>(vertices.size());
  for (int i = 0; i < 8; ++i) {
    vertices.push_back(eng::Vec3(m * eng::Vec4(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z, 1)));
  }
  // Corner bits: 1 = +x, 2 = +y, 4 = +z; the last face is the bottom.
  static const int faces[6][4] = {{0, 4, 6, 2}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 6, 7, 3}, {4, 5, 7, 6}, {0, 2, 3, 1}};
  for (int f = 0; f < (open ? 5 : 6); ++f) {
    // Splits the quad a, b, c, d into the triangles a, b, c and a, c, d: the first face gives 0,
    // 4, 6 and 0, 6, 2.
    for (int k : {faces[f][0], faces[f][1], faces[f][2], faces[f][0], faces[f][2], faces[f][3]}) {
      indices.push_back(base + k);
    }
  }
  // The eight corners are base to base + 7, so this is one past the last of them.
  if (broken) indices.back() = base + 8;
}

eng::SceneObject& AddBox(eng::World& world, const std::string& name, const eng::Vec3& center, const eng::Vec3& size,
                         const eng::Vec3& eulerDegrees, int layer) {
  eng::SceneObject& o = world.CreateObject(name);
  o.SetLayer(layer);
  o.GetTransform().SetPosition(center);
  o.GetTransform().SetEulerAngles(eulerDegrees);
  o.AddComponent<TestBox>().size = size;
  return o;
}

eng::SceneObject& AddRamp(eng::World& world, const std::string& name, const eng::Vec3& low, const eng::Vec3& high,
                          float width, float thickness) {
  const eng::Vec3 along = high - low;
  const float length = glm::length(along);
  // The two ends must differ, or this divides by zero.
  const eng::Quat rot = eng::math::LookRotation(along / length);  // local +Z runs up the ramp
  const eng::Vec3 up = rot * eng::math::Up;
  // Moves the box down by half its thickness along its own up direction, so that its top surface,
  // not its middle, runs through the two end points.
  const eng::Vec3 center = (low + high) * 0.5f - up * (thickness * 0.5f);
  eng::SceneObject& o = world.CreateObject(name);
  o.SetLayer(kWalkLayer);
  o.GetTransform().SetPositionAndRotation(center, rot);
  o.AddComponent<TestBox>().size = eng::Vec3(width, thickness, length);
  return o;
}

void BuildTwoFloorMap(eng::World& world) {
  AddBox(world, "Ground", {0, -0.1f, 0}, {40, 0.2f, 20});
  AddBox(world, "Upper", {10, 2.9f, 0}, {20, 0.2f, 20});
  AddRamp(world, "Ramp", {-9, 0, 0}, {0, 3, 0}, 6);
  AddBox(world, "Pillar", kPillar + eng::Vec3(0, 1.5f, 0), {3, 3, 3});
}

void NavFixture::SetUp() {
  eng::Log::SetEcho(false);
  eng::Log::Clear();
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  dir = std::filesystem::temp_directory_path() /
        ("kw_nav_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name());
  // Process ids are reused, so a folder of the same name may be left from an earlier run.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  eng::UserFolders::OverrideDataDir(dir);
}

void NavFixture::TearDown() {
  std::error_code ec;
  // With an error code a failed removal does not throw out of the teardown.
  std::filesystem::remove_all(dir, ec);
}

void NavFixture::Run(float seconds) {
  // Rounds rather than truncates, so a product just below a whole number does not lose a frame.
  const int frames = static_cast<int>(std::lround(seconds * 60));
  for (int i = 0; i < frames; ++i) world.Step(1.0 / 60);
}

}  // namespace navtest
