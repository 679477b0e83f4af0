// Outside text read into JSON values: what the reader refuses and how it says where.
#include <gtest/gtest.h>

#include "engine/core/Json.h"

namespace {
// Drives eng::ParseJson with good and bad text and checks the value or the reason it hands back.
// Nested writes open depth times, then inner, then close depth times, so a test can sit exactly on
// the reader's bound of 256 levels or just past it. Refusals run from one table and match a part
// of the message.
std::string Nested(int depth, const char* open, const char* close, const char* inner = "1") {
  std::string s;
  for (int i = 0; i < depth; ++i) s += open;
  s += inner;
  for (int i = 0; i < depth; ++i) s += close;
  return s;
}
}  // namespace

TEST(ParseJson, refuses_with_the_line_column_and_reason) {
  // In the first entry the second line is two spaces, a bracket, "1", a comma and a space, so
  // 1e999 starts at column 7.
  struct Case {
    const char* what;
    std::string text;
    const char* reason;
  } cases[] = {
      {"a number beyond a double", "{\"a\":\n  [1, 1e999]}", "line 2, column 7: number out of range"},
      {"a negative one", "[-1e400]", "line 1, column 2: number out of range"},
      {"not JSON", "{\"a\": }", "not valid JSON: parse error at line 1, column 7"},
      {"nothing", "", "not valid JSON"},
      {"arrays 257 deep", Nested(257, "[", "]"), "line 1, column 257: nested deeper than 256 levels"},
      {"objects 100000 deep", Nested(100000, "{\"c\":", "}"), "nested deeper than 256 levels"},
      {"an unclosed flood of brackets", std::string(1000000, '['), "nested deeper than 256 levels"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string reason;
    EXPECT_FALSE(eng::ParseJson(c.text, &reason).has_value());
    EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
  }
}

TEST(ParseJson, reads_values_up_to_the_bound_and_ignores_brackets_in_strings) {
  // The number inside adds no level: 256 arrays around it still read, while the 257th bracket is
  // refused above.
  auto deep = eng::ParseJson(Nested(256, "[", "]"));
  ASSERT_TRUE(deep.has_value());
  // Brackets in strings, with escaped quotes before them, are text.
  std::string reason;
  auto text = eng::ParseJson("{\"a\": \"" + std::string(300, '[') + "\\\"[[\"}", &reason);
  ASSERT_TRUE(text.has_value()) << reason;
  // 300 brackets, one unescaped quote and two more brackets make 303.
  EXPECT_EQ((*text)["a"].get<std::string>().size(), 303u);
  auto value = eng::ParseJson(R"({"n": 1e308, "i": -9223372036854775808, "u": 18446744073709551615})");
  ASSERT_TRUE(value.has_value());
  EXPECT_EQ((*value)["n"].get<double>(), 1e308);
  // 18446744073709551615 is the largest 64-bit unsigned value and fits no signed type.
  EXPECT_TRUE((*value)["u"].is_number_unsigned());
}
