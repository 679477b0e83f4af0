// The shipped physics demo: its script drops the bodies and dumps them falling, then settled on
// the floor and the ramp.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "app/ScriptRunner.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/Content.h"
#include "engine/data/SceneFiles.h"

namespace {

// Runs the shipped physics script on a world in this process and compares two dumps of it, one
// taken in mid-fall and one after the bodies have settled. Bodies turns a dump into a map keyed by
// object path, which lets the test find the same body in both. The scene must be loaded before the
// script runs, and the dump lines are redirected before that so the files land in the test's own
// folder.
struct Body {
  eng::Vec3 position{0, 0, 0};
  eng::Vec3 velocity{0, 0, 0};
  bool kinematic = false;
};

// Objects without a Rigidbody are left out. The path is the key, so of two objects with the same
// path only the later one would remain.
std::map<std::string, Body> Bodies(const std::filesystem::path& file) {
  std::ifstream in(file);
  const eng::Json snap = eng::Json::parse(in);
  std::map<std::string, Body> out;
  auto vec = [](const eng::Json& j) { return eng::Vec3(j[0].get<float>(), j[1].get<float>(), j[2].get<float>()); };
  for (const auto& o : snap["objects"]) {
    if (!o["components"].contains("Rigidbody")) continue;
    const eng::Json& rb = o["components"]["Rigidbody"];
    out[o["path"]] = {vec(o["position"]), vec(rb["velocity"]), rb["isKinematic"].get<bool>()};
  }
  return out;
}

}  // namespace

TEST(PhysicsDemoTest, the_script_shows_the_bodies_falling_then_resting_on_the_floor) {
  eng::Log::SetEcho(false);
  const auto dir = std::filesystem::temp_directory_path() / ("kw_physics_demo_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  eng::World world;
  eng::SceneFiles::Install(world);
  std::string err;
  ASSERT_TRUE(world.LoadScene("physics_demo", &err)) << err;
  // The shipped script, with its dumps sent to this test's folder.
  std::ifstream in(eng::Content::Path("scripts/physics_demo.txt"));
  ASSERT_TRUE(in) << "content/scripts/physics_demo.txt is missing";
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    // Only the folder changes: the 5 characters of "dump " are cut and the file name is kept, so
    // the two dumps stay apart and can be opened by name below.
    lines.push_back(line.rfind("dump ", 0) == 0 ? "dump " + (dir / line.substr(5)).string() : line);
  }
  std::ostringstream out;
  eng::ScriptRunner runner(world, out);
  ASSERT_TRUE(runner.Run(lines)) << runner.Error();

  const auto falling = Bodies(dir / "physics_demo_falling.json");
  const auto settled = Bodies(dir / "physics_demo_settled.json");
  // Without a minimum count, an empty dump would pass the loop below without checking anything.
  ASSERT_GE(settled.size(), 6u);
  EXPECT_LT(falling.at("Box1").velocity.y, -1) << "a fifth of a second in, the box is falling";
  for (const auto& [name, b] : settled) {
    // Forces do not move a kinematic body, so it need not fall or come to rest on the floor.
    if (b.kinematic) continue;
    SCOPED_TRACE(name);
    // On the floor (its top is at 0) or the ramp, inside the 30 m square, and all but still.
    EXPECT_GT(b.position.y, 0.1f);
    EXPECT_LT(b.position.y, 2.0f);
    EXPECT_LT(std::abs(b.position.x), 15.0f);
    EXPECT_LT(std::abs(b.position.z), 15.0f);
    EXPECT_LT(glm::length(b.velocity), 0.5f);
    // at() throws when the name is absent, so each body checked here must be in the falling dump
    // too. The 0.01 allows for one that hardly moved between the dumps.
    EXPECT_LT(b.position.y, falling.at(name).position.y + 0.01f) << "it came down";
  }
  EXPECT_NE(out.str().find("Box1:Rigidbody.velocity = "), std::string::npos) << out.str();
  std::filesystem::remove_all(dir);
}
