// The interface language: chosen from the system locale at start, settable from a script
// ("set LanguageManager.mLanguage 1"), and the label component that shows its Chinese or English
// text for it.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Reflect.h"
#include "engine/ui/Text.h"

enum class Language { English = 0, Chinese = 1 };

class LanguageManager : public eng::Component {
  KW_COMPONENT(LanguageManager, eng::Component)
 public:
  /// The current interface language; anything but Chinese reads as English.
  static Language mLanguage;

  /// Chinese for a locale naming zh_CN or zh_TW (with or without encoding, "zh_CN.UTF-8"),
  /// English for anything else. The variables are taken in POSIX order: LC_ALL, then
  /// LC_MESSAGES, then LANG; the first one set and not empty decides. Null means unset.
  static Language FromLocale(const char* lcAll, const char* lcMessages, const char* lang);
  /// FromLocale over this process's environment.
  static Language SystemLanguage();
  static bool IsChinese() { return mLanguage == Language::Chinese; }
  /// The text for the current language.
  static const std::string& Pick(const std::string& chinese, const std::string& english) {
    return IsChinese() ? chinese : english;
  }
  /// Shows the current language on every language label of the world, active or not.
  static void ChangLanguge();

  /// One per app: a second one destroys itself; the first survives loads and relabels the
  /// world after every scene load.
  void OnCreate() override;
  void OnDestroy() override;

 private:
  int m_listener = 0;
  bool m_instance = false;
};

/// A label in both languages. `mText` (the Text on the same object when not set) shows
/// `ChineseText` or `EnglishText`; "\n" written as two characters and "*" break lines. It follows
/// a change of language on the next frame, whoever made it. A button named in brackets ("(Y)")
/// shows the control of the device in use, and follows a change of device the same way.
class LanguageTextComponent : public eng::Component {
  KW_COMPONENT(LanguageTextComponent, eng::Component)
 public:
  eng::Ref<eng::ui::Text> mText;
  std::string ChineseText;
  std::string EnglishText;
  /// A substitution table for the Chinese text, applied when the label becomes active: a
  /// Chinese text equal to TextArr[i] becomes TextArr2[i].
  std::vector<std::string> TextArr;
  std::vector<std::string> TextArr2;

  void OnEnable() override;
  void OnLateFrame() override;
  void ChangLanguage(Language language);
  /// Sets both texts and shows the one for the current language.
  void SetTexts(const std::string& chinese, const std::string& english);

 private:
  int m_shown = -1;
  int m_device = -1;  ///< device generation the label was drawn for
};
