// Content files from outside: each input is read as a scene, a template and a roster record, the
// ways the game reads them, and built when it passes the checks.

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/core/World.h"
#include "engine/data/Assets.h"
#include "engine/data/SceneFiles.h"
#include "fuzz/Scratch.h"
#include "game/core/StudentData.h"

namespace {

/// A component with a field of every kind a file can fill, so that inputs reach every conversion.
class FuzzFields : public eng::Component {
  KW_COMPONENT(FuzzFields, eng::Component)
 public:
  enum class Mode : std::int8_t { Idle, Busy };
  bool flag = false;
  int count = 0;
  std::uint8_t small = 0;
  long long big = 0;
  float speed = 0;
  double exact = 0;
  std::string label;
  eng::Vec2 v2;
  eng::Vec3 v3;
  eng::Vec4 v4;
  eng::Quat turn;
  eng::Color tint;
  Mode mode = Mode::Idle;
  eng::Ref<eng::SceneObject> target;
  eng::Ref<FuzzFields> peer;
  std::vector<int> numbers;
  std::vector<bool> flags;
  std::vector<eng::Ref<eng::SceneObject>> many;
  std::array<float, 3> three{};
  Student::StudentData record;
};
KW_REGISTER_COMPONENT(FuzzFields, "FuzzFields") {
  eng::EnumNames<FuzzFields::Mode>::Register({{FuzzFields::Mode::Idle, "Idle"}, {FuzzFields::Mode::Busy, "Busy"}});
  t.Field("flag", &FuzzFields::flag);
  t.Field("count", &FuzzFields::count);
  t.Field("small", &FuzzFields::small);
  t.Field("big", &FuzzFields::big);
  t.Field("speed", &FuzzFields::speed);
  t.Field("exact", &FuzzFields::exact);
  t.Field("label", &FuzzFields::label);
  t.Field("v2", &FuzzFields::v2);
  t.Field("v3", &FuzzFields::v3);
  t.Field("v4", &FuzzFields::v4);
  t.Field("turn", &FuzzFields::turn);
  t.Field("tint", &FuzzFields::tint);
  t.Field("mode", &FuzzFields::mode);
  t.Field("target", &FuzzFields::target);
  t.Field("peer", &FuzzFields::peer);
  t.Field("numbers", &FuzzFields::numbers);
  t.Field("flags", &FuzzFields::flags);
  t.Field("many", &FuzzFields::many);
  t.Field("three", &FuzzFields::three);
  t.Field("record", &FuzzFields::record);
}

std::filesystem::path& Root() {
  static std::filesystem::path root;
  return root;
}

void Write(const std::string& relative, const std::uint8_t* data, std::size_t size) {
  std::ofstream out(Root() / relative, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  eng::Log::SetEcho(false);
  // A private content folder: the input is written into it as each kind of file, beside a small
  // template that inputs may use by name.
  Root() = kwfuzz::MakeScratch("kw-fuzz-content-");
  std::filesystem::create_directories(Root() / "scenes");
  std::filesystem::create_directories(Root() / "templates");
  std::filesystem::create_directories(Root() / "DATA");
  std::ofstream(Root() / "templates" / "Crate.json")
      << R"({"objects": [{"name": "Crate", "scale": [1, 2, 1], "children": [{"name": "Lid"}]}]})";
  eng::Content::SetRoot(Root());
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(Root(), ec);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Write("scenes/fuzz.json", data, size);
  Write("templates/fuzz.json", data, size);
  Write("DATA/fuzz.json", data, size);
  eng::Content::ClearCache();
  eng::Log::Clear();

  eng::World world;
  eng::SceneFiles::Install(world);
  eng::LoadError error;
  // A scene: checked, then loaded the way the game changes scenes.
  if (eng::SceneFiles::CheckScene("fuzz", error, &world)) world.LoadScene("fuzz");
  // A template: checked, then instantiated into the running scene.
  if (eng::SceneFiles::CheckTemplate("fuzz", error)) eng::Instantiate("fuzz");
  // A roster record, as the game loads each one (the asset cache is bypassed by reading the file
  // the way LoadAsset does).
  eng::Json record = eng::LoadAssetJson("DATA/fuzz", error);
  if (!record.is_null()) {
    Student::StudentData d;
    eng::RecordFromJson(Student::StudentData::StaticType(), &d, record, nullptr);
  }
  return 0;
}
