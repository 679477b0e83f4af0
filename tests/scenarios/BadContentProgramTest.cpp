// The real program given content from outside that does not fit: it ends with status 2 and the
// one-line message naming the file, the place and the reason, instead of an uncaught exception
// or a stack overflow.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {
// Starts the built program as a separate process on a deliberately unfit scene and checks its exit
// status and error text. Write fills a temporary content folder, Run launches the program with
// that folder ahead of the real content and collects its stderr, and the test repeats this for
// each case. A separate process is needed because the exit status is under test and a crash must
// not take the test down with it.
struct BadContentProgram : ::testing::Test {
  void SetUp() override {
    dir = fs::temp_directory_path() / ("kw-bad-content-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "content" / "scenes");
    fs::create_directories(dir / "content" / "templates");
  }
  void TearDown() override { fs::remove_all(dir); }
  // The folders must already exist, as a stream does not create them. The temporary stream closes
  // at the end of the statement, so the text is on disk before the program starts.
  void Write(const std::string& relative, const std::string& text) {
    std::ofstream(dir / "content" / relative) << text;
  }
  // Runs the scene "bad" headless; the folder written here comes first, the game's own content
  // after it.
  int Run(std::string& err) {
    std::string cmd = std::string("LSAN_OPTIONS=suppressions=") + KW_LSAN_SUPPRESSIONS +
                      " KW_CONTENT_DIR=" + (dir / "content").string() + ":" + KW_SOURCE_CONTENT + " " +
                      KW_TEST_BINARY_DIR + "/app/kestrelwood --headless --seconds 1 --scene bad --data-dir " +
                      (dir / "data").string() + " 2>" + (dir / "err.txt").string();
    int status = std::system(cmd.c_str());
    std::ifstream in(dir / "err.txt");
    std::stringstream ss;
    ss << in.rdbuf();
    err = ss.str();
    // std::system returns a wait status, not the exit code itself. The -1 for an abnormal end can
    // never equal the expected 2.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  fs::path dir;
};

// Each generation opens an object and a list, two levels in 27 characters, after a 13-character
// start that opens two more. So 127 generations reach level 256 at column 13 + 127 * 27 = 3442,
// and the next brace, at column 3443, is the one refused.
std::string NestedChildren(int generations) {
  std::string s = R"({"objects": [)";
  for (int i = 0; i < generations; ++i) s += R"({"name": "N", "children": [)";
  s += R"({"name": "Leaf"})";
  for (int i = 0; i < generations; ++i) s += "]}";
  return s + "]}";
}
}  // namespace

TEST_F(BadContentProgram, content_that_does_not_fit_ends_the_run_with_status_2_and_one_line) {
  // Valid JSON without an "objects" list; only the third case refers to it.
  Write("templates/NoObjects.json", R"({"name": "T"})");
  struct Case {
    const char* what;
    std::string scene;
    const char* message;
  } cases[] = {
      {"a number beyond a double", R"({"objects": [{"name": "X", "position": [1e999, 0, 0]}]})",
       "kestrelwood: cannot load scene \"bad\": content/scenes/bad.json: line 1, column 41: number out of range: "
       "number overflow parsing '1e999'"},
      {"100 000 generations of children", NestedChildren(100000),
       "kestrelwood: cannot load scene \"bad\": content/scenes/bad.json: line 1, column 3443: nested deeper than 256 "
       "levels"},
      {"a template without objects", R"({"objects": [{"template": "NoObjects"}]})",
       "kestrelwood: cannot load scene \"bad\": content/templates/NoObjects.json: expected an object with an "
       "\"objects\" list"},
      {"a position beyond a float", R"({"objects": [{"name": "X", "position": [0, 0, 3.5e38]}]})",
       "kestrelwood: cannot load scene \"bad\": content/scenes/bad.json: /objects/0/position: item 2: number 3.5e+38 "
       "out of range of a float"},
  };
  // Each case overwrites the same bad.json, so the runs must follow one another.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write("scenes/bad.json", c.scene);
    std::string err;
    EXPECT_EQ(Run(err), 2) << err;
    // The added line break requires the message to end its line there, while other output may come
    // before or after it.
    EXPECT_NE(err.find(std::string(c.message) + "\n"), std::string::npos) << err;
  }
}
