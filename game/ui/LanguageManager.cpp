// Locale detection and the two-language label.
#include "game/ui/LanguageManager.h"

#include <cstdlib>
#include <string_view>

#include "engine/core/Statics.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "game/ui/ButtonLabels.h"

namespace {
// Keeps one process-wide language, first read from the locale variables, and writes the labels
// from it. The manager relabels the world after a scene load, and each label also compares the
// language and device it last drew with the current ones in its late frame, so assigning mLanguage
// is enough to change the screen. Both ways end in ChangLanguage, which picks the text, expands
// the line breaks, localises the button names and records what it drew.
bool Set(const char* v) { return v && *v; }
}  // namespace

Language LanguageManager::FromLocale(const char* lcAll, const char* lcMessages, const char* lang) {
  // An empty variable counts as unset: "", null and "zh_CN" give zh_CN. The first non-empty one
  // decides alone, so "en_US" in LC_ALL wins over "zh_CN" in LANG.
  const char* v = Set(lcAll) ? lcAll : Set(lcMessages) ? lcMessages : Set(lang) ? lang : nullptr;
  if (!v) return Language::English;
  std::string_view s(v);
  // "zh_CN", "zh_CN.UTF-8", "zh_TW.Big5", "zh_TW@euro": the territory decides, the rest is
  // encoding or modifier. "zh_HK" and "zh" alone stay English, as the design lists only the two.
  for (std::string_view want : {"zh_CN", "zh_TW"}) {
    // The size test comes first, so s[want.size()] is read only when s is longer than the prefix.
    // "zh_CNx" matches the prefix but fails here.
    if (s.substr(0, want.size()) == want && (s.size() == want.size() || s[want.size()] == '.' || s[want.size()] == '@'))
      return Language::Chinese;
  }
  return Language::English;
}

Language LanguageManager::SystemLanguage() {
  return FromLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

// Set during static initialisation, so labels have a language even in a world without a manager.
Language LanguageManager::mLanguage = LanguageManager::SystemLanguage();

void LanguageManager::ChangLanguge() {
  eng::World* world = eng::World::CurrentOrNull();
  if (!world) return;
  for (LanguageTextComponent* t : world->FindComponents<LanguageTextComponent>(true)) t->ChangLanguage(mLanguage);
}

void LanguageManager::OnCreate() {
  eng::World& world = GetObject().GetWorld();
  for (LanguageManager* other : world.FindComponents<LanguageManager>(true)) {
    // Only a manager that got past this loop has m_instance set. A duplicate returns with
    // m_listener still 0, so its OnDestroy removes nothing.
    if (other != this && other->m_instance) {
      world.Destroy(&GetObject());
      return;
    }
  }
  m_instance = true;
  if (!GetTransform().Parent()) world.MarkSurvivesLoad(GetObject());
  // Reads the locale again, which replaces a language set before this manager was created.
  mLanguage = SystemLanguage();
  m_listener = world.AddSceneLoadedListener([](const std::string&) { ChangLanguge(); });
}

void LanguageManager::OnDestroy() {
  if (m_listener) GetObject().GetWorld().RemoveSceneLoadedListener(m_listener);
}

void LanguageTextComponent::OnEnable() {
  // Stops at the first match, so with A to B and B to C in the table, one enable turns A into B,
  // not C. Entries beyond the shorter array are ignored.
  for (std::size_t i = 0; i < TextArr.size() && i < TextArr2.size(); ++i) {
    if (ChineseText == TextArr[i]) {
      ChineseText = TextArr2[i];
      break;
    }
  }
  // -1 equals neither language value, so if no label is found now, OnLateFrame tries again every
  // frame until one is.
  m_shown = -1;
  ChangLanguage(LanguageManager::mLanguage);
}

void LanguageTextComponent::OnLateFrame() {
  if (m_shown != static_cast<int>(LanguageManager::IsChinese()) || m_device != eng::Input::DeviceGeneration()) {
    ChangLanguage(LanguageManager::mLanguage);
  }
}

void LanguageTextComponent::ChangLanguage(Language language) {
  if (!mText) mText = GetObject().GetComponent<eng::ui::Text>();
  eng::ui::Text* label = mText.Get();
  if (!label) return;
  bool chinese = language == Language::Chinese;
  std::string s = chinese ? ChineseText : EnglishText;
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    // The bound check leaves a lone backslash at the end of the text as it is. The extra ++i skips
    // the "n".
    if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == 'n') {
      out += '\n';
      ++i;
    } else if (s[i] == '*') {
      out += '\n';
    } else {
      out += s[i];
    }
  }
  label->text = ButtonLabels::Localise(out);
  m_shown = static_cast<int>(chinese);
  m_device = eng::Input::DeviceGeneration();
}

void LanguageTextComponent::SetTexts(const std::string& chinese, const std::string& english) {
  ChineseText = chinese;
  EnglishText = english;
  ChangLanguage(LanguageManager::mLanguage);
}

namespace {
[[maybe_unused]] const bool kLanguageNames = [] {
  eng::EnumNames<Language>::Register({{Language::English, "English"}, {Language::Chinese, "Chinese"}});
  return true;
}();
}  // namespace

KW_REGISTER_COMPONENT(LanguageManager, "LanguageManager") {
  t.Operation("ChangLanguge", std::function<void(LanguageManager&, const eng::Json&)>(
                                  [](LanguageManager&, const eng::Json&) { LanguageManager::ChangLanguge(); }));
}

KW_REGISTER_STATICS("LanguageManager") { s.Field("mLanguage", &LanguageManager::mLanguage); }

KW_REGISTER_COMPONENT(LanguageTextComponent, "LanguageTextComponent") {
  t.Field("mText", &LanguageTextComponent::mText);
  t.Field("ChineseText", &LanguageTextComponent::ChineseText);
  t.Field("EnglishText", &LanguageTextComponent::EnglishText);
  t.Field("TextArr", &LanguageTextComponent::TextArr);
  t.Field("TextArr2", &LanguageTextComponent::TextArr2);
}
