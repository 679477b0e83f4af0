// Checked scene transitions: the target when it is there ("main" is the play scene), else the
// title, else the play scene's restart, else the current scene again, else nothing (and the
// current scene stays).
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/core/SceneFlow.h"

// Checks which scene a transition picks and what it logs, using a scene source made of two lambdas
// instead of files. For each case the world starts in "demo", the set of available scenes is
// swapped, and SceneFlow::Resolve and then SceneFlow::Go are asked for the same target. The build
// counter separates choosing a scene from loading it.
TEST(SceneFlow, a_transition_goes_to_the_first_scene_that_loads_and_says_why_when_it_is_not_the_target) {
  eng::Log::SetEcho(false);
  struct Case {
    const char* name;
    std::set<std::string> scenes;
    const char* target;
    const char* expected;  ///< empty: nothing loads
    const char* line;      ///< the error logged, if any
  } cases[] = {
      {"target_there", {"title", "world", "demo"}, "title", "title", nullptr},
      {"title_missing",
       {"world", "demo"},
       "title",
       "world",
       "cannot go to scene \"title\" (title: no such scene); going to \"world\" instead"},
      {"only_the_current_scene",
       {"demo"},
       "title",
       "demo",
       "cannot go to scene \"title\" (title: no such scene; world: no such scene); going to \"demo\" instead"},
      {"restart_missing",
       {"demo"},
       "world",
       "demo",
       "cannot go to scene \"world\" (world: no such scene; title: no such scene); going to \"demo\" instead"},
      {"unknown_goes_to_the_title",
       {"title", "world", "demo"},
       "TestScene_0",
       "title",
       "cannot go to scene \"TestScene_0\" (TestScene_0: no such scene); going to \"title\" instead"},
      {"main_is_the_play_scene", {"title", "world", "demo"}, "main", "world", nullptr},
      {"main_without_a_play_scene",
       {"title", "demo"},
       "main",
       "title",
       "cannot go to scene \"main\" (world: no such scene); going to \"title\" instead"},
      {"nothing",
       {},
       "title",
       "",
       "cannot go to scene \"title\" (title: no such scene; world: no such scene; demo: no such scene); staying in "
       "\"demo\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    eng::World world;
    std::set<std::string> scenes = {"demo"};
    int builds = 0;
    // The first lambda answers whether a scene exists and supplies the reason if not; the second
    // stands for building it. Both capture by reference, so later changes to `scenes` and `builds`
    // reach them.
    world.SetSceneSource({[&](const std::string& name, std::string& error) {
                            if (scenes.count(name)) return true;
                            error = name + ": no such scene";
                            return false;
                          },
                          [&](eng::World&, const std::string&, std::string&) {
                            ++builds;
                            return true;
                          }});
    // The starting scene is loaded while `scenes` still holds "demo"; the case's own set may lack
    // it.
    ASSERT_TRUE(world.LoadScene("demo"));
    scenes = c.scenes;
    // Loading "demo" counted as one build, which must not be charged to the transition.
    builds = 0;
    eng::Log::Clear();

    EXPECT_EQ(SceneFlow::Resolve(world, c.target), c.expected);
    EXPECT_EQ(builds, 0) << "resolving loads nothing";
    if (c.line) {
      EXPECT_TRUE(eng::Log::Contains(c.line));
    } else {
      EXPECT_TRUE(eng::Log::Lines().empty());
    }
    // Resolve may have logged its line already, so Go starts with an empty log.
    eng::Log::Clear();
    // Reading the first character tells an empty `expected` from a scene name, so Go must return
    // false only in the "nothing" case.
    EXPECT_EQ(SceneFlow::Go(world, c.target), *c.expected != 0);
    world.Step(1.0 / 60);
    // When "demo" is expected, the scene name alone could not tell a reload from staying put; the
    // build count can.
    EXPECT_EQ(builds, *c.expected ? 1 : 0);
    EXPECT_EQ(world.SceneName(), *c.expected ? c.expected : "demo");
  }
}
