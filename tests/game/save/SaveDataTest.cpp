// The settings store: defaults, the stored text forms, first and later launches, and resets.
#include <nlohmann/json.hpp>

#include "SaveFixture.h"
#include "engine/core/Statics.h"
#include "engine/core/World.h"
#include "game/save/PrefsHelper.h"
#include "game/save/SaveKeys.h"

namespace {

using SaveDataTest = SaveFixture;

/// The keys in the preference file, as written by the store.
nlohmann::json StoredValues(const std::filesystem::path& file) {
  // Parsing with exceptions off turns a missing or damaged file into a discarded value, which is
  // not an object. The caller then gets an empty object and its comparison fails cleanly.
  auto j = nlohmann::json::parse(SaveFixture::ReadBytes(file), nullptr, false);
  return j.is_object() && j.contains("values") ? j["values"] : nlohmann::json::object();
}

std::string Repeat(const std::string& piece, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += piece;
  return s;
}

/// Runs the SaveData component's first run in a world of its own.
void Launch() {
  eng::World world;
  world.CreateObject("SaveData").AddComponent<SaveData>();
  // One step is enough for the component's first run. The world ends with this function, but the
  // static settings and the preferences outlive it, as the tests need.
  world.Step(1.0 / 60);
}

}  // namespace

TEST(PrefsHelperForms, bools_and_lists_have_the_exact_stored_text) {
  EXPECT_EQ(PrefsHelper::BoolText(true), "True");
  EXPECT_EQ(PrefsHelper::BoolText(false), "False");
  const bool list[] = {true, false, false};
  EXPECT_EQ(PrefsHelper::JoinBools(list, 3), "True#False#False#") << "every element is followed by the separator";
  // No elements give an empty text, without even a separator.
  EXPECT_EQ(PrefsHelper::JoinBools(list, 0), "");

  struct Case {
    const char* text;
    std::optional<bool> value;
  } cases[] = {{"True", true},     {"true", true},      {"TRUE", true},        {"False", false},       {"fALSE", false},
               {"", std::nullopt}, {"1", std::nullopt}, {"yes", std::nullopt}, {" True", std::nullopt}};
  // Letter case is ignored, but nothing else is forgiven: a number, another word or a leading
  // space gives no value at all.
  for (const auto& c : cases) EXPECT_EQ(PrefsHelper::ParseBool(c.text), c.value) << '"' << c.text << '"';

  EXPECT_EQ(PrefsHelper::SplitBools("True#False#"), (std::vector<bool>{true, false}))
      << "the empty piece after the last separator is dropped";
  // An empty text is a valid list of no elements, which differs from the missing value returned
  // for damage.
  EXPECT_EQ(PrefsHelper::SplitBools(""), std::vector<bool>{});
  std::string bad;
  EXPECT_FALSE(PrefsHelper::SplitBools("True##False#", &bad)) << "an empty piece inside the list is damage";
  // The offending piece is itself empty here, so failure has to be read from the return value and
  // not from this text.
  EXPECT_EQ(bad, "");
  EXPECT_FALSE(PrefsHelper::SplitBools("True#Maybe#", &bad));
  EXPECT_EQ(bad, "Maybe");
}

TEST_F(SaveDataTest, absent_keys_read_false_and_no_list_and_bad_text_is_reported) {
  EXPECT_FALSE(PrefsHelper::GetBool("nothing here"));
  // Here false means that no list came back, not that a list held false. An empty list would still
  // count as present.
  EXPECT_FALSE(PrefsHelper::GetBoolArray("nothing here"));
  eng::Prefs::SetString("flag", "tRuE");
  EXPECT_TRUE(PrefsHelper::GetBool("flag"));
  eng::Prefs::SetString("flag", "perhaps");
  EXPECT_FALSE(PrefsHelper::GetBool("flag"));
  EXPECT_TRUE(eng::Log::Contains("preference \"flag\" holds \"perhaps\", not True or False; read as False"));
  eng::Prefs::SetString("list", "True#x#");
  EXPECT_FALSE(PrefsHelper::GetBoolArray("list"));
  EXPECT_TRUE(eng::Log::Contains("preference \"list\" is not a bool list: piece \"x\""));
  // The value 1 would pass for true in many places, but this store keeps the type with the key.
  eng::Prefs::SetInt("number", 1);
  EXPECT_FALSE(PrefsHelper::GetBool("number")) << "a key of another type is not a bool";
}

