// Preference store kept as JSON: {"format": 1, "values": {"key": {"int": 3}, ...}}.
#include "engine/data/Prefs.h"

#include <map>
#include <optional>
#include <variant>

#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/data/Files.h"
#include "engine/platform/UserFolders.h"

namespace eng {
namespace {
using Value = std::variant<int, float, std::string>;
// Holds the values, their file and two flags as the one in-memory state behind the Prefs calls.
// Getters and setters first make sure a file has been opened; changes then stay in memory with
// dirty set until a save writes the whole map back. Opening replaces all of this, so unsaved
// changes are lost when another file is opened.
struct Store {
  std::map<std::string, Value> values;
  std::filesystem::path file;
  bool opened = false;
  bool dirty = false;
};
Store& S() {
  static Store s;
  return s;
}
void EnsureOpen() {
  if (!S().opened) Prefs::Open(UserFolders::DataDir() / "prefs.json");
}
// The type must match exactly: a key set as int 3 and read as float gives the fallback, with no
// conversion.
template <class T>
T Get(const std::string& key, const T& fallback) {
  EnsureOpen();
  auto it = S().values.find(key);
  if (it == S().values.end()) return fallback;
  if (const T* v = std::get_if<T>(&it->second)) return *v;
  return fallback;
}
// Marks the store dirty even when the new value equals the old one.
void Put(const std::string& key, Value v) {
  EnsureOpen();
  S().values[key] = std::move(v);
  S().dirty = true;
}
}  // namespace

bool Prefs::Open(const std::filesystem::path& file) {
  Store& s = S();
  s.values.clear();
  s.file = file;
  // Set before the missing-file return, since a store without a file still counts as open;
  // otherwise the next access would open the default file and clear the values.
  s.opened = true;
  s.dirty = false;
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return true;
  std::string err;
  auto text = ReadFile(file, &err);
  std::string problem;
  if (!text) {
    problem = err;
  } else {
    std::string why;
    std::optional<Json> parsed = ParseJson(*text, &why);
    // Points into parsed, which therefore has to stay alive through the loop below.
    const Json* values = nullptr;
    if (parsed && parsed->is_object()) {
      auto found = parsed->find("values");
      if (found != parsed->end() && found->is_object()) values = &*found;
    }
    if (!values) {
      problem = parsed ? "not a preference file" : "not a preference file: " + why;
    } else {
      // Each entry is an object with exactly one member naming its type. The first entry that fits
      // none of the three forms makes the whole file count as damaged, as {"int": 3000000000}
      // does, being too large for a 32-bit int.
      for (auto it = values->begin(); it != values->end(); ++it) {
        const auto& v = it.value();
        long long i = 0;
        float f = 0;
        // A value that does not fit its type is damage, not a value to wrap or round to infinity.
        if (v.is_object() && v.size() == 1 && v.contains("int") && v["int"].is_number_integer() &&
            IntegerFromJson(v["int"], i).empty() && FitsIn<int>(i)) {
          s.values[it.key()] = static_cast<int>(i);
        } else if (v.is_object() && v.size() == 1 && v.contains("float") && FloatFromJson(v["float"], f).empty()) {
          s.values[it.key()] = f;
        } else if (v.is_object() && v.size() == 1 && v.contains("text") && v["text"].is_string()) {
          s.values[it.key()] = v["text"].get<std::string>();
        } else {
          problem = "bad value under key \"" + it.key() + "\"";
          break;
        }
      }
    }
  }
  if (problem.empty()) return true;
  // Entries read before the bad one are dropped too, so callers see either the whole file or
  // nothing.
  s.values.clear();
  std::filesystem::path aside = MoveAside(file);
  Log::Error("preferences damaged (" + problem + "): " + file.string() + " kept as " +
             (aside.empty() ? std::string("(could not move it)") : aside.filename().string()) +
             "; starting with empty preferences");
  return false;
}

const std::filesystem::path& Prefs::File() {
  EnsureOpen();
  return S().file;
}

void Prefs::SetInt(const std::string& key, int value) { Put(key, value); }
void Prefs::SetFloat(const std::string& key, float value) { Put(key, value); }
void Prefs::SetString(const std::string& key, const std::string& value) { Put(key, value); }
int Prefs::GetInt(const std::string& key, int fallback) { return Get<int>(key, fallback); }
float Prefs::GetFloat(const std::string& key, float fallback) { return Get<float>(key, fallback); }
std::string Prefs::GetString(const std::string& key, const std::string& fallback) {
  return Get<std::string>(key, fallback);
}

bool Prefs::HasKey(const std::string& key) {
  EnsureOpen();
  return S().values.count(key) > 0;
}

void Prefs::DeleteKey(const std::string& key) {
  EnsureOpen();
  if (S().values.erase(key)) S().dirty = true;
}

void Prefs::DeleteAll() {
  EnsureOpen();
  S().values.clear();
  S().dirty = true;
}

bool Prefs::Save() {
  EnsureOpen();
  // Starts as an object so that an empty store is written as {} and not null, which Open would
  // reject.
  nlohmann::json values = nlohmann::json::object();
  for (const auto& [k, v] : S().values) {
    if (auto* i = std::get_if<int>(&v)) values[k] = {{"int", *i}};
    if (auto* f = std::get_if<float>(&v)) values[k] = {{"float", *f}};
    if (auto* t = std::get_if<std::string>(&v)) values[k] = {{"text", *t}};
  }
  nlohmann::json doc = {{"format", 1}, {"values", values}};
  std::string err;
  // The replace handler writes a substitute character for invalid UTF-8 instead of throwing.
  if (!WriteFileAtomic(S().file, doc.dump(1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n", &err)) {
    Log::Error("preferences not saved: " + err);
    return false;
  }
  // Cleared only after a successful write, so after a failure SaveIfDirty tries again.
  S().dirty = false;
  return true;
}

bool Prefs::SaveIfDirty() { return S().dirty ? Save() : true; }

// Also clears opened, so the next access opens the default file again.
void Prefs::ResetForTests() { S() = Store{}; }

}  // namespace eng
