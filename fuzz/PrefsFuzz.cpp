// The preference store read from a file of outside bytes. A store that opens must save and open
// again with the same keys.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/data/Prefs.h"
#include "fuzz/Scratch.h"

namespace {

std::filesystem::path& Folder() {
  static std::filesystem::path folder;
  return folder;
}

void Empty(const std::filesystem::path& folder) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) std::filesystem::remove(entry.path(), ec);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  eng::Log::SetEcho(false);
  Folder() = kwfuzz::MakeScratch("kw-fuzz-prefs-");
  std::filesystem::create_directories(Folder());
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(Folder(), ec);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A damaged file is moved aside, so each input starts in an empty folder.
  Empty(Folder());
  eng::Log::Clear();
  const std::filesystem::path file = Folder() / "prefs.json";
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  if (!eng::Prefs::Open(file)) return 0;

  // Every key the input names answers with its own type or the fallback.
  std::optional<eng::Json> doc = eng::ParseJson(std::string_view(reinterpret_cast<const char*>(data), size));
  std::vector<std::string> keys;
  if (doc && doc->is_object() && doc->contains("values") && (*doc)["values"].is_object()) {
    for (auto it = (*doc)["values"].begin(); it != (*doc)["values"].end(); ++it) keys.push_back(it.key());
  }
  struct Seen {
    int i;
    float f;
    std::string s;
  };
  std::vector<Seen> before;
  for (const std::string& k : keys) {
    if (!eng::Prefs::HasKey(k)) std::abort();  // an opened store holds every key of its file
    before.push_back({eng::Prefs::GetInt(k, -7), eng::Prefs::GetFloat(k, -7), eng::Prefs::GetString(k, "-7")});
  }
  if (!eng::Prefs::Save()) return 0;
  if (!eng::Prefs::Open(file)) std::abort();  // what the store writes, it reads back
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const Seen& b = before[i];
    if (eng::Prefs::GetInt(keys[i], -7) != b.i || eng::Prefs::GetString(keys[i], "-7") != b.s) std::abort();
    const float f = eng::Prefs::GetFloat(keys[i], -7);
    if (f != b.f && !(f != f && b.f != b.f)) std::abort();
  }
  return 0;
}
