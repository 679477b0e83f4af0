// The interface language: chosen from the locale variables, set from a script, and followed by
// the two-language labels.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Statics.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "game/ui/LanguageManager.h"

namespace {
struct LanguageTest : ::testing::Test {
  // Taken when the fixture is built, before a test can change the language, and put back in
  // TearDown because the setting is shared by the whole process.
  Language saved = LanguageManager::mLanguage;
  void SetUp() override { eng::Log::SetEcho(false); }
  void TearDown() override { LanguageManager::mLanguage = saved; }
  eng::World world;
};
}  // namespace

TEST_F(LanguageTest, the_locale_variables_choose_chinese_only_for_mainland_and_taiwan_chinese) {
  struct Case {
    // Values of LC_ALL, LC_MESSAGES and LANG, with null for an unset variable. They are passed as
    // arguments, so the test leaves the real environment alone.
    const char *all, *messages, *lang;
    Language want;
  } cases[] = {
      {nullptr, nullptr, "zh_CN.UTF-8", Language::Chinese},
      {nullptr, nullptr, "zh_TW.Big5", Language::Chinese},
      {nullptr, nullptr, "zh_TW", Language::Chinese},
      {nullptr, nullptr, "zh_CN@stroke", Language::Chinese},
      {nullptr, nullptr, "zh_HK.UTF-8", Language::English},
      {nullptr, nullptr, "zh", Language::English},
      {nullptr, nullptr, "zh_CNX", Language::English},
      {nullptr, nullptr, "en_US.UTF-8", Language::English},
      {nullptr, nullptr, "C", Language::English},
      {nullptr, nullptr, nullptr, Language::English},
      // LC_ALL wins over LC_MESSAGES, which wins over LANG; an empty one does not count.
      {"en_GB.UTF-8", "zh_CN.UTF-8", "zh_CN.UTF-8", Language::English},
      {"zh_TW.UTF-8", "en_US", "en_US", Language::Chinese},
      {nullptr, "zh_CN.UTF-8", "en_US.UTF-8", Language::Chinese},
      {"", "", "zh_CN.UTF-8", Language::Chinese},
      {nullptr, "en_US", "zh_CN.UTF-8", Language::English},
  };
  for (const Case& c : cases) {
    // The part before "." or "@" must match in full: "zh_CN@stroke" counts, "zh" and "zh_CNX" do
    // not. The first non-empty variable decides alone, so "en_US" in the second place gives
    // English even with a Chinese LANG.
    EXPECT_EQ(LanguageManager::FromLocale(c.all, c.messages, c.lang), c.want)
        << (c.all ? c.all : "-") << " " << (c.messages ? c.messages : "-") << " " << (c.lang ? c.lang : "-");
  }
}

TEST_F(LanguageTest, labels_follow_the_language_set_from_a_script_on_the_next_frame) {
  LanguageManager::mLanguage = Language::English;
  auto& o = world.CreateObject("Label");
  auto& text = o.AddComponent<eng::ui::Text>();
  auto& label = o.AddComponent<LanguageTextComponent>();
  label.SetTexts("僵尸模式：开", "Zombie ON");
  // SetTexts fills the label at once, with no Step between.
  EXPECT_EQ(text.text, "Zombie ON");
  const eng::FieldInfo* f = eng::StaticRegistry::Find("LanguageManager.mLanguage");
  ASSERT_NE(f, nullptr);
  // An empty result means the value was accepted. The setter takes a number or a name: 1 selects
  // Chinese here, and "English" is used further down.
  ASSERT_EQ(f->set(nullptr, eng::Json(1), nullptr), "");
  EXPECT_EQ(LanguageManager::mLanguage, Language::Chinese);
  // Setting the field changes only the static value; the label picks it up during this step.
  world.Step(1.0 / 60);
  EXPECT_EQ(text.text, "僵尸模式：开");
  ASSERT_EQ(f->set(nullptr, eng::Json("English"), nullptr), "");
  world.Step(1.0 / 60);
  EXPECT_EQ(text.text, "Zombie ON");
  // A number that is no language reads as English.
  ASSERT_EQ(f->set(nullptr, eng::Json(7), nullptr), "");
  world.Step(1.0 / 60);
  EXPECT_FALSE(LanguageManager::IsChinese());
  EXPECT_EQ(text.text, "Zombie ON");
}

TEST_F(LanguageTest, line_breaks_are_written_as_backslash_n_or_a_star_and_the_table_swaps_chinese_texts) {
  LanguageManager::mLanguage = Language::Chinese;
  auto& o = world.CreateObject("Label");
  // Kept inactive while the fields are filled, so the label has all of them by the time it is
  // switched on.
  o.SetActive(false);
  auto& text = o.AddComponent<eng::ui::Text>();
  auto& label = o.AddComponent<LanguageTextComponent>();
  label.ChineseText = "旧";
  // The doubled backslash puts a backslash and an n into the string, two characters that the label
  // turns into one line break, as it does the star.
  label.EnglishText = "one\\ntwo*three";
  label.TextArr = {"别的", "旧"};
  // The two arrays pair by index: "旧" is at index 1 of TextArr, so entry 1 of this one is shown.
  label.TextArr2 = {"其他", "第一行\\n第二行"};
  o.SetActive(true);
  EXPECT_EQ(text.text, "第一行\n第二行");
  LanguageManager::mLanguage = Language::English;
  // Refreshes the label immediately, without waiting for a Step.
  LanguageManager::ChangLanguge();
  EXPECT_EQ(text.text, "one\ntwo\nthree");
}
