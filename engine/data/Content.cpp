// Content root discovery and the parsed-file cache.
#include "engine/data/Content.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <map>

#include "engine/data/Files.h"

#ifndef KW_SOURCE_CONTENT_DIR
// Finds the folders that hold content and serves parsed JSON from them. The root list is filled on
// first use, from the environment variable or else from a search around the executable, and
// lookups walk it in order. Parsed documents are cached by relative path in the same shared state,
// so replacing the roots also has to empty the cache.
#define KW_SOURCE_CONTENT_DIR "content"
#endif

namespace eng {
namespace {
// Splits a colon-separated list and drops empty parts: "a::b" gives a and b, and an unset variable
// gives an empty list.
std::vector<std::filesystem::path> FromEnv() {
  std::vector<std::filesystem::path> out;
  const char* env = std::getenv("KW_CONTENT_DIR");
  if (!env) return out;
  std::string list = env;
  std::size_t start = 0;
  while (start <= list.size()) {
    std::size_t colon = list.find(':', start);
    std::string part = list.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
    if (!part.empty()) out.emplace_back(part);
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  return out;
}

// Climbs from the executable's folder and stops short of the file system root: for
// /opt/game/bin/app it tries /opt/game/bin, /opt/game, then /opt. The "scenes" subfolder must be
// there too, so a folder merely named content does not match.
std::filesystem::path FindRoot() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    for (auto dir = exe.parent_path(); !dir.empty() && dir != dir.root_path(); dir = dir.parent_path()) {
      if (std::filesystem::is_directory(dir / "content" / "scenes", ec)) return dir / "content";
    }
  }
  return KW_SOURCE_CONTENT_DIR;
}
struct State {
  std::vector<std::filesystem::path> roots;
  std::map<std::string, std::shared_ptr<const Json>> cache;
};

// Appended last, so generated files are found only where no earlier root has the same relative
// path.
void AddGenerated(std::vector<std::filesystem::path>& roots) {
#ifdef KW_GENERATED_CONTENT_DIR
  std::filesystem::path gen = KW_GENERATED_CONTENT_DIR;
  if (std::find(roots.begin(), roots.end(), gen) == roots.end()) roots.push_back(gen);
#else
  (void)roots;
#endif
}
State& S() {
  static State s;
  return s;
}
}  // namespace

std::string LoadError::Message() const {
  std::string m = file;
  if (!pointer.empty()) m += ": " + pointer;
  return m + ": " + reason;
}

const std::vector<std::filesystem::path>& Content::Roots() {
  State& s = S();
  if (s.roots.empty()) {
    s.roots = FromEnv();
    if (s.roots.empty()) s.roots.push_back(FindRoot());
    AddGenerated(s.roots);
  }
  return s.roots;
}

const std::filesystem::path& Content::Root() { return Roots().front(); }

void Content::SetRoot(const std::filesystem::path& root) {
  S().roots = {root};
  AddGenerated(S().roots);
  S().cache.clear();
}

std::filesystem::path Content::Path(const std::string& relative) {
  std::error_code ec;
  for (const auto& r : Roots()) {
    if (std::filesystem::exists(r / relative, ec)) return r / relative;
  }
  return Root() / relative;
}

bool Content::Exists(const std::string& relative) {
  std::error_code ec;
  return std::filesystem::is_regular_file(Path(relative), ec);
}

// Failures are not cached, so a missing or malformed file is tried again on the next call. A
// returned document stays alive through its shared pointer even after the cache is cleared.
std::shared_ptr<const Json> Content::ReadJson(const std::string& relative, LoadError* error) {
  auto it = S().cache.find(relative);
  if (it != S().cache.end()) return it->second;
  std::string err;
  auto text = ReadFile(Path(relative), &err);
  if (!text) {
    if (error) *error = {"content/" + relative, "", "cannot read the file"};
    return nullptr;
  }
  std::string why;
  std::optional<Json> parsed = ParseJson(*text, &why);
  if (!parsed) {
    if (error) *error = {"content/" + relative, "", why};
    return nullptr;
  }
  auto j = std::make_shared<const Json>(std::move(*parsed));
  S().cache[relative] = j;
  return j;
}

void Content::ClearCache() { S().cache.clear(); }

}  // namespace eng