// Reads the members without a launch before it, so these are the values a fresh process starts
// with, not ones taken from the store.
TEST_F(SaveDataTest, every_member_starts_at_its_default) {
  EXPECT_FALSE(SaveData::bSaveData);
  for (const auto& l : SaveData::Lists()) {
    EXPECT_EQ(l.list->size(), 64u);
    for (bool b : *l.list) EXPECT_FALSE(b) << l.key;
  }
  struct Case {
    const char* name;
    int value;
    int expected;
  } cases[] = {
      {"WeponNo", SaveData::WeponNo, 0},
      {"CostumeNo_Female", SaveData::CostumeNo_Female, 9},
      {"HairNo_Female", SaveData::HairNo_Female, 0},
      {"HairColorNo_Female", SaveData::HairColorNo_Female, 0},
      {"FaceNo_Female", SaveData::FaceNo_Female, 0},
      {"MeganeNo_Female", SaveData::MeganeNo_Female, 0},
      {"HatNo_Female", SaveData::HatNo_Female, 8},
      {"BodyNo_Female", SaveData::BodyNo_Female, 21},
      {"MeganeNo_Male", SaveData::MeganeNo_Male, 0},
      {"HatNo_Male", SaveData::HatNo_Male, 8},
      {"BodyNo_Male", SaveData::BodyNo_Male, 21},
      {"CostumeNo_Male", SaveData::CostumeNo_Male, 6},
      {"FaceNo_Male", SaveData::FaceNo_Male, 0},
      {"HairNo_Male", SaveData::HairNo_Male, 0},
      {"HairColorNo_Male", SaveData::HairColorNo_Male, 0},
      {"GraphicsNo", SaveData::GraphicsNo, 1},
      {"LanguageNo", SaveData::LanguageNo, 1},
      {"GenderNo", SaveData::GenderNo, 0},
      {"StudentCostumeNo_Male", SaveData::StudentCostumeNo_Male, 2},
      {"StudentCostumeNo_Female", SaveData::StudentCostumeNo_Female, 2},
      {"GameMode", SaveData::GameMode, 0},
  };
  // Checks the member and its registry entry against the same number, so a field registered under
  // another member's name shows up where the defaults differ.
  for (const auto& c : cases) {
    EXPECT_EQ(c.value, c.expected) << c.name;
    // The automation sees the same value under the same name.
    const eng::FieldInfo* f = eng::StaticRegistry::Find(std::string("SaveData.") + c.name);
    ASSERT_NE(f, nullptr) << c.name;
    // These are static members, so the accessor is called without an instance.
    EXPECT_EQ(f->get(nullptr), c.expected) << c.name;
  }
  EXPECT_FALSE(SaveData::bBgmOffFlag);
  EXPECT_FALSE(SaveData::bSeOffFlag);
  EXPECT_EQ(eng::StaticRegistry::Find("SaveData.bUnlockMaleUniform")->get(nullptr).size(), 64u);
}

TEST_F(SaveDataTest, automation_set_and_get_reach_the_static_members) {
  const eng::FieldInfo* mode = eng::StaticRegistry::Find("SaveData.GameMode");
  ASSERT_NE(mode, nullptr);
  // The setter answers with an empty text on success and with a reason otherwise.
  EXPECT_EQ(mode->set(nullptr, 1, nullptr), "");
  EXPECT_EQ(SaveData::GameMode, 1);
  EXPECT_EQ(mode->get(nullptr), 1);
  EXPECT_NE(mode->set(nullptr, "story", nullptr), "") << "a wrong type is refused with a reason";
  // The refused text has left the earlier 1 in place, so a failed set changes nothing.
  EXPECT_EQ(SaveData::GameMode, 1);
  const eng::FieldInfo* flag = eng::StaticRegistry::Find("SaveData.bSeOffFlag");
  ASSERT_NE(flag, nullptr);
  EXPECT_EQ(flag->set(nullptr, true, nullptr), "");
  EXPECT_TRUE(SaveData::bSeOffFlag);
}

