// Script names with spaces in quotes, and the transform reached by `set` and `get`.
#include <gtest/gtest.h>

#include <sstream>

#include "app/ScriptRunner.h"
#include "engine/core/Log.h"
#include "engine/data/SceneFiles.h"

namespace {

// Runs script lines against a World in memory and checks what they print, the transform they leave
// and the errors they report. One runner loads the scene and later works on an object created from
// code between its two runs. The refused lines each get a fresh runner over the same world and
// stream.
TEST(ScriptNames, a_quoted_name_reaches_an_object_whose_name_has_spaces) {
  eng::Log::SetEcho(false);
  eng::World world;
  eng::SceneFiles::Install(world);
  std::ostringstream out;
  eng::ScriptRunner r(world, out);
  ASSERT_TRUE(r.Run({"scene test_scene"})) << r.Error();
  world.CreateObject("Main Camera");
  ASSERT_TRUE(r.Run({"set \"Main Camera:Transform.position\"   [-41, 2.5, -9]",
                     "set \"Main Camera:Transform.euler\" [6, 330, 0]", "get \"Main Camera:Transform.position\"",
                     "get Cube:Spinner.turns"}))
      << r.Error();
  EXPECT_EQ(out.str(), "Main Camera:Transform.position = [-41.0,2.5,-9.0]\nCube:Spinner.turns = 0\n");
  EXPECT_NEAR(world.Find("Main Camera")->GetTransform().EulerAngles().y, 330, 1e-3);
  struct Case {
    const char* line;
    const char* error;
  };
  // The last case drops the quotes: the name then ends at the first blank, so the error speaks of
  // a static called "Main" and not of the object.
  for (const Case& c :
       {Case{"set \"Main Camera:Transform.position [1, 2, 3]", "line 1: a quote is left open"},
        Case{"set \"Main Camera:Transform.position\"", "line 1: usage: set NAME VALUE"},
        Case{"get \"Main Camera:Transform.position\" extra", "line 1: usage: get NAME"},
        Case{"get", "line 1: usage: get NAME"},
        Case{"set Main Camera:Transform.position [1, 2, 3]", "line 1: no registered static \"Main\""}}) {
    eng::ScriptRunner bad(world, out);
    EXPECT_FALSE(bad.Run({c.line})) << c.line;
    EXPECT_EQ(bad.Error(), c.error) << c.line;
  }
}

}  // namespace
