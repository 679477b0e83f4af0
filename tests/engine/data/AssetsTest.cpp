// Data assets read by path into registered records.
#include <gtest/gtest.h>

#include "engine/data/Assets.h"
#include "tests/support/TempContent.h"

namespace {
// Loads JSON files into a registered record through eng::LoadAsset and checks the values, the
// caching and the error texts. The registration below ties each JSON key to a member, and a key
// without such an entry makes the load fail. TempContent supplies the files, which are asked for
// without their extension.
struct Person {
  KW_RECORD(Person)
 public:
  std::string Name;
  int StudentNo = -1;
  std::vector<int> Scores;
};
KW_REGISTER(Person, "TestPerson") {
  t.Field("Name", &Person::Name);
  t.Field("StudentNo", &Person::StudentNo);
  t.Field("Scores", &Person::Scores);
}

TEST(Assets, records_load_by_path_with_spaces_and_are_cached) {
  eng::Log::SetEcho(false);
  TempContent content;
  content.Write("DATA/Person 5.json", R"({"Name": "Hana", "StudentNo": 5, "Scores": [1, 2]})");
  auto p = eng::LoadAsset<Person>("DATA/Person 5");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->Name, "Hana");
  EXPECT_EQ(p->StudentNo, 5);
  EXPECT_EQ(p->Scores, (std::vector<int>{1, 2}));
  // Compares pointers: the second load hands out the same object, so holders of one path share it.
  EXPECT_EQ(eng::LoadAsset<Person>("DATA/Person 5"), p) << "one copy per path";
}

TEST(Assets, bad_assets_name_the_file_and_the_reason) {
  eng::Log::SetEcho(false);
  TempContent content;
  content.Write("DATA/Bad 1.json", R"({"Name": "X", "Age": 3})");
  content.Write("DATA/Bad 2.json", R"({"StudentNo": "five"})");
  struct Case {
    const char* path;
    const char* reason;
  };
  // An unknown key, a wrong type, an absent file and a path that climbs out of the content folder.
  const Case cases[] = {{"DATA/Bad 1", "unknown field \"Age\" of TestPerson"},
                        {"DATA/Bad 2", "StudentNo: expected an integer"},
                        {"DATA/Missing", "cannot read the file"},
                        {"../etc/passwd", "not an asset path"}};
  for (const Case& c : cases) {
    eng::LoadError err;
    // A failed load gives null and puts the explanation in err.
    EXPECT_EQ(eng::LoadAsset<Person>(c.path, &err), nullptr) << c.path;
    EXPECT_NE(err.Message().find(c.reason), std::string::npos) << err.Message();
    EXPECT_NE(err.Message().find("content/"), std::string::npos) << err.Message();
  }
}
}  // namespace
