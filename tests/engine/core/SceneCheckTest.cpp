// Asking the world whether a scene would load, before anything is unloaded or faded.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace {
/// A scene source knowing two scenes, one of them broken; it counts its builds.
struct TwoScenes {
  int builds = 0;
  // The build callback keeps this object's address, so the object must exist whenever the world
  // loads a scene.
  void Install(eng::World& world) {
    world.SetSceneSource({[](const std::string& name, std::string& error) {
                            // A known name returns before error is written, which is why the test
                            // can expect it to stay empty.
                            if (name == "play") return true;
                            error = "content/scenes/" + name +
                                    ".json: " + (name == "broken" ? "/objects/0: expected an object" : "no such scene");
                            return false;
                          },
                          [this](eng::World& w, const std::string& name, std::string&) {
                            ++builds;
                            w.CreateObject(name + " root");
                            return true;
                          }});
  }
};
}  // namespace

TEST(SceneCheck, a_scene_is_checked_without_touching_the_world_and_failures_say_why) {
  eng::Log::SetEcho(false);
  eng::World world;
  std::string error;
  EXPECT_FALSE(world.CanLoadScene("play", &error)) << "no source yet";
  EXPECT_NE(error.find("no scene source"), std::string::npos) << error;

  TwoScenes source;
  source.Install(world);
  // This one real load brings builds to 1 and gives the baseline for the later counts.
  ASSERT_TRUE(world.LoadScene("play"));
  const std::size_t objects = world.ObjectCount();

  // The refusal above left its text here; without clearing, the empty check below would fail.
  error.clear();
  EXPECT_TRUE(world.CanLoadScene("play", &error));
  EXPECT_EQ(error, "");
  EXPECT_FALSE(world.CanLoadScene("title", &error));
  EXPECT_EQ(error, "content/scenes/title.json: no such scene");
  EXPECT_FALSE(world.CanLoadScene("broken", &error));
  EXPECT_EQ(error, "content/scenes/broken.json: /objects/0: expected an object");
  EXPECT_FALSE(world.CanLoadScene("title")) << "the error is optional";

  // Four checks ran since the load, two of them refused, and the count still stands at the single
  // build of "play".
  EXPECT_EQ(source.builds, 1) << "checks build nothing";
  EXPECT_EQ(world.ObjectCount(), objects);
  EXPECT_EQ(world.SceneName(), "play");
  // The object made by that build is still there, so no check unloaded it.
  EXPECT_NE(world.Find("play root"), nullptr);
}