TEST_F(SaveDataTest, a_first_launch_leaves_exactly_the_seven_keys) {
  eng::Prefs::Save();  // an empty store on disk
  Launch();
  nlohmann::json values = StoredValues(dir / "prefs.json");
  // Seven keys are the saved flag plus six unlock lists, three for each gender.
  ASSERT_EQ(values.size(), 7u) << values.dump();
  EXPECT_EQ(values[SaveKeys::kSaveData], (nlohmann::json{{"text", "True"}}));
  // "False#" has 6 characters, so 64 of them make 384. The last one keeps its separator too.
  const std::string falses = Repeat("False#", 64);
  EXPECT_EQ(falses.size(), 384u);
  for (const char* key : {"FemaleHair", "FemaleMegane", "FemaleUniform", "MaleHair", "MaleMegane", "MaleUniform"}) {
    EXPECT_EQ(values[key], (nlohmann::json{{"text", falses}})) << key;
  }
  EXPECT_TRUE(SaveData::bSaveData);
}

TEST_F(SaveDataTest, a_second_launch_reads_the_lists_back_and_leaves_the_store_unchanged) {
  Launch();
  // One slot near the start and the very last one, 63, so that a list cut short or shifted on the
  // way back is noticed.
  SaveData::bUnlockFemaleHair[3] = true;
  SaveData::bUnlockMaleUniform[63] = true;
  SaveData::OnSave();
  // The coins don't belong to the unlock lists, so this key shows whether a launch leaves other
  // people's keys alone.
  eng::Prefs::SetInt(SaveKeys::kTallowCoins, 250);
  eng::Prefs::Save();
  const std::string before = ReadBytes(dir / "prefs.json");

  SaveData::ResetToDefaults();  // a new process
  // The preferences in memory are dropped before the file is opened again, so what the launch
  // reads can only come from disk.
  eng::Prefs::ResetForTests();
  eng::Prefs::Open(dir / "prefs.json");
  Launch();
  EXPECT_TRUE(SaveData::bUnlockFemaleHair[3]);
  EXPECT_FALSE(SaveData::bUnlockFemaleHair[2]);
  EXPECT_TRUE(SaveData::bUnlockMaleUniform[63]);
  eng::Prefs::Save();
  // Comparing the bytes also catches a launch that rewrites the store with other values or in
  // another form.
  EXPECT_EQ(ReadBytes(dir / "prefs.json"), before);
  EXPECT_EQ(eng::Prefs::GetInt(SaveKeys::kTallowCoins), 250);
}

TEST_F(SaveDataTest, losing_the_first_list_resets_the_whole_store) {
  Launch();
  SaveData::bUnlockMaleHair[5] = true;
  SaveData::OnSave();
  eng::Prefs::SetInt(SaveKeys::kTallowCoins, 900);
  eng::Prefs::SetInt(SaveKeys::CheckInRecord(2), 2);
  // The saved flag is still True here. The missing female hair list alone makes the launch treat
  // the store as unusable and start over.
  eng::Prefs::DeleteKey(SaveKeys::kFemaleHair);
  // Clears the members as a new process would, so an unlock seen after the launch could only have
  // come from the store.
  SaveData::ResetToDefaults();
  Launch();
  EXPECT_FALSE(eng::Prefs::HasKey(SaveKeys::kTallowCoins)) << "the reset erases every key, coins too";
  EXPECT_FALSE(eng::Prefs::HasKey("CheckInRecord2"));
  EXPECT_FALSE(SaveData::bUnlockMaleHair[5]);
  // The reset doesn't stop at erasing: the lists are written again at once with 64 false entries,
  // and the flag is set as well.
  EXPECT_EQ(PrefsHelper::GetBoolArray(SaveKeys::kMaleHair), std::vector<bool>(64, false));
  EXPECT_TRUE(PrefsHelper::GetBool(SaveKeys::kSaveData));
}

