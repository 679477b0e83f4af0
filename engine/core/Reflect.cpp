// Field conversions that are not templates, and the static member registry.
#include "engine/core/Reflect.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Statics.h"
#include "engine/core/World.h"

namespace eng {

// Turns field values into JSON and back, and keeps the table of described static members. Setters
// return an empty string on success and otherwise the reason, which callers pass up with more
// context. RecordToJson and RecordFromJson reach the conversions through the get and set of each
// FieldInfo, and StaticRegistry finds such a FieldInfo by a "Class.field" name. Object references
// are stored as paths and looked up again when they are set.
Json IntegerToJson(long long v) { return v; }
Json UnsignedToJson(unsigned long long v) { return v; }
Json FloatToJson(double v) { return v; }

std::string IntegerFromJson(const Json& j, long long& out) {
  // The library counts unsigned values as integers too, so this test must come first; otherwise a
  // value above the signed maximum would be converted without the range check.
  if (j.is_number_unsigned()) {
    const unsigned long long u = j.get<unsigned long long>();
    if (u > static_cast<unsigned long long>(std::numeric_limits<long long>::max()))
      return "integer " + j.dump() + " out of range";
    out = static_cast<long long>(u);
    return {};
  }
  if (j.is_number_integer()) {
    out = j.get<long long>();
    return {};
  }
  if (j.is_number_float()) {
    const double d = j.get<double>();
    // Whole floats such as 3.0 are accepted; 3.5 falls through to the last message.
    if (std::isfinite(d) && d == std::trunc(d)) {
      // 2^63 is the first whole double past the range; -2^63 itself fits.
      if (d >= 9223372036854775808.0 || d < -9223372036854775808.0) return "integer " + j.dump() + " out of range";
      out = static_cast<long long>(d);
      return {};
    }
  }
  if (j.is_boolean()) {
    out = j.get<bool>() ? 1 : 0;
    return {};
  }
  return "expected an integer";
}

// The lower bound is signed and the upper unsigned, so one message can show the limits of signed
// and unsigned types alike.
std::string IntegerOutOfRange(long long v, long long lo, unsigned long long hi) {
  return "integer " + std::to_string(v) + " out of range (" + std::to_string(lo) + ".." + std::to_string(hi) + ")";
}

std::string FloatFromJson(const Json& j, float& out) {
  double d = 0;
  std::string err = FloatFromJson(j, d);
  if (!err.empty()) return err;
  // The check runs on the double, before narrowing: 1e39 is finite there but has no finite float.
  if (std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
    return "number " + j.dump() + " out of range of a float";
  out = static_cast<float>(d);
  return {};
}

std::string FloatFromJson(const Json& j, double& out) {
  if (!j.is_number()) return "expected a number";
  const double d = j.get<double>();
  if (!std::isfinite(d)) return "number out of range";
  out = d;
  return {};
}

// Reports which form was given and leaves matching a name or number to the caller. A float is
// refused even when whole, unlike in IntegerFromJson.
std::string EnumFromJson(const Json& j, bool& isName, std::string& name, long long& number) {
  if (j.is_string()) {
    isName = true;
    name = j.get<std::string>();
    return {};
  }
  if (j.is_number_integer()) {
    isName = false;
    return IntegerFromJson(j, number);
  }
  return "expected a name";
}

// A value without a name is written as its number, which EnumFromJson accepts again.
Json EnumToJson(const std::string* name, long long number) {
  if (name) return *name;
  return number;
}

Json FieldTraits<bool>::Get(const bool& v) { return v; }

std::string FieldTraits<bool>::Set(bool& v, const Json& j, const RefResolver*) {
  if (j.is_boolean()) {
    v = j.get<bool>();
    return {};
  }
  // Any whole number but 0 counts as true; floats, even 1.0, are refused.
  if (j.is_number_integer()) {
    v = j.get<long long>() != 0;
    return {};
  }
  return "expected a bool";
}

Json FieldTraits<std::string>::Get(const std::string& v) { return v; }

std::string FieldTraits<std::string>::Set(std::string& v, const Json& j, const RefResolver*) {
  if (!j.is_string()) return "expected a string";
  v = j.get<std::string>();
  return {};
}

Json FieldTraits<Vec2>::Get(const Vec2& v) { return Json::array({v.x, v.y}); }
Json FieldTraits<Vec3>::Get(const Vec3& v) { return Json::array({v.x, v.y, v.z}); }
Json FieldTraits<Vec4>::Get(const Vec4& v) { return Json::array({v.x, v.y, v.z, v.w}); }
Json FieldTraits<Quat>::Get(const Quat& q) { return Json::array({q.x, q.y, q.z, q.w}); }
Json FieldTraits<Color>::Get(const Color& c) { return Json::array({c.r, c.g, c.b, c.a}); }

Json FieldTraits<Ref<SceneObject>>::Get(const Ref<SceneObject>& r) {
  // A destroyed target resolves to null here, so it is written the same as a reference never set.
  SceneObject* o = r.Get();
  return o ? Json(o->Path()) : Json(nullptr);
}

// Writes the path of the component's object, not anything about the component itself.
Json ComponentPathToJson(const Component* c) { return c ? Json(c->GetObject().Path()) : Json(nullptr); }

// `j` must hold a string, since reading it as one throws otherwise.
std::string MissingComponent(const Json& j, const std::string& typeName) {
  return "object \"" + ShownText(j.get<std::string>()) + "\" has no " + typeName;
}

std::string ReadFloats(const Json& j, float* out, std::size_t n, const char* what) {
  if (!j.is_array() || j.size() != n) return std::string("expected ") + what;
  // Room for four floats, so `n` must not exceed 4.
  float read[4];
  for (std::size_t i = 0; i < n; ++i) {
    if (!j[i].is_number()) return std::string("expected ") + what;
    std::string err = FloatFromJson(j[i], read[i]);
    if (!err.empty()) return "item " + std::to_string(i) + ": " + err;
  }
  // Copied only once every item has passed, so a failure leaves `out` as it was.
  for (std::size_t i = 0; i < n; ++i) out[i] = read[i];
  return {};
}

namespace {
/// Numbers that are there but too large for their place: their reason beats the shape message.
bool IsRangeError(const std::string& err) { return err.rfind("item ", 0) == 0; }
}  // namespace

std::string FieldTraits<Quat>::Set(Quat& q, const Json& j, const RefResolver*) {
  float v[4];
  if (j.is_array() && j.size() == 3) {
    // The empty description is enough because a shape error is replaced by the message at the end.
    // Only an "item ..." range error is returned as it stands, so [1e39, 0, 0] names item 0 while
    // ["a", 0, 0] gets the general text.
    std::string err = ReadFloats(j, v, 3, "");
    if (err.empty()) {
      q = math::Euler(v[0], v[1], v[2]);
      return {};
    }
    if (IsRangeError(err)) return err;
  }
  if (j.is_array() && j.size() == 4) {
    // The array holds w last but glm's constructor takes it first, so v[3] leads below.
    std::string err = ReadFloats(j, v, 4, "");
    if (err.empty()) {
      // Normalised in double: the squares of large floats would overflow.
      glm::dquat r(v[3], v[0], v[1], v[2]);
      const double length = glm::length(r);
      // Too short to give a direction when normalised; written as a negated test so that NaN would
      // fail as well.
      if (!(length >= 1e-6)) return "zero rotation";
      q = Quat(glm::normalize(r));
      return {};
    }
    if (IsRangeError(err)) return err;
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
    // Seven characters are "#rrggbb", nine add alpha.
    if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
      float ch[4] = {0, 0, 0, 1};
      // Each pass reads two digits: "#ff8000" gives 1, 128/255 (about 0.502) and 0, and alpha
      // keeps its default of 1.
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
  if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
    std::string err = ReadFloats(j, v, j.size(), "");
    if (err.empty()) {
      // Array channels are not clamped, so values above 1 are kept.
      c = {v[0], v[1], v[2], v[3]};
      return {};
    }
    if (IsRangeError(err)) return err;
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
  // A check only asks whether the path is known and leaves `r` untouched, even on success.
  if (resolver && resolver->OnlyChecking()) {
    return resolver->KnowsPath(path) ? std::string() : "no object at \"" + ShownText(path) + "\"";
  }
  // The resolver has the first say; the current world is searched only when there is no resolver
  // or it finds nothing.
  SceneObject* found = resolver ? resolver->FindPath(path) : nullptr;
  if (!found) {
    if (World* w = World::CurrentOrNull()) found = w->FindIncludingInactive(path);
  }
  if (!found) return "no object at \"" + ShownText(path) + "\"";
  r = found;
  return {};
}

Json RecordToJson(const TypeInfo& type, const void* record) {
  Json out = Json::object();
  for (const FieldInfo* f : type.AllFields()) out[f->name] = f->get(record);
  return out;
}

// Sets just the fields named in `j`; the others keep their values. It stops at the first error,
// and fields set before that keep their new values.
std::string RecordFromJson(const TypeInfo& type, void* record, const Json& j, const RefResolver* resolver) {
  if (!j.is_object()) return "expected an object of " + type.name;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const FieldInfo* f = type.FindField(it.key());
    if (!f) return "unknown field \"" + it.key() + "\" of " + type.name;
    std::string err = f->set(record, it.value(), resolver);
    // The key goes in front of the reason, as in "turn: zero rotation" for a rotation field called
    // turn.
    if (!err.empty()) return it.key() + ": " + err;
  }
  return {};
}

// ---- Statics ------------------------------------------------------------------------------

namespace {
std::map<std::string, StaticClassInfo>& StaticTable() {
  // Built on first use, so classes can register from static initialisers in any order.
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
  // Creates the entry or finds the one already there, so describing a class name again works on
  // the same entry.
  StaticClassInfo& info = StaticTable()[className];
  info.name = className;
  StaticBuilder b(info);
  describe(b);
  return true;
}

const std::map<std::string, StaticClassInfo>& StaticRegistry::All() { return StaticTable(); }

const FieldInfo* StaticRegistry::Find(const std::string& qualifiedName) {
  // Splits at the first dot: "Game.score" looks for score in Game, and further dots stay in the
  // field name. A name without a dot finds nothing.
  auto dot = qualifiedName.find('.');
  if (dot == std::string::npos) return nullptr;
  auto it = StaticTable().find(qualifiedName.substr(0, dot));
  if (it == StaticTable().end()) return nullptr;
  return it->second.Find(qualifiedName.substr(dot + 1));
}

}  // namespace eng
