// Reading a script before it runs: numbers, names, quotes and comments, and the command table
// that --help and the README follow.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "app/ScriptRunner.h"

namespace {
using eng::ScriptCommand;
using eng::ScriptRunner;

// Checks how ScriptRunner turns text into ScriptCommand records before any of them runs. Two
// helpers wrap ReadLine: one returns the error text, empty for a line that reads, and the other
// returns the command and records a test failure if the line is refused. The tests go from single
// lines to whole scripts, where Read and Run add the line number, and end by holding the shipped
// scripts, the help text and the README against the same command table. The last two tests need
// KW_CONTENT_DIR in the environment.
std::string ReadError(const std::string& line) {
  ScriptCommand c;
  std::string error;
  return ScriptRunner::ReadLine(line, c, error) ? std::string() : error;
}

// EXPECT_TRUE does not stop the test, so a refused line still returns a command, which may be
// incomplete; the recorded failure shows the line and the reason.
ScriptCommand Read(const std::string& line) {
  ScriptCommand c;
  std::string error;
  EXPECT_TRUE(ScriptRunner::ReadLine(line, c, error)) << line << ": " << error;
  return c;
}

TEST(ScriptRead, numbers_are_plain_decimals_within_ten_days) {
  struct Case {
    const char* line;
    const char* error;  ///< empty: it reads
  };
  // The spelling is judged before the size. 4e9 is refused as not a number because of its
  // exponent, while 4000000000 is well formed and fails on the limit. At 60 frames a second the
  // two limits agree: 864000 s * 60 = 51840000 frames.
  const Case cases[] = {
      {"wait 1e18", "not a number of seconds: 1e18"},
      {"wait 1e300", "not a number of seconds: 1e300"},
      {"wait 4e9", "not a number of seconds: 4e9"},
      {"wait 0x10", "not a number of seconds: 0x10"},
      {"wait inf", "not a number of seconds: inf"},
      {"wait nan", "not a number of seconds: nan"},
      {"wait -1", "not a number of seconds: -1"},
      {"wait +1", "not a number of seconds: +1"},
      {"wait .5", "not a number of seconds: .5"},
      {"wait 5.", "not a number of seconds: 5."},
      {"wait 1,5", "not a number of seconds: 1,5"},
      {"wait 4000000000", "more than 864000 seconds (ten days): 4000000000"},
      {"wait 864000.01", "more than 864000 seconds (ten days): 864000.01"},
      {"wait 99999999999999999999999", "more than 864000 seconds (ten days): 99999999999999999999999"},
      {"wait 864000", ""},
      {"wait 0", ""},
      {"wait 0.25", ""},
      {"frames 9223372036854775808", "more than 51840000 frames (ten days): 9223372036854775808"},
      {"frames 51840001", "more than 51840000 frames (ten days): 51840001"},
      {"frames 1e3", "not a number of frames: 1e3"},
      {"frames 1.0", "not a number of frames: 1.0"},
      {"frames -0", "not a number of frames: -0"},
      {"frames 51840000", ""},
      {"until 9:00 1e9", "not a number of seconds: 1e9"},
      {"until 9:00 900000", "more than 864000 seconds (ten days): 900000"},
      {"until 9:00 60", ""},
      {"axis LeftX -0.5", ""},
      {"axis LeftX 1", ""},
      {"axis LeftX -1e0", "axis value must be -1..1: -1e0"},
      {"axis LeftX 1.01", "axis value must be -1..1: 1.01"},
      {"clock 7:5", "not a time of day: 7:5"},
      {"clock +7:05", "not a time of day: +7:05"},
      {"clock 07:05", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadError(c.line), c.error) << c.line;
  // Waiting is stored as frames whichever command asked for it: 0.25 s * 60 = 15.
  EXPECT_EQ(Read("wait 0.25").frames, 15);
  EXPECT_EQ(Read("wait 864000").frames, ScriptRunner::kMaxFrames);
  EXPECT_EQ(Read("frames 51840000").frames, 51840000);
}

TEST(ScriptRead, buttons_and_keys_must_exist) {
  // A key name with a blank works joined or in quotes, and the lower-case "return" is accepted as
  // well.
  for (const char* ok : {"press A", "release B", "tap Y", "press LeftShift", "press \"Left Shift\"", "tap Escape",
                         "press return", "press F1"}) {
    EXPECT_EQ(ReadError(ok), "") << ok;
  }
  // The message is compared whole, so a change to the list of buttons must be made here too.
  EXPECT_EQ(ReadError("press NoSuchKey"),
            "unknown button or key \"NoSuchKey\" (buttons: A, B, X, Y, R, L; keys as the keyboard names them)");
  EXPECT_NE(ReadError("tap Z1"), "");
  EXPECT_NE(ReadError("release"), "");
  EXPECT_EQ(ReadError("axis Sideways 1"), "unknown axis Sideways");
}

TEST(ScriptRead, every_command_reads_its_names_the_same_way_quoted_or_bare) {
  ScriptCommand call = Read("call \"Main Camera\" Add");
  EXPECT_EQ(call.words, (std::vector<std::string>{"Main Camera", "Add"}));
  EXPECT_FALSE(call.hasValue);
  ScriptCommand arg = Read("call \"Main Camera\"   SetPosition [1, 2.5, -3]   # the doorway");
  EXPECT_EQ(arg.words, (std::vector<std::string>{"Main Camera", "SetPosition"}));
  // The text of the value is kept as written, without the blanks before it or the comment after
  // it, beside the parsed JSON. Messages about a refused argument can then quote what the script
  // said.
  EXPECT_EQ(arg.valueText, "[1, 2.5, -3]");
  EXPECT_EQ(arg.value, eng::Json::parse("[1, 2.5, -3]"));
  // Text that is not JSON is not an error here; it becomes a JSON string.
  EXPECT_EQ(Read("call Door Open word").value, "word") << "a bare word is text";
  ScriptCommand set = Read("set \"Sign Board:Image.color\" \"#ff8000\"  # orange");
  EXPECT_EQ(set.words, (std::vector<std::string>{"Sign Board:Image.color"}));
  EXPECT_EQ(set.valueText, "\"#ff8000\"") << "a # inside quotes is no comment";
  EXPECT_EQ(set.value, "#ff8000");
  for (const char* cmd : {"click", "get", "dump", "screenshot", "scene"}) {
    ScriptCommand c = Read(std::string(cmd) + " \"a folder/with blanks\"");
    EXPECT_EQ(c.words, (std::vector<std::string>{"a folder/with blanks"})) << cmd;
    // The info pointer leads to the command's table entry, so the expected message is built from
    // the usage text that the help prints.
    EXPECT_EQ(ReadError(std::string(cmd) + " two words"), std::string("usage: ") + c.info->usage) << cmd;
  }
  // Inside quotes a backslash escapes a quote, so the name read is say "hi" with its inner quotes.
  EXPECT_EQ(Read("get \"say \\\"hi\\\"\"").words[0], "say \"hi\"");
  EXPECT_EQ(ReadError("get \"Main Camera"), "a quote is left open");
  // Only three of the brackets are closed, so this is no valid JSON either; the answer is still
  // about the depth, and the text is not taken as a bare word.
  EXPECT_EQ(ReadError("call Door Open [[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[1]]]"),
            "the value nests deeper than 64");
  EXPECT_EQ(ReadError("   # only a comment"), "");
  // A blank line reads without error but names no command. Code that walks the commands must test
  // info for null before using it.
  EXPECT_EQ(Read("").info, nullptr);
  EXPECT_EQ(ReadError("quit now"), "usage: quit");
  EXPECT_EQ(ReadError("Wait 1"), "unknown command \"Wait\"");
}

TEST(ScriptRead, a_whole_script_is_checked_before_anything_runs) {
  std::vector<ScriptCommand> commands;
  std::string error;
  EXPECT_FALSE(ScriptRunner::Read({"wait 1", "", "press NoSuchKey"}, commands, error));
  EXPECT_EQ(error.substr(0, 7), "line 3:");
  eng::World world;
  std::ostringstream out;
  ScriptRunner r(world, out);
  // The first line is valid and would advance 60 frames if Run carried out lines as it read them.
  EXPECT_FALSE(r.Run({"wait 1", "wait 1e18"}));
  EXPECT_EQ(r.Error(), "line 2: not a number of seconds: 1e18");
  EXPECT_EQ(world.GetClock().frameCount, 0) << "the first line did not run";
}

TEST(ScriptRead, every_script_the_game_ships_reads) {
  const char* content = std::getenv("KW_CONTENT_DIR");
  ASSERT_NE(content, nullptr);
  int scripts = 0;
  for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(content) / "scripts")) {
    if (e.path().extension() != ".txt") continue;
    ++scripts;
    std::ifstream in(e.path());
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    std::vector<ScriptCommand> commands;
    std::string error;
    EXPECT_TRUE(ScriptRunner::Read(lines, commands, error)) << e.path().filename() << ": " << error;
  }
  // Without a lower bound an empty folder would pass, because the loop would check nothing.
  EXPECT_GT(scripts, 5);
}

