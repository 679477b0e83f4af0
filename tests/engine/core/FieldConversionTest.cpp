// Field values read from outside JSON: a number that does not fit its field's type is refused
// with the reason instead of wrapping, turning into infinity or being undefined.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/core/Reflect.h"

namespace {

// Feeds JSON text through the field setters and checks what comes back: an empty string for
// success, otherwise the reason for refusing. One test lists values just outside or far outside
// each type and then checks that the targets kept their old values; the next reads the outermost
// values that must still be accepted. The last checks that long names are shortened in messages.
// The narrow enum is there so that its underlying range, -128..127, can be exceeded.
enum class Small : std::int8_t { A = 0, B = 1 };

// Takes text, not a ready value, because the spelling decides which kind of number the parser
// produces: 2147483648 arrives as an integer, 1e300 and 3.0 as floating point. Each kind has to be
// range-checked.
template <class T>
std::string Read(const char* text, T& out) {
  return eng::FieldTraits<T>::Set(out, eng::Json::parse(text), nullptr);
}

}  // namespace

TEST(FieldConversion, numbers_that_do_not_fit_their_field_are_refused_and_leave_it_unchanged) {
  struct Case {
    const char* what;
    std::function<std::string()> read;
    // Only a part of the message has to match, so a case can name as much of the wording as
    // matters to it.
    const char* reason;
  };
  // The start values differ from zero, so a setter that cleared its target on refusal would be
  // caught too.
  int i = 5;
  std::int8_t i8 = 5;
  std::uint16_t u16 = 5;
  long long ll = 5;
  float f = 5;
  double d = 5;
  Small e = Small::B;
  eng::Vec3 v{1, 2, 3};
  eng::Quat q{1, 0, 0, 0};
  eng::Color c{1, 1, 1, 1};
  const Case cases[] = {
      {"int 2^31", [&] { return Read("2147483648", i); }, "integer 2147483648 out of range (-2147483648..2147483647)"},
      {"int -2^31-1", [&] { return Read("-2147483649", i); }, "out of range"},
      {"int from a huge whole float", [&] { return Read("1e300", i); }, "integer 1e+300 out of range"},
      {"int from an unsigned beyond long long", [&] { return Read("18446744073709551615", i); }, "out of range"},
      {"long long from 2^63 as a float", [&] { return Read("9223372036854775808.0", ll); }, "out of range"},
      {"int8 300", [&] { return Read("300", i8); }, "integer 300 out of range (-128..127)"},
      {"uint16 -1", [&] { return Read("-1", u16); }, "integer -1 out of range (0..65535)"},
      {"float 1e308", [&] { return Read("1e308", f); }, "number 1e+308 out of range of a float"},
      {"float 3.5e38", [&] { return Read("3.5e38", f); }, "out of range of a float"},
      {"float -3.5e38", [&] { return Read("-3.5e38", f); }, "out of range of a float"},
      {"enum beyond its underlying type", [&] { return Read("200", e); }, "integer 200 out of range (-128..127)"},
      {"enum from an unsigned beyond long long", [&] { return Read("18446744073709551615", e); }, "out of range"},
      {"position 1e308", [&] { return Read("[0, 1e308, 0]", v); }, "item 1: number 1e+308 out of range of a float"},
      {"Euler degrees 3.5e38", [&] { return Read("[3.5e38, 0, 0]", q); }, "item 0: number"},
      {"rotation 1e39", [&] { return Read("[0, 0, 0, 1e39]", q); }, "item 3: number"},
      {"colour 1e300", [&] { return Read("[1e300, 0, 0]", c); }, "item 0: number"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // The reader runs again for the message only if the check fails; a refusal changes nothing, so
    // the second run gives the same text.
    EXPECT_NE(k.read().find(k.reason), std::string::npos) << k.read();
  }
  EXPECT_EQ(i, 5);
  EXPECT_EQ(i8, 5);
  EXPECT_EQ(u16, 5);
  EXPECT_EQ(ll, 5);
  EXPECT_EQ(f, 5);
  EXPECT_EQ(e, Small::B);
  // In the position case item 0 is a valid 0 and item 1 is refused. The old x of 1 must survive,
  // so a setter may not store items as it goes.
  EXPECT_EQ(v, (eng::Vec3{1, 2, 3}));
  EXPECT_EQ(q, (eng::Quat{1, 0, 0, 0}));
  (void)d;
}

TEST(FieldConversion, the_edges_of_each_range_still_read) {
  int i = 0;
  EXPECT_EQ(Read("2147483647", i), "");
  EXPECT_EQ(i, 2147483647);
  EXPECT_EQ(Read("-2147483648", i), "");
  EXPECT_EQ(i, -2147483648);
  EXPECT_EQ(Read("3.0", i), "");  // a whole float is an integer
  EXPECT_EQ(i, 3);
  long long ll = 0;
  // -2^63 is exactly the lowest long long and a double holds it exactly, so it reads. Positive
  // 2^63 is one past the highest and is refused above.
  EXPECT_EQ(Read("-9223372036854775808.0", ll), "");
  EXPECT_EQ(ll, std::numeric_limits<long long>::min());
  EXPECT_EQ(Read("9223372036854775807", ll), "");
  EXPECT_EQ(ll, std::numeric_limits<long long>::max());
  float f = 0;
  // Slightly below the largest float, and rounds to it.
  EXPECT_EQ(Read("3.4028234e38", f), "");
  EXPECT_EQ(f, std::numeric_limits<float>::max());
  EXPECT_EQ(Read("1e-60", f), "");  // too small to show is zero, not an error
  EXPECT_EQ(f, 0.0f);
  double d = 0;
  EXPECT_EQ(Read("1e308", d), "");
  EXPECT_EQ(d, 1e308);
  // A rotation with large but representable parts still normalises.
  eng::Quat q;
  // Squaring 3e38 gives 9e76, far beyond a float, so a length worked out in plain float would be
  // infinite. Two equal parts normalise to 1 / sqrt(2) each.
  EXPECT_EQ(Read("[0, 0, 3e38, 3e38]", q), "");
  EXPECT_NEAR(q.z, 0.70710678f, 1e-6f);
  EXPECT_NEAR(q.w, 0.70710678f, 1e-6f);
}

TEST(FieldConversion, a_refused_name_is_shown_cut_short) {
  const std::string name(5000, 'n');
  const std::string text = "\"" + name + "\"";
  // 80 characters of the name are kept, then three dots; the other 4920 must not reach the
  // message.
  const std::string shown = std::string(80, 'n') + "...";
  Small e = Small::A;
  eng::Ref<eng::SceneObject> obj;
  EXPECT_EQ(Read(text.c_str(), e), "unknown value \"" + shown + "\"");
  EXPECT_EQ(Read(text.c_str(), obj), "no object at \"" + shown + "\"");
  EXPECT_EQ(Read("\"Short/Path\"", obj), "no object at \"Short/Path\"") << "a short name stays whole";
}
