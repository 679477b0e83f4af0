// Field conversions that are not templates, and the static member registry.
#include "engine/core/Reflect.h"

#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/Statics.h"
#include "engine/core/World.h"

namespace eng {

std::string ReadFloats(const Json& j, float* out, std::size_t n, const char* what) {
  if (!j.is_array() || j.size() != n) return std::string("expected ") + what;
  for (std::size_t i = 0; i < n; ++i) {
    if (!j[i].is_number()) return std::string("expected ") + what;
  }
  for (std::size_t i = 0; i < n; ++i) out[i] = j[i].get<float>();
  return {};
}

std::string FieldTraits<Quat>::Set(Quat& q, const Json& j, const RefResolver*) {
  float v[4];
  if (j.is_array() && j.size() == 3 && ReadFloats(j, v, 3, "").empty()) {
    q = math::Euler(v[0], v[1], v[2]);
    return {};
  }
  if (j.is_array() && j.size() == 4 && ReadFloats(j, v, 4, "").empty()) {
    Quat r(v[3], v[0], v[1], v[2]);
    if (glm::length(r) < 1e-6f) return "zero rotation";
    q = glm::normalize(r);
    return {};
  }
  return "expected Euler degrees [x, y, z] or a rotation [x, y, z, w]";
}

static int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string FieldTraits<Color>::Set(Color& c, const Json& j, const RefResolver*) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
      float ch[4] = {0, 0, 0, 1};
      for (std::size_t i = 0; i * 2 + 1 < s.size(); ++i) {
        int hi = Hex(s[1 + i * 2]), lo = Hex(s[2 + i * 2]);
        if (hi < 0 || lo < 0) return "bad colour \"" + s + "\"";
        ch[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
      }
      c = {ch[0], ch[1], ch[2], ch[3]};
      return {};
    }
    return "bad colour \"" + s + "\"";
  }
  float v[4] = {0, 0, 0, 1};
  if (j.is_array() && (j.size() == 3 || j.size() == 4) && ReadFloats(j, v, j.size(), "").empty()) {
    c = {v[0], v[1], v[2], v[3]};
    return {};
  }
  return "expected a colour [r, g, b, a] or \"#rrggbb\"";
}

std::string FieldTraits<Ref<SceneObject>>::Set(Ref<SceneObject>& r, const Json& j, const RefResolver* resolver) {
  if (j.is_null()) {
    r.Reset();
    return {};
  }
  if (!j.is_string()) return "expected an object path or null";
  std::string path = j.get<std::string>();
  if (resolver && resolver->OnlyChecking()) {
    return resolver->KnowsPath(path) ? std::string() : "no object at \"" + path + "\"";
  }
  SceneObject* found = resolver ? resolver->FindPath(path) : nullptr;
  if (!found) {
    if (World* w = World::CurrentOrNull()) found = w->FindIncludingInactive(path);
  }
  if (!found) return "no object at \"" + path + "\"";
  r = found;
  return {};
}

Json RecordToJson(const TypeInfo& type, const void* record) {
  Json out = Json::object();
  for (const FieldInfo* f : type.AllFields()) out[f->name] = f->get(record);
  return out;
}

std::string RecordFromJson(const TypeInfo& type, void* record, const Json& j, const RefResolver* resolver) {
  if (!j.is_object()) return "expected an object of " + type.name;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const FieldInfo* f = type.FindField(it.key());
    if (!f) return "unknown field \"" + it.key() + "\" of " + type.name;
    std::string err = f->set(record, it.value(), resolver);
    if (!err.empty()) return it.key() + ": " + err;
  }
  return {};
}

void ReportBadOperationArgument(const std::string& op, const Json& j) {
  Log::Error("operation " + op + ": argument " + j.dump() + " does not fit; default used");
}

// ---- Statics ------------------------------------------------------------------------------

namespace {
std::map<std::string, StaticClassInfo>& StaticTable() {
  static std::map<std::string, StaticClassInfo> table;
  return table;
}
}  // namespace

const FieldInfo* StaticClassInfo::Find(const std::string& field) const {
  for (const auto& f : fields) {
    if (f.name == field) return &f;
  }
  return nullptr;
}

bool StaticRegistry::Add(const std::string& className, void (*describe)(StaticBuilder&)) {
  StaticClassInfo& info = StaticTable()[className];
  info.name = className;
  StaticBuilder b(info);
  describe(b);
  return true;
}

const std::map<std::string, StaticClassInfo>& StaticRegistry::All() { return StaticTable(); }

const FieldInfo* StaticRegistry::Find(const std::string& qualifiedName) {
  auto dot = qualifiedName.find('.');
  if (dot == std::string::npos) return nullptr;
  auto it = StaticTable().find(qualifiedName.substr(0, dot));
  if (it == StaticTable().end()) return nullptr;
  return it->second.Find(qualifiedName.substr(dot + 1));
}

}  // namespace eng
