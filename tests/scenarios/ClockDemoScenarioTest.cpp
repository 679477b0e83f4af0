// The clock demo scene driven by an automation script, as a user would run it.
#include <gtest/gtest.h>

#include <sstream>

#include "app/ScriptRunner.h"
#include "engine/core/Log.h"
#include "engine/data/SceneFiles.h"
#include "game/core/GameMgr.h"
#include "game/core/PositionMgr.h"

// Six "get" commands write to one stream that is compared as a whole at the end, so the number of
// prints and their order count as much as the states themselves.
TEST(ClockDemo, periods_change_with_the_chimes_under_the_script_commands) {
  eng::Log::SetEcho(false);
  eng::World world;
  eng::SceneFiles::Install(world);
  std::ostringstream out;
  eng::ScriptRunner r(world, out);
  // Reads on both sides of a wait bracket a change: 1 s after 7:55 the state is still the starting
  // one, and 10 s later it is Morning. At 14:55 the state is read straight after ChangeTime with
  // no wait between, and once more 15 s later.
  ASSERT_TRUE(r.Run({"scene clock_demo", "clock 7:55", "wait 1", "get GameMgr.state", "wait 10", "get GameMgr.state",
                     "clock 8:49", "wait 2.5", "get GameMgr.state", "clock 8:59", "wait 6", "get GameMgr.state",
                     "clock 14:55", "call GameMgr ChangeTime", "get GameMgr.state", "wait 15", "get GameMgr.state"}))
      << r.Error();
  // The text must match the state names letter for letter as the game prints them, "Defalut"
  // included.
  EXPECT_EQ(out.str(),
            "GameMgr.state = \"Defalut\"\n"
            "GameMgr.state = \"Morning\"\n"
            "GameMgr.state = \"Attendance\"\n"
            "GameMgr.state = \"Lesson1\"\n"
            "GameMgr.state = \"Lesson5\"\n"
            "GameMgr.state = \"Club\"\n");
  EXPECT_FALSE(eng::Log::Contains("SetTime=HomeRoom"));
}

// Loads the scene without a script runner, so a failed load reports through err instead of a
// script line.
TEST(ClockDemo, the_scene_s_waypoints_and_seats_resolve) {
  eng::Log::SetEcho(false);
  eng::World world;
  eng::SceneFiles::Install(world);
  std::string err;
  ASSERT_TRUE(world.LoadScene("clock_demo", &err)) << err;
  PositionMgr* pm = PositionMgr::Find();
  ASSERT_NE(pm, nullptr);
  ASSERT_NE(pm->GetSeatObj(1), nullptr);
  EXPECT_EQ(pm->GetSeatObj(1)->Path(), "Markers/Seat1");
  EXPECT_EQ(pm->AppearObj(3)->Path(), "Markers/BackDoor");
  // The position is compared exactly, while the angle below may differ by up to 0.001 degrees.
  EXPECT_EQ(pm->WarpObj(0)->GetTransform().Position(), eng::Vec3(-52.15f, 0.68f, 8.28f));
  EXPECT_NEAR(pm->GetSeatObj(0)->GetTransform().EulerAngles().y, 180, 1e-3) << "seats face the way students sit";
}

TEST(ClockDemo, the_clock_command_without_a_time_system_is_a_script_error) {
  eng::Log::SetEcho(false);
  eng::World world;
  eng::SceneFiles::Install(world);
  std::ostringstream out;
  eng::ScriptRunner r(world, out);
  // Only the second command can fail with this message: the scene loads, then "clock" finds
  // nothing to set.
  EXPECT_FALSE(r.Run({"scene test_scene", "clock 8:00"}));
  EXPECT_NE(r.Error().find("no time-of-day system in this scene"), std::string::npos) << r.Error();
}

TEST(ClockDemo, until_runs_to_the_time_and_stops_there_or_reports_the_limit) {
  eng::Log::SetEcho(false);
  eng::World world;
  eng::SceneFiles::Install(world);
  std::ostringstream out;
  eng::ScriptRunner r(world, out);
  ASSERT_TRUE(
      r.Run({"scene clock_demo", "clock 8:45", "until 8:50", "get GameMgr.state", "until 8:52", "get GameMgr.state"}))
      << r.Error();
  // Only the first printed line is checked, cut at the first newline. With no output at all,
  // substr gives an empty string and the comparison fails.
  EXPECT_EQ(out.str().substr(0, out.str().find('\n')), "GameMgr.state = \"Attendance\"");
  eng::ScriptRunner late(world, out);
  // The last argument is the limit in seconds, too short here for the quarter of an hour from 8:45
  // to 9:00.
  EXPECT_FALSE(late.Run({"scene clock_demo", "clock 8:45", "until 9:00 1"}));
  EXPECT_EQ(late.Error(), "line 3: the clock did not reach 9:00 within 1 s");
  eng::ScriptRunner bare(world, out);
  EXPECT_FALSE(bare.Run({"scene test_scene", "until 9:00"}));
  EXPECT_EQ(bare.Error(), "line 2: no time-of-day system in this scene");
  EXPECT_FALSE(bare.Run({"scene clock_demo", "until 9:61"}));
  EXPECT_EQ(bare.Error(), "line 2: not a time of day: 9:61");
}
