// The container format byte by byte, typed values under tags, and the reader's refusals.
#include "SaveFixture.h"

namespace {

using SerializerTest = SaveFixture;

// Turns each byte into two digits, high half first, so 0x1f gives "1f". The loop variable is
// unsigned because a negative char would shift to a negative index into digits.
std::string Hex(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// Sample record with one number and one text, enough to show both a missing value and a value of
// the wrong kind.
struct Point {
  int a = 0;
  std::string b;
};
// The fields go out without names, so their order here must stay the same as in ReadPoint.
void WritePoint(const Point& p, save::SaveOutput& out) {
  out.WriteInt(p.a);
  out.WriteText(p.b);
}
// Stops at the first read that fails: if the int is refused, the text is not tried and p.b keeps
// its old value.
bool ReadPoint(save::SaveInput& in, Point& p) { return in.ReadInt(p.a) && in.ReadText(p.b); }
// The initialiser runs for its side effect, during static initialisation and so before the tests
// start. Without it, writing or reading a Point would be refused as an unregistered type.
[[maybe_unused]] const bool kPointRegistered = [] {
  save::SaveTypes::Register<Point>("TestPoint", &WritePoint, &ReadPoint);
  return true;
}();

// Must stay out of SaveTypes, since the refusal tests depend on it having no registration.
struct Unregistered {};

}  // namespace

TEST(SaveContainer, the_bytes_follow_the_documented_layout) {
  save::SaveWriter w("layout.sav");
  // Four different bytes make the byte order visible: little-endian storage gives 04 03 02 01.
  w.WriteInt("n", 0x01020304);
  const std::string bytes = w.Encode();
  // payload: tag count 1, tag "n", type int (2), body length 4, the int little-endian
  const std::string payload = std::string("\x01\x00\x00\x00", 4) + std::string("\x01\x00", 2) + "n" +
                              std::string("\x02\x04\x00\x00\x00", 5) + std::string("\x04\x03\x02\x01", 4);
  // The payload adds up to 4 + 2 + 1 + 5 + 4 = 16 bytes, which the header holds as hex 10. The
  // pieces above are built with explicit lengths because a plain C string would end at its first
  // zero byte.
  ASSERT_EQ(bytes.size(), save::kHeaderSize + payload.size());
  EXPECT_EQ(bytes.substr(0, 4), "KWSV");
  EXPECT_EQ(Hex(bytes.substr(4, 4)), "01000000") << "format version 1, reserved 0";
  EXPECT_EQ(Hex(bytes.substr(8, 4)), "10000000") << "payload length 16";
  const std::uint32_t crc = save::Crc32(payload);
  // The checksum fills bytes 12 to 15, low byte first, so its lowest byte comes at 12 and its
  // highest at 15.
  EXPECT_EQ(static_cast<unsigned char>(bytes[12]), crc & 0xff);
  EXPECT_EQ(static_cast<unsigned char>(bytes[15]), crc >> 24);
  EXPECT_EQ(Hex(bytes.substr(save::kHeaderSize)), Hex(payload));
  // The checks above use the same Crc32 as their yardstick. This fixed value ties the function
  // itself to the standard.
  EXPECT_EQ(save::Crc32("123456789"), 0xCBF43926u) << "the common CRC-32 check value";
}

TEST_F(SerializerTest, every_typed_value_reads_back_under_its_tag) {
  save::SaveWriter w("values.sav");
  w.WriteBool("flag", true);
  w.WriteInt("count", -123456);
  // 0.1 has no exact binary form, so the exact comparison below would show any loss from rounding
  // on the way.
  w.WriteFloat("ratio", 0.1f);
  w.WriteText("name", "Yamada Hanako");
  w.WriteText("empty", "");
  w.WriteVector3("where", {1.5f, -2, 1e-7f});
  w.WriteQuaternion("turn", eng::math::Euler(0, 33, 0));
  w.WriteInt("count", 7);  // a repeated tag replaces the earlier value
  ASSERT_TRUE(w.Write("point", Point{9, "x"}));
  std::string err;
  ASSERT_TRUE(w.Commit(&err)) << err;
  EXPECT_TRUE(save::SaveFiles::Exists("values.sav"));

  save::SaveReader r("values.sav");
  ASSERT_TRUE(r.Open(&err)) << err;
  bool flag = false;
  int count = 0;
  float ratio = 0;
  // Starts as "x" so that reading the empty text has to overwrite something; an untouched variable
  // would fail the check.
  std::string name, empty = "x";
  eng::Vec3 where;
  eng::Quat turn;
  Point p;
  EXPECT_TRUE(r.ReadBool("flag", flag));
  EXPECT_TRUE(r.ReadInt("count", count));
  EXPECT_TRUE(r.ReadFloat("ratio", ratio));
  EXPECT_TRUE(r.ReadText("name", name));
  EXPECT_TRUE(r.ReadText("empty", empty));
  EXPECT_TRUE(r.ReadVector3("where", where));
  EXPECT_TRUE(r.ReadQuaternion("turn", turn));
  EXPECT_TRUE(r.Read("point", p));
  EXPECT_TRUE(flag);
  EXPECT_EQ(count, 7);
  EXPECT_EQ(ratio, 0.1f) << "reals are stored bit for bit";
  EXPECT_EQ(name, "Yamada Hanako");
  EXPECT_EQ(empty, "");
  EXPECT_EQ(where, eng::Vec3(1.5f, -2, 1e-7f));
  EXPECT_EQ(turn, eng::math::Euler(0, 33, 0));
  EXPECT_EQ(p.a, 9);
  EXPECT_EQ(p.b, "x");
}

TEST_F(SerializerTest, the_reader_names_what_is_wrong) {
  save::SaveWriter w("refusals.sav");
  w.WriteInt("n", 1);
  w.WriteText("t", "hello");
  ASSERT_TRUE(w.Commit());
  save::SaveReader r("refusals.sav");
  ASSERT_TRUE(r.Open());
  std::string err;
  bool b = false;
  int n = 0;
  Point p;
  EXPECT_FALSE(r.ReadInt("missing", n, &err));
  EXPECT_NE(err.find("no value under tag \"missing\""), std::string::npos) << err;
  // The message gives the value's place within its tag, counted from 1, together with both types.
  EXPECT_FALSE(r.ReadBool("n", b, &err));
  EXPECT_NE(err.find("tag \"n\", value 1: expected bool, found int"), std::string::npos) << err;
  EXPECT_FALSE(r.Read("t", p, &err));
  EXPECT_NE(err.find("expected record, found text"), std::string::npos) << err;
  Unregistered u;
  // Tag "n" holds an int, not a record, yet the missing registration is the reason expected here.
  EXPECT_FALSE(r.Read("n", u, &err));
  EXPECT_NE(err.find("record type not registered"), std::string::npos) << err;
  EXPECT_FALSE(save::SaveReader("absent.sav").Open(&err));
  EXPECT_NE(err.find("absent.sav: no such file"), std::string::npos) << err;
}

TEST_F(SerializerTest, a_record_with_values_missing_or_left_over_is_refused) {
  // A record written with one value less, and one written with one value more, than Point reads.
  struct Case {
    // The name does more than label the trace: "other type" also selects the record type written
    // in the loop.
    const char* name;
    std::function<void(save::SaveOutput&)> body;
    const char* reason;
  } cases[] = {
      {"short", [](save::SaveOutput& o) { o.WriteInt(1); }, "ends before the expected text"},
      {"long",
       [](save::SaveOutput& o) {
         o.WriteInt(1);
         // ReadPoint is satisfied after this text and returns true, so ReadRecord itself has to
         // notice the bool left behind.
         o.WriteText("b");
         o.WriteBool(true);
       },
       "unread values after the last field"},
      {"other type", [](save::SaveOutput& o) { o.WriteInt(1); }, "a record of type \"Other\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    save::SaveOutput out;
    // Wrapping the name in std::string compares the characters; two char pointers would compare
    // addresses.
    out.WriteRecord(std::string(c.name) == "other type" ? "Other" : "TestPoint", c.body);
    save::SaveInput in(out.Bytes(), "test");
    Point p;
    // The "Other" record is one value short as well, but the reason expected is its type name, so
    // that mismatch has to be reported rather than the short body.
    EXPECT_FALSE(in.ReadRecord("TestPoint", [&](save::SaveInput& body) { return ReadPoint(body, p); }));
    EXPECT_NE(in.Error().find(c.reason), std::string::npos) << in.Error();
  }
}

TEST_F(SerializerTest, bad_identifiers_and_unregistered_records_are_refused_before_writing) {
  for (const char* bad : {"", "../escape.sav", "a/b.sav", "..", "."}) {
    // A bad name does not stop construction or WriteInt; the refusal comes from Commit.
    save::SaveWriter w(bad);
    w.WriteInt("n", 1);
    std::string err;
    EXPECT_FALSE(w.Commit(&err)) << bad;
    EXPECT_FALSE(err.empty()) << bad;
    EXPECT_FALSE(save::SaveFiles::Exists(bad)) << bad;
  }
  // Joined to dir without a check, "../escape.sav" would land one level up, so that place is
  // looked at directly.
  EXPECT_FALSE(std::filesystem::exists(dir.parent_path() / "escape.sav"));
  save::SaveWriter w("unregistered.sav");
  // The failed Write is remembered: Commit then refuses the whole file, so no save appears with
  // the record silently left out.
  EXPECT_FALSE(w.Write("u", Unregistered{}));
  std::string err;
  EXPECT_FALSE(w.Commit(&err));
  EXPECT_NE(err.find("record type not registered"), std::string::npos) << err;
  EXPECT_FALSE(save::SaveFiles::Exists("unregistered.sav"));
}

TEST_F(SerializerTest, a_closed_writer_writes_nothing) {
  save::SaveWriter w("closed.sav");
  w.WriteInt("n", 1);
  w.Close();
  // The second call is deliberate: closing twice has to be harmless.
  w.Close();
  EXPECT_FALSE(w.Commit());
  EXPECT_FALSE(save::SaveFiles::Exists("closed.sav"));
}

TEST_F(SerializerTest, bytes_in_memory_read_as_the_file_would) {
  save::SaveWriter w("memory.sav");
  w.WriteInt("n", 7);
  w.Write("p", Point{3, "three"});
  // Encode gives the complete container without a Commit, so this test reads back data it never
  // put on disk.
  const std::string bytes = w.Encode();
  save::SaveReader r("memory.sav");
  ASSERT_TRUE(r.OpenBytes(bytes));
  int n = 0;
  Point p;
  EXPECT_TRUE(r.ReadInt("n", n));
  EXPECT_TRUE(r.Read("p", p));
  EXPECT_EQ(n, 7);
  EXPECT_EQ(p.b, "three");
  // The same refusals as a file: a damaged byte fails the checksum and leaves the reader closed.
  std::string damaged = bytes;
  // Flips one bit in the last byte, which belongs to the payload. The header stays intact, leaving
  // the checksum to catch the change.
  damaged.back() ^= 1;
  std::string err;
  EXPECT_FALSE(r.OpenBytes(damaged, &err));
  EXPECT_EQ(err, "memory.sav: checksum mismatch");
  // The reader was open on good bytes before the failed OpenBytes, so this shows that the earlier
  // contents are dropped too.
  EXPECT_FALSE(r.ReadInt("n", n, &err));
  EXPECT_EQ(err, "memory.sav: reader not open");
}
