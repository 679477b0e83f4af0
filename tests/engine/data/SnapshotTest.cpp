// The snapshot and named get/set over the field registry.
#include <gtest/gtest.h>

#include "engine/core/BasicComponents.h"
#include "engine/core/Log.h"
#include "engine/core/Statics.h"
#include "engine/data/Snapshot.h"

namespace {
// The members are static, so a value written by one test stays there for whatever runs later in
// the same process. The registry holds their addresses, and the tests reach them by text such as
// "TestSettings.GameMode".
struct Settings {
  static int GameMode;
  static std::string Name;
};
int Settings::GameMode = 0;
std::string Settings::Name = "none";
KW_REGISTER_STATICS("TestSettings") {
  s.Field("GameMode", &Settings::GameMode);
  s.Field("Name", &Settings::Name);
}

TEST(Snapshot, shows_statics_objects_fields_and_new_log_lines) {
  eng::Log::SetEcho(false);
  eng::World world;
  auto& cube = world.CreateObject("Cube");
  cube.SetTag("Enemy");
  cube.GetTransform().SetPosition({1, 2, 3});
  cube.GetTransform().SetEulerAngles({0, 90, 0});
  cube.AddComponent<eng::Spinner>().degreesPerSecond = {0, 10, 0};
  world.CreateObject("Child", &cube).SetActive(false);
  // The mark must be taken before the line is logged. BuildSnapshot then returns only what was
  // logged after it, here exactly one line, however many came earlier.
  std::size_t mark = eng::Log::Lines().size();
  eng::Log::Info("hello from the test");
  eng::Json s = eng::BuildSnapshot(world, mark);
  EXPECT_EQ(s["statics"]["TestSettings"]["Name"], "none");
  ASSERT_EQ(s["objects"].size(), 2u);
  // A parent comes before its child in the list, so Cube is at 0 and Cube/Child at 1.
  const eng::Json& o = s["objects"][0];
  EXPECT_EQ(o["path"], "Cube");
  EXPECT_EQ(o["tag"], "Enemy");
  EXPECT_EQ(o["position"], eng::Json::array({1.0, 2.0, 3.0}));
  EXPECT_NEAR(o["euler"][1].get<double>(), 90, 1e-3);
  EXPECT_EQ(o["rotation"].size(), 4u);
  EXPECT_EQ(o["components"]["Spinner"]["degreesPerSecond"][1], 10.0);
  EXPECT_EQ(s["objects"][1]["path"], "Cube/Child");
  EXPECT_EQ(s["objects"][1]["active"], false);
  ASSERT_EQ(s["log"].size(), 1u);
  EXPECT_EQ(s["log"][0]["text"], "hello from the test");
}

TEST(Snapshot, its_text_made_object_by_object_is_the_documents_text) {
  eng::Log::SetEcho(false);
  eng::World world;
  // This gives the reference text: the whole document built first, then dumped with an indent of
  // one space. The replace handler is needed because dump otherwise throws on a string that is not
  // valid UTF-8, as one log line below is.
  auto text = [&](std::size_t mark) {
    return eng::BuildSnapshot(world, mark).dump(1, ' ', false, eng::Json::error_handler_t::replace);
  };
  EXPECT_EQ(eng::SnapshotText(world), text(0)) << "no objects at all";
  auto& a = world.CreateObject("A");
  a.AddComponent<eng::Spinner>().degreesPerSecond = {0, 10, 0};
  // Quotes and a line break in a name have to be escaped the same way in both texts, also inside
  // the paths of the objects below it.
  auto& b = world.CreateObject("B \"quoted\"\nname", &a);
  b.SetTag("Enemy");
  world.CreateObject("C", &b);
  auto& gone = world.CreateObject("Gone", &a);
  world.CreateObject("Under", &gone);
  world.Destroy(&gone);  // pending: left out, with what hangs below it
  world.CreateObject("Root 2").AddComponent<eng::Spinner>();
  const std::size_t mark = eng::Log::Lines().size();
  // The line looks like a piece of the snapshot itself, so finding the objects list by a plain
  // text search would go wrong here.
  eng::Log::Info("a line with \"objects\": [] in it\nand a break");
  eng::Log::Info(std::string("bad utf-8 \xff here"));
  EXPECT_EQ(eng::SnapshotText(world, mark), text(mark));
  EXPECT_EQ(eng::SnapshotText(world), text(0)) << "the whole log";
}

TEST(Snapshot, named_values_read_and_write_statics_and_fields) {
  eng::World world;
  auto& cube = world.CreateObject("Cube");
  // The reference is kept to show that the named write reaches the live component and not a copy.
  auto& sp = cube.AddComponent<eng::Spinner>();
  std::string err;
  ASSERT_TRUE(eng::SetNamedValue(world, "TestSettings.GameMode", "1", err)) << err;
  EXPECT_EQ(Settings::GameMode, 1);
  ASSERT_TRUE(eng::SetNamedValue(world, "TestSettings.Name", "Hana", err)) << err;
  EXPECT_EQ(Settings::Name, "Hana") << "bare words are text";
  ASSERT_TRUE(eng::SetNamedValue(world, "Cube:Spinner.degreesPerSecond", "[1, 2, 3]", err)) << err;
  EXPECT_EQ(sp.degreesPerSecond, (eng::Vec3{1, 2, 3}));
  eng::Json v;
  ASSERT_TRUE(eng::GetNamedValue(world, "Cube:Spinner.degreesPerSecond", v, err));
  EXPECT_EQ(v, eng::Json::array({1.0, 2.0, 3.0}));

  // The error text is a part that the message must contain, not the whole message.
  struct Bad {
    const char* name;
    const char* value;
    const char* error;
  };
  const Bad bad[] = {
      {"TestSettings.Nope", "1", "no registered static \"TestSettings.Nope\""},
      {"TestSettings.GameMode", "many", "TestSettings.GameMode: expected an integer"},
      {"Ghost:Spinner.turns", "1", "no object \"Ghost\""},
      {"Cube:Mover.velocity", "[0,0,0]", "object \"Cube\" has no component Mover"},
      {"Cube:Spinner.speed", "1", "Spinner has no field \"speed\""},
      {"Cube:Spinner", "1", "expected PATH:Component.field"},
  };
  for (const Bad& b : bad) {
    // Clearing keeps a message left by the previous case from passing for this one.
    err.clear();
    EXPECT_FALSE(eng::SetNamedValue(world, b.name, b.value, err)) << b.name;
    EXPECT_NE(err.find(b.error), std::string::npos) << err;
  }
}

}  // namespace