TEST_F(SaveDataTest, an_absent_flag_resets_the_store_even_with_lists_present) {
  Launch();
  SaveData::bUnlockFemaleMegane[1] = true;
  SaveData::OnSave();
  eng::Prefs::SetInt(SaveKeys::kBrawns, 4);
  // The opposite case to a lost list: the lists are whole, but without the flag the launch counts
  // as the first one and wipes them.
  eng::Prefs::DeleteKey(SaveKeys::kSaveData);
  SaveData::ResetToDefaults();
  Launch();
  EXPECT_FALSE(eng::Prefs::HasKey(SaveKeys::kBrawns));
  EXPECT_FALSE(SaveData::bUnlockFemaleMegane[1]);
}

TEST_F(SaveDataTest, stored_lists_longer_or_shorter_than_64_fill_what_they_hold) {
  Launch();
  // 70 entries with slots 0 and 69 set. Slot 0 must arrive, and slot 69 must neither spill into
  // the last place nor spoil the entries that fit.
  std::vector<bool> longList(70, false);
  longList[0] = true;
  longList[69] = true;
  PrefsHelper::SetBoolArray(SaveKeys::kFemaleHair, longList);
  // Two entries fill slots 0 and 1. The other 62 keep the false they were reset to.
  PrefsHelper::SetBoolArray(SaveKeys::kMaleMegane, std::vector<bool>{false, true});
  SaveData::ResetToDefaults();
  Launch();
  EXPECT_TRUE(SaveData::bUnlockFemaleHair[0]);
  EXPECT_FALSE(SaveData::bUnlockFemaleHair[63]) << "entries beyond the 64th are ignored";
  EXPECT_TRUE(SaveData::bUnlockMaleMegane[1]);
  EXPECT_FALSE(SaveData::bUnlockMaleMegane[2]);
}

TEST_F(SaveDataTest, unlocks_reach_the_store_only_at_the_next_save) {
  Launch();
  SaveData::bUnlockFemaleUniform[7] = true;
  // The store still holds the list written by the launch, since changing a member doesn't touch
  // the preferences.
  EXPECT_EQ(PrefsHelper::GetBoolArray(SaveKeys::kFemaleUniform), std::vector<bool>(64, false));
  SaveData::OnSave();
  std::vector<bool> expected(64, false);
  expected[7] = true;
  EXPECT_EQ(PrefsHelper::GetBoolArray(SaveKeys::kFemaleUniform), expected);
  // OnSave flushes the store to disk, so a crash afterwards keeps the unlock.
  EXPECT_NE(StoredValues(dir / "prefs.json")[SaveKeys::kFemaleUniform]["text"].get<std::string>().find("True#"),
            std::string::npos);
}

TEST(SaveKeys, numbered_keys_join_the_prefix_and_the_number_directly) {
  // The number follows the prefix without separator or padding, so 3 gives "LockListHair3" and 12
  // ends in "12". The tests pin the exact text because a changed key would no longer find values
  // that are already stored.
  EXPECT_EQ(SaveKeys::LockListHair(3), "LockListHair3");
  EXPECT_EQ(SaveKeys::BoyLockListUniform(12), "BOYLockListUniform12");
  EXPECT_EQ(SaveKeys::TallowItemSkin(0), "TallowItemSkin0");
  EXPECT_EQ(SaveKeys::CheckInRecord(6), "CheckInRecord6");
  EXPECT_STREQ(SaveKeys::kPrivacyPolicy, "Agree to the privacy policy");
}
