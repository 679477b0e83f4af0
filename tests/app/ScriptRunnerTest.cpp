// The automation script: commands, errors with line numbers, and the program's exit status.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/ScriptRunner.h"
#include "engine/core/BasicComponents.h"
#include "engine/core/Log.h"
#include "engine/data/SceneFiles.h"
#include "engine/input/Input.h"

namespace {
namespace fs = std::filesystem;

// Tests the script runner at two levels. The first fixture feeds lines to a ScriptRunner in this
// process and looks at the world, the input state, the output stream and the error text. The
// second starts the built program in a temporary folder of its own and judges it from outside by
// exit status, stdout and stderr. Errors in reading stop a script before its first line, while
// errors about objects or operations appear when their line runs; both carry the line number. The
// in-process tests share one world and stream among the runners of a test, so results add up
// unless a case loads its scene again.
std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// GoogleTest builds a new fixture for each test, so world and out start fresh. Input and Log are
// reached through static calls and outlive the test, which is why SetUp resets the input state: a
// key held by one test must not reach the next.
struct ScriptRunnerTest : ::testing::Test {
  void SetUp() override {
    eng::Log::SetEcho(false);
    eng::Input::Reset();
    eng::SceneFiles::Install(world);
  }
  eng::World world;
  std::ostringstream out;
};

TEST_F(ScriptRunnerTest, drives_the_test_scene_by_name) {
  eng::ScriptRunner r(world, out);
  ASSERT_TRUE(r.Run({"scene test_scene", "wait 1", "call Cube Reverse", "get Cube:Spinner.turns",
                     "set Cube:Spinner.degreesPerSecond [0,0,0]", "frames 3", "get Cube:Spinner.degreesPerSecond"}))
      << r.Error();
  EXPECT_EQ(out.str(), "Cube:Spinner.turns = 1\nCube:Spinner.degreesPerSecond = [0.0,0.0,0.0]\n");
  // wait 1 gives 60 frames and frames 3 gives 3 more; the scene, call, set and get lines add none.
  EXPECT_EQ(world.GetClock().frameCount, 63);
  // 60 frames of 90 degrees a second turned the cube a quarter; then it was stopped.
  EXPECT_NEAR(world.Find("Cube")->GetTransform().EulerAngles().y, 90, 0.01);
  EXPECT_EQ(world.Find("Spark"), nullptr) << "its lifetime of 0.5 s has run out";
}

TEST_F(ScriptRunnerTest, buttons_get_the_platform_prefix_and_edges) {
  eng::ScriptRunner r(world, out);
  // press runs no frame itself. The down edge belongs to the first frame after it and is gone one
  // frame later, so the checks below step exactly one frame at a time.
  ASSERT_TRUE(r.Run({"scene test_scene", "press A"}));
  r.Run({"frames 1"});
  EXPECT_TRUE(eng::Input::GetButton("win_A"));
  EXPECT_TRUE(eng::Input::GetButtonDown("win_A"));
  r.Run({"frames 1"});
  EXPECT_FALSE(eng::Input::GetButtonDown("win_A"));
  r.Run({"release A", "frames 1"});
  EXPECT_TRUE(eng::Input::GetButtonUp("win_A"));
  r.Run({"axis LeftX -0.5"});
  EXPECT_FLOAT_EQ(eng::Input::GetAxis("win_LeftX"), -0.5f);
  // Buttons and axes are looked up with the win_ prefix, but a key keeps its plain name.
  r.Run({"press Escape", "frames 1"});
  EXPECT_TRUE(eng::Input::GetKey("Escape"));
}

TEST_F(ScriptRunnerTest, errors_name_the_line) {
  struct Case {
    std::vector<std::string> lines;
    const char* error;
  };
  const Case cases[] = {
      {{"scene test_scene", "# fine", "", "jump 3"}, "line 4: unknown command \"jump\""},
      {{"scene nowhere"}, "line 1: content/scenes/nowhere.json: no such scene"},
      {{"scene test_scene", "wait soon"}, "line 2: not a number of seconds: soon"},
      {{"scene test_scene", "frames 1.5"}, "line 2: not a number of frames: 1.5"},
      {{"scene test_scene", "axis Sideways 1"}, "line 2: unknown axis Sideways"},
      {{"scene test_scene", "axis LeftX 3"}, "line 2: axis value must be -1..1: 3"},
      {{"scene test_scene", "call Cube Fly"}, "line 2: no component of Cube has an operation Fly"},
      {{"scene test_scene", "call Nobody Reverse"}, "line 2: no object at Nobody"},
      {{"scene test_scene", "get Cube:Spinner.nope"}, "line 2: Spinner has no field \"nope\""},
      {{"scene test_scene", "click Cube"}, "line 2: Cube is not an interface element on an active canvas"},
      {{"scene test_scene", "screenshot a.png"}, "line 2: no renderer"},
      {{"scene test_scene", "clock 25:00"}, "line 2: not a time of day: 25:00"},
      {{"scene test_scene", "wait"}, "line 2: usage: wait SECONDS"},
  };
  for (const Case& c : cases) {
    // A new runner for each case keeps the error of the case before out of the comparison.
    eng::ScriptRunner r(world, out);
    EXPECT_FALSE(r.Run(c.lines));
    EXPECT_EQ(r.Error(), c.error);
  }
}

TEST_F(ScriptRunnerTest, a_call_whose_argument_does_not_fit_is_an_error_naming_the_line) {
  eng::ScriptRunner ok(world, out);
  // The waypoint lookups are const operations; no argument gives the default seat.
  ASSERT_TRUE(ok.Run({"scene clock_demo", "call PositionMgr GetSeatObj", "call PositionMgr GetSeatObj 3"}))
      << ok.Error();
  struct Case {
    const char* line;
    const char* error;
  };
  // The large integers are chosen to look valid if cut to 32 bits: 4294967298 would become 2 and
  // 4294967296 would become 0. The messages show that the range is checked first.
  const Case cases[] = {
      {"call PositionMgr GetSeatObj abc",
       "line 2: call PositionMgr GetSeatObj: the argument abc does not fit: expected an integer"},
      {"call PositionMgr GetSeatObj [1, 2]",
       "line 2: call PositionMgr GetSeatObj: the argument [1, 2] does not fit: expected an integer"},
      {"call PositionMgr GetSeatObj {\"a\": 1}",
       "line 2: call PositionMgr GetSeatObj: the argument {\"a\": 1} does not fit: expected an integer"},
      {"call Cube Reverse 3", "line 2: Spinner.Reverse takes no argument, not 3"},
      // Operations written as functions of their JSON argument check numbers against their type too.
      {"call PositionMgr MorningPosObj [4294967298, 0]",
       "line 2: call PositionMgr MorningPosObj: the argument [4294967298, 0] does not fit: ClassNo: integer 4294967298 "
       "out of range (-2147483648..2147483647)"},
      {"call PositionMgr MorningPosObj [0]",
       "line 2: call PositionMgr MorningPosObj: the argument [0] does not fit: expected [ClassNo, index]"},
      {"call GameMgr SetGameTask 4294967296",
       "line 2: call GameMgr SetGameTask: the argument 4294967296 does not fit: integer 4294967296 out of range "
       "(-2147483648..2147483647)"},
      {"call GameMgr SetChaimu Recess",
       "line 2: call GameMgr SetChaimu: the argument Recess does not fit: not a period"},
  };
  for (const Case& c : cases) {
    eng::ScriptRunner r(world, out);
    // "call " takes five characters, so index 5 is the first letter of the object. C stands for
    // Cube, which lives in test_scene; the other objects here are in clock_demo. A new case whose
    // object starts with C is sent to test_scene too.
    EXPECT_FALSE(r.Run({c.line[5] == 'C' ? "scene test_scene" : "scene clock_demo", c.line})) << c.line;
    EXPECT_EQ(r.Error(), c.error) << c.line;
  }
}

TEST_F(ScriptRunnerTest, a_refused_argument_is_shown_cut_short) {
  // A whole line of argument would make a message as long; the first characters say enough.
  const std::string longWord(5000, 'x');
  // The cut comes after 80 characters of the argument, and the three dots are added to that.
  const std::string shown = std::string(80, 'x') + "...";
  struct Case {
    std::string line;
    std::string error;
  };
  // In the list case the bracket takes one of the 80 places, leaving 79 sevens. The last case
  // shows that the limit counts bytes: a plus 26 three-byte characters makes 1 + 78 = 79, and a
  // 27th would reach 82, so the cut falls back to 79.
  const Case cases[] = {
      {"call PositionMgr GetSeatObj " + longWord,
       "line 2: call PositionMgr GetSeatObj: the argument " + shown + " does not fit: expected an integer"},
      {"call PositionMgr GetSeatObj [" + std::string(3000, '7') + "]",
       "line 2: call PositionMgr GetSeatObj: the argument [" + std::string(79, '7') +
           "... does not fit: expected an integer"},
      {"call Cube Reverse " + longWord, "line 2: Spinner.Reverse takes no argument, not " + shown},
      // Cut between characters, not inside one: each of these takes three bytes.
      {"call Cube Reverse a" + Repeat("\xe6\xb8\xb2", 40),
       "line 2: Spinner.Reverse takes no argument, not a" + Repeat("\xe6\xb8\xb2", 26) + "..."},
  };
  for (const Case& c : cases) {
    // The loop at the end looks at the log lines, so those of earlier cases are removed first.
    eng::Log::Clear();
    eng::ScriptRunner r(world, out);
    EXPECT_FALSE(r.Run({c.line[5] == 'C' ? "scene test_scene" : "scene clock_demo", c.line}));
    EXPECT_EQ(r.Error(), c.error);
    for (const eng::LogLine& line : eng::Log::Lines()) EXPECT_LT(line.text.size(), 300u) << line.text;
  }
}

TEST_F(ScriptRunnerTest, call_reaches_an_object_whose_name_has_spaces) {
  eng::ScriptRunner r(world, out);
  ASSERT_TRUE(r.Run({"scene test_scene"})) << r.Error();
  // The object is added between two runs of the same runner, so the second run has to work on the
  // world as it now stands.
  world.CreateObject("Big Cube").AddComponent<eng::Spinner>();
  ASSERT_TRUE(r.Run({"call \"Big Cube\" Reverse", "get \"Big Cube:Spinner.turns\""})) << r.Error();
  EXPECT_EQ(out.str(), "Big Cube:Spinner.turns = 1\n");
}

TEST_F(ScriptRunnerTest, dump_and_screenshot_write_only_into_a_folder_that_exists) {
  // The process id in the name keeps test processes that run at the same time out of each other's
  // folder.
  const fs::path dir = fs::temp_directory_path() / ("kw-folders-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  int shots = 0;
  // Stands in for the renderer: it counts the calls and writes a small file. The returned string
  // is the error text, and empty means success. The lambda holds shots by reference, so it must
  // not be called after this test has returned.
  world.Automation().screenshot = [&shots](const std::string& file) {
    ++shots;
    std::ofstream(file) << "png";
    return std::string();
  };
  const std::string missing = (dir / "new" / "deeper").string();
  struct Case {
    std::string line;
    std::string error;
  };
  const Case cases[] = {
      {"dump " + missing + "/s.json", "line 2: no folder \"" + missing + "\" to write " + missing + "/s.json into"},
      {"screenshot " + missing + "/s.png", "line 2: no folder \"" + missing + "\" to write " + missing + "/s.png into"},
  };
  for (const Case& c : cases) {
    eng::ScriptRunner r(world, out);
    EXPECT_FALSE(r.Run({"scene test_scene", c.line}));
    EXPECT_EQ(r.Error(), c.error);
  }
  EXPECT_FALSE(fs::exists(dir / "new")) << "no folder was made";
  // The missing folder is noticed before the hook is called, so a refused screenshot takes no
  // picture.
  EXPECT_EQ(shots, 0);
  eng::ScriptRunner r(world, out);
  // The first path has a blank in its file name and needs the quotes; the second does without.
  ASSERT_TRUE(r.Run({"dump \"" + (dir / "a b.json").string() + "\"", "screenshot " + (dir / "s.png").string()}))
      << r.Error();
  EXPECT_TRUE(fs::exists(dir / "a b.json"));
  EXPECT_EQ(shots, 1);
  fs::remove_all(dir);
}

TEST_F(ScriptRunnerTest, the_stop_check_ends_a_long_wait_between_frames) {
  eng::ScriptRunner r(world, out);
  ASSERT_TRUE(r.Run({"scene test_scene"}));
  // The check reads the frame count of the running world, so it turns true in the middle of the
  // wait, which would otherwise last 51840000 frames.
  r.SetStopCheck([this] { return world.GetClock().frameCount >= 10; });
  // Being stopped is not an error: Run returns true, and a caller has to ask Stopped() to tell
  // this from a script that reached its end.
  EXPECT_TRUE(r.Run({"wait 864000", "get Cube:Spinner.turns"}));
  EXPECT_TRUE(r.Stopped());
  EXPECT_EQ(world.GetClock().frameCount, 10);
  EXPECT_EQ(out.str(), "") << "nothing after the stop runs";
}

TEST_F(ScriptRunnerTest, quit_ends_the_script) {
  eng::ScriptRunner r(world, out);
  // The line after quit would fail if it ran, since there is no object Nobody. It passes the
  // reading step because object names are looked up only when a line runs.
  ASSERT_TRUE(r.Run({"scene test_scene", "quit", "call Nobody Reverse"}));
  EXPECT_TRUE(r.Quit());
}

// The real program, as a user runs it.
struct Program : ::testing::Test {
  // A folder left by an earlier process with the same id is removed first, so old output cannot be
  // taken for new.
  void SetUp() override {
    dir = fs::temp_directory_path() / ("kw-app-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  // Runs the program through the shell and waits for it. The arguments are pasted in unquoted, so
  // a path with blanks or shell characters would be split. Both streams go to files that are
  // overwritten by each run, and the result is the exit status, or -1 if the process did not exit
  // normally.
  int Run(const std::string& args, std::string* stderrText = nullptr, std::string* stdoutText = nullptr) {
    std::string cmd = std::string(KW_TEST_BINARY_DIR) + "/app/kestrelwood --headless --data-dir " + dir.string() + " " +
                      args + " >" + (dir / "out.txt").string() + " 2>" + (dir / "err.txt").string();
    int status = std::system(cmd.c_str());
    auto slurp = [](const fs::path& p) {
      std::ifstream in(p);
      std::stringstream ss;
      ss << in.rdbuf();
      return ss.str();
    };
    if (stderrText) *stderrText = slurp(dir / "err.txt");
    if (stdoutText) *stdoutText = slurp(dir / "out.txt");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  fs::path dir;
};

TEST_F(Program, runs_a_script_and_writes_a_snapshot) {
  std::ofstream(dir / "s.txt")
      << "wait 1\nset Cube:Spinner.degreesPerSecond [0,0,0]\nget Cube:Spinner.degreesPerSecond\n"
         "dump "
      << (dir / "snap.json").string() << "\n";
  std::string err, out;
  ASSERT_EQ(Run("--scene test_scene --script " + (dir / "s.txt").string(), &err, &out), 0) << err;
  EXPECT_EQ(out, "Cube:Spinner.degreesPerSecond = [0.0,0.0,0.0]\n");
  std::ifstream in(dir / "snap.json");
  eng::Json snap = eng::Json::parse(in);
  EXPECT_EQ(snap["scene"], "test_scene");
  // The wait of one second is the sole line that advances time: 60 frames.
  EXPECT_EQ(snap["frame"], 60);
  bool sawCrate = false;
  for (auto& o : snap["objects"]) {
    if (o["path"] == "Crate 1") {
      sawCrate = true;
      // The instance's Mover (0, 0, 1) overrides the template's (1, 0, 0): one second moved it 1 m forward.
      EXPECT_NEAR(o["position"][2].get<double>(), 1.0, 1e-3);
      // The template's speed would have moved the crate along x instead, so x still at 2 shows
      // that the two speeds were not added.
      EXPECT_NEAR(o["position"][0].get<double>(), 2.0, 1e-3);
    }
  }
  // Without this flag a snapshot that lacks the crate would pass, as the checks in the loop would
  // be skipped.
  EXPECT_TRUE(sawCrate);
}

TEST_F(Program, bad_scenes_scripts_and_options_exit_with_status_two) {
  std::string err;
  EXPECT_EQ(Run("--scene no_such_scene", &err), 2);
  EXPECT_NE(err.find("cannot load scene \"no_such_scene\""), std::string::npos) << err;
  std::ofstream(dir / "bad.txt") << "wait 1\nfly away\n";
  EXPECT_EQ(Run("--scene test_scene --script " + (dir / "bad.txt").string(), &err), 2);
  EXPECT_NE(err.find("line 2: unknown command \"fly\""), std::string::npos) << err;
  EXPECT_EQ(Run("--seconds minus", &err), 2);
  // Asking for help is a success, unlike the bad options above.
  EXPECT_EQ(Run("--help", &err), 0);
}

TEST_F(Program, without_a_display_the_game_says_so_and_runs_headless) {
  // The command is built by hand because Run() adds --headless, the very option this test must
  // leave out. env -u removes the display variables for the child alone and leaves this process as
  // it was.
  std::ofstream(dir / "s.txt") << "wait 0.5\nget Cube:Spinner.degreesPerSecond\n";
  // No --headless: only the missing display sends it there.
  std::string cmd = std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ") + KW_TEST_BINARY_DIR +
                    "/app/kestrelwood --data-dir " + dir.string() + " --scene test_scene --script " +
                    (dir / "s.txt").string() + " >" + (dir / "out.txt").string() + " 2>" + (dir / "err.txt").string();
  int status = std::system(cmd.c_str());
  std::ifstream err(dir / "err.txt"), out(dir / "out.txt");
  std::stringstream e, o;
  e << err.rdbuf();
  o << out.rdbuf();
  ASSERT_TRUE(WIFEXITED(status)) << e.str();
  EXPECT_EQ(WEXITSTATUS(status), 0) << e.str();
  EXPECT_NE(e.str().find("kestrelwood: no display found; running headless"), std::string::npos) << e.str();
  EXPECT_NE(o.str().find("Cube:Spinner.degreesPerSecond = "), std::string::npos) << "the script ran: " << o.str();
}

TEST_F(Program, bad_script_numbers_and_names_exit_with_status_two_naming_the_line) {
  for (const char* line :
       {"wait 1e18", "wait 1e300", "frames 9223372036854775808", "wait 4e9", "wait 0x10", "press NoSuchKey"}) {
    std::ofstream(dir / "bad.txt") << "get Cube:Spinner.turns\n" << line << "\n";
    std::string err, out;
    EXPECT_EQ(Run("--scene test_scene --script " + (dir / "bad.txt").string(), &err, &out), 2) << line;
    EXPECT_NE(err.find("line 2: "), std::string::npos) << line << ": " << err;
    EXPECT_EQ(out, "") << line << ": nothing ran";
  }
  // This error is of the other kind: the line is well formed, and that Reverse takes no argument
  // is found out only when it is called. The status is still 2 and the line is still named.
  std::ofstream(dir / "bad.txt") << "get Cube:Spinner.turns\ncall Cube Reverse 3\n";
  std::string err;
  EXPECT_EQ(Run("--scene test_scene --script " + (dir / "bad.txt").string(), &err), 2);
  EXPECT_NE(err.find("line 2: Spinner.Reverse takes no argument, not 3"), std::string::npos) << err;
}

TEST_F(Program, help_lists_the_script_commands) {
  std::string err, out;
  ASSERT_EQ(Run("--help", &err, &out), 0);
  for (const auto& c : eng::ScriptRunner::Commands()) EXPECT_NE(out.find(c.usage), std::string::npos) << c.usage;
}

// SIGINT and SIGTERM end a script that would run for days, between frames, with status 128 + N.
TEST_F(Program, a_signal_ends_a_script_run_within_frames) {
  // The get on the first line is the sign that the script has started. Two waits follow, ten days
  // each, so a signal that merely cut one wait short would leave the program in the next.
  std::ofstream(dir / "long.txt") << "get Cube:Spinner.turns\nwait 864000\nwait 864000\n";
  for (int sig : {SIGTERM, SIGINT}) {
    const std::string outFile = (dir / "out.txt").string();
    // The file still holds the line printed in the pass before, which printed() would take for the
    // start of the new process.
    std::remove(outFile.c_str());
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // The child: a fresh process group, so the signal reaches the game alone.
      ::setpgid(0, 0);
      std::freopen(outFile.c_str(), "w", stdout);
      std::freopen((dir / "err.txt").string().c_str(), "w", stderr);
      const std::string program = std::string(KW_TEST_BINARY_DIR) + "/app/kestrelwood";
      const std::string script = (dir / "long.txt").string();
      ::execl(program.c_str(), program.c_str(), "--headless", "--data-dir", dir.string().c_str(), "--scene",
              "test_scene", "--script", script.c_str(), static_cast<char*>(nullptr));
      // Reached only if execl fails. _Exit leaves at once, so the child does not run the exit
      // handlers or flush the buffers it copied from the test process.
      std::_Exit(127);
    }
    // The first line prints once the script runs; then the signal comes during the long wait.
    auto printed = [&] {
      // The file is opened anew on each poll; until the child has written something, the open or
      // the read fails and the answer is false.
      std::ifstream in(outFile);
      std::string l;
      return static_cast<bool>(std::getline(in, l));
    };
    int status = 0;
    bool ended = false;
    // At most 600 polls of 0.1 s, about a minute.
    for (int i = 0; i < 600 && !printed(); ++i) ::usleep(100000);
    ASSERT_TRUE(printed()) << "the script never started";
    ::kill(pid, sig);
    // A guard against a run that never ends, not a measure of speed.
    for (int i = 0; i < 600 && !ended; ++i) {
      // With WNOHANG waitpid returns 0 while the child still runs and its id once it has ended.
      // That call also collects the child, so ended must stop the loop.
      ended = ::waitpid(pid, &status, WNOHANG) == pid;
      if (!ended) ::usleep(100000);
    }
    // The child is killed and collected before the assertion below can leave the test, so no
    // process is left running for days.
    if (!ended) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
    }
    ASSERT_TRUE(ended) << "signal " << sig << " did not end the run";
    // A process that dies of the signal's default action is reported as signalled, not exited. A
    // normal exit therefore shows that the program handled the signal itself.
    ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal itself, not between frames";
    // SIGTERM is 15 and gives 143; SIGINT is 2 and gives 130.
    EXPECT_EQ(WEXITSTATUS(status), 128 + sig);
    std::ifstream err(dir / "err.txt");
    std::stringstream e;
    e << err.rdbuf();
    EXPECT_NE(e.str().find(sig == SIGINT ? "stopped by SIGINT" : "stopped by SIGTERM"), std::string::npos) << e.str();
  }
}

TEST_F(Program, starts_at_build_position_zero_and_runs_for_the_given_seconds) {
  std::string err;
  // No --scene is given, so the program has to pick its starting scene itself; an exit status of 0
  // shows that it found one.
  EXPECT_EQ(Run("--seconds 0.5", &err), 0) << err;
}

}  // namespace