TEST(ScriptRead, help_and_the_readme_list_exactly_the_commands_of_the_table) {
  std::set<std::string> usages;
  for (const auto& c : ScriptRunner::Commands()) {
    usages.insert(c.usage);
    // The two blanks before and the one after tie the match to a whole usage entry, so a usage
    // that is merely the start of a longer one does not count.
    EXPECT_NE(ScriptRunner::Help().find(std::string("  ") + c.usage + " "), std::string::npos) << c.usage;
    EXPECT_EQ(std::string(c.usage).substr(0, std::string(c.name).size()), c.name);
  }
  const char* content = std::getenv("KW_CONTENT_DIR");
  ASSERT_NE(content, nullptr);
  std::ifstream in(std::string(content) + "/../README.md");
  ASSERT_TRUE(in) << "README.md beside the content folder";
  std::string line;
  bool inSection = false;
  std::set<std::string> listed;
  while (std::getline(in, line)) {
    // Any second-level heading sets the flag anew, so it turns on at Automation and off at the
    // next section.
    if (line.rfind("## ", 0) == 0) inSection = line == "## Automation";
    if (!inSection || line.rfind("| `", 0) != 0) continue;
    // The first column holds the commands as written: `wait SECONDS` / `frames N`.
    std::string first = line.substr(1, line.find(" |", 1) - 1);
    // One table row may hold several commands. For a first column of `wait SECONDS` / `frames N`
    // the loop adds two entries, without the backticks.
    static const std::regex code("`([^`]+)`");
    for (auto it = std::sregex_iterator(first.begin(), first.end(), code); it != std::sregex_iterator(); ++it) {
      listed.insert((*it)[1]);
    }
  }
  // Comparing the sets whole catches both a command the README lacks and a row whose command is
  // gone from the table.
  EXPECT_EQ(listed, usages);
}

}  // namespace
