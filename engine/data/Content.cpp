// Content root discovery and the parsed-file cache.
#include "engine/data/Content.h"

#include <unistd.h>

#include <cstdlib>
#include <map>

#include "engine/data/Files.h"

#ifndef KW_SOURCE_CONTENT_DIR
#define KW_SOURCE_CONTENT_DIR "content"
#endif

namespace eng {
namespace {
std::filesystem::path FindRoot() {
  if (const char* env = std::getenv("KW_CONTENT_DIR"); env && *env) return env;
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
  std::filesystem::path root;
  std::map<std::string, std::shared_ptr<const Json>> cache;
};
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

const std::filesystem::path& Content::Root() {
  if (S().root.empty()) S().root = FindRoot();
  return S().root;
}

void Content::SetRoot(const std::filesystem::path& root) {
  S().root = root;
  S().cache.clear();
}

std::filesystem::path Content::Path(const std::string& relative) { return Root() / relative; }

bool Content::Exists(const std::string& relative) {
  std::error_code ec;
  return std::filesystem::is_regular_file(Path(relative), ec);
}

std::shared_ptr<const Json> Content::ReadJson(const std::string& relative, LoadError* error) {
  auto it = S().cache.find(relative);
  if (it != S().cache.end()) return it->second;
  std::string err;
  auto text = ReadFile(Path(relative), &err);
  if (!text) {
    if (error) *error = {"content/" + relative, "", "cannot read the file"};
    return nullptr;
  }
  try {
    auto j = std::make_shared<const Json>(Json::parse(*text));
    S().cache[relative] = j;
    return j;
  } catch (const Json::parse_error& e) {
    if (error) *error = {"content/" + relative, "", std::string("not valid JSON: ") + e.what()};
    return nullptr;
  }
}

void Content::ClearCache() { S().cache.clear(); }

}  // namespace eng
