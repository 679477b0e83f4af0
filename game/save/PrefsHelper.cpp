// Text forms of bools and bool lists on top of the engine's preference store.
#include "game/save/PrefsHelper.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Log.h"
#include "engine/data/Prefs.h"

namespace {
// Lets ParseBool ignore case. The lambda takes unsigned char because std::tolower is undefined for
// negative values other than EOF, which a plain char above 0x7f can be.
std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}
}  // namespace

std::optional<bool> PrefsHelper::ParseBool(const std::string& text) {
  const std::string l = Lower(text);
  if (l == "true") return true;
  if (l == "false") return false;
  return std::nullopt;
}

std::string PrefsHelper::JoinBools(const bool* values, std::size_t count) {
  std::string out;
  // Six characters is the length of "False#", the longest element, so the string does not grow
  // inside the loop.
  out.reserve(count * 6);
  for (std::size_t i = 0; i < count; ++i) {
    out += BoolText(values[i]);
    out += kSeparator;
  }
  return out;
}

// "True#False#" gives pieces at 0..3 and 5..9; start then becomes 11, the text's size, and the
// loop ends. An empty text gives an empty list, while "True##" fails on its empty second piece. A
// last piece without a separator is accepted.
std::optional<std::vector<bool>> PrefsHelper::SplitBools(const std::string& text, std::string* badPiece) {
  std::vector<bool> out;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(kSeparator, start);
    if (end == std::string::npos) end = text.size();
    std::string piece = text.substr(start, end - start);
    std::optional<bool> b = ParseBool(piece);
    if (!b) {
      if (badPiece) *badPiece = piece;
      return std::nullopt;
    }
    out.push_back(*b);
    start = end + 1;
  }
  return out;
}

void PrefsHelper::SetBool(const std::string& key, bool value) { eng::Prefs::SetString(key, BoolText(value)); }

bool PrefsHelper::GetBool(const std::string& key) {
  if (!eng::Prefs::HasKey(key)) return false;
  const std::string text = eng::Prefs::GetString(key);
  std::optional<bool> b = ParseBool(text);
  if (!b) {
    eng::Log::Error("preference \"" + key + "\" holds \"" + text + "\", not True or False; read as False");
    return false;
  }
  return *b;
}

void PrefsHelper::SetBoolArray(const std::string& key, const bool* values, std::size_t count) {
  eng::Prefs::SetString(key, JoinBools(values, count));
}

// std::vector<bool> packs its elements and offers no bool pointer, so this overload cannot pass
// through JoinBools and builds the same text itself.
void PrefsHelper::SetBoolArray(const std::string& key, const std::vector<bool>& values) {
  std::string out;
  for (bool v : values) out += BoolText(v) + kSeparator;
  eng::Prefs::SetString(key, out);
}

std::optional<std::vector<bool>> PrefsHelper::GetBoolArray(const std::string& key) {
  // An absent key returns without a log entry, unlike a damaged list.
  if (!eng::Prefs::HasKey(key)) return std::nullopt;
  std::string bad;
  std::optional<std::vector<bool>> list = SplitBools(eng::Prefs::GetString(key), &bad);
  if (!list) eng::Log::Error("preference \"" + key + "\" is not a bool list: piece \"" + bad + "\"");
  return list;
}
