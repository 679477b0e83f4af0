// Snapshot and named values.
#include "engine/data/Snapshot.h"

#include <string_view>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/core/Statics.h"

namespace eng {

// Turns a world into JSON and reads or writes single values by name, in both cases through the get
// and set functions of FieldInfo. BuildSnapshot and SnapshotText start from the same SnapshotHead
// and walk the roots depth first, a parent before its children. The first collects the objects
// into one tree, while the second turns them into text one by one and splices them into the head's
// empty list. GetNamedValue and SetNamedValue let FindTarget resolve the name to a field and the
// address it applies to, then call that field's accessor.
Json SnapshotObject(const SceneObject& o) {
  Json j;
  j["path"] = o.Path();
  j["tag"] = o.Tag();
  j["layer"] = o.Layer();
  j["active"] = o.ActiveSelf();
  j["activeInHierarchy"] = o.ActiveInHierarchy();
  const Transform& t = o.GetTransform();
  j["position"] = FieldTraits<Vec3>::Get(t.Position());
  j["rotation"] = FieldTraits<Quat>::Get(t.Rotation());
  j["euler"] = FieldTraits<Vec3>::Get(t.EulerAngles());
  Json comps = Json::object();
  for (auto& c : o.Components()) {
    if (c->IsDestroyPending()) continue;
    Json fields = Json::object();
    // Written before the reflected fields, so a field that is itself named "enabled" would replace
    // this value.
    fields["enabled"] = c->Enabled();
    for (const FieldInfo* f : c->GetType().AllFields())
      fields[f->name] = f->get(static_cast<const Component*>(c.get()));
    std::string key = c->GetType().name;
    // Object keys must be unique, so further components of one type get a number: two of type Door
    // become "Door" and "Door (2)", a third "Door (3)".
    for (int n = 2; comps.contains(key); ++n) key = c->GetType().name + " (" + std::to_string(n) + ")";
    comps[key] = std::move(fields);
  }
  j["components"] = std::move(comps);
  return j;
}

static void Walk(const SceneObject& o, Json& out) {
  // Returning before the children are visited leaves out the whole subtree of an object that is
  // about to be destroyed.
  if (o.IsDestroyPending()) return;
  out.push_back(SnapshotObject(o));
  for (Transform* c : o.GetTransform().Children()) Walk(c->GetObject(), out);
}

namespace {

/// Everything but the objects, which are left an empty list.
Json SnapshotHead(const World& world, std::size_t logFrom);

// Puts `indent` in front of every line of `text`, the first and last included, so "{\n}" with two
// spaces becomes "  {\n  }". A last line without a line break ends the loop.
void AppendIndented(std::string& out, const std::string& text, std::string_view indent) {
  std::size_t from = 0;
  while (true) {
    out += indent;
    const std::size_t nl = text.find('\n', from);
    if (nl == std::string::npos) {
      out.append(text, from, std::string::npos);
      return;
    }
    out.append(text, from, nl + 1 - from);
    from = nl + 1;
  }
}

// `first` is shared by the whole recursion and by all roots, so a comma goes between any two
// objects whatever their depth, and none before the first.
void WalkText(const SceneObject& o, std::string& out, bool& first) {
  if (o.IsDestroyPending()) return;
  out += first ? "\n" : ",\n";
  first = false;
  // The object is dumped as if it stood alone. Two spaces move it to where list elements sit in
  // the full document: two levels deep at one space each.
  AppendIndented(out, SnapshotObject(o).dump(1, ' ', false, Json::error_handler_t::replace), "  ");
  for (Transform* c : o.GetTransform().Children()) WalkText(c->GetObject(), out, first);
}

}  // namespace

std::string SnapshotText(const World& world, std::size_t logFrom) {
  const std::string head = SnapshotHead(world, logFrom).dump(1, ' ', false, Json::error_handler_t::replace);
  // Strings never hold a raw line break, so this is the top level's own key.
  static const std::string kSlot = "\n \"objects\": []";
  const std::size_t at = head.find(kSlot);
  // Without the slot there is nowhere to splice the objects in, so the head is returned with none.
  if (at == std::string::npos) return head;
  std::string out;
  // The 1024 bytes per object are only an estimate to save reallocations; the string still grows
  // when objects need more.
  out.reserve(head.size() + 1024 * world.ObjectCount());
  out.append(head, 0, at + kSlot.size() - 1);  // up to and with the list's opening bracket
  bool first = true;
  for (SceneObject* r : world.Roots()) WalkText(*r, out, first);
  // An empty list stays "[]" on one line, as dump writes it. A filled one needs its closing
  // bracket on a line of its own, one space in.
  if (!first) out += "\n ";
  out.append(head, at + kSlot.size() - 1, std::string::npos);
  return out;
}

Json BuildSnapshot(const World& world, std::size_t logFrom) {
  Json j = SnapshotHead(world, logFrom);
  Json objects = Json::array();
  for (SceneObject* r : world.Roots()) Walk(*r, objects);
  // Moved, not copied: at a full school the list is tens of megabytes of nodes.
  j["objects"] = std::move(objects);
  return j;
}

namespace {
// `logFrom` is an index into the log lines; one at or past the end gives an empty "log" list.
Json SnapshotHead(const World& world, std::size_t logFrom) {
  const Clock& k = world.GetClock();
  Json j;
  j["scene"] = world.SceneName();
  j["frame"] = k.frameCount;
  j["time"] = k.time;
  j["realTime"] = k.realTime;
  j["timeScale"] = k.timeScale;
  Json statics = Json::object();
  for (const auto& [cls, info] : StaticRegistry::All()) {
    Json members = Json::object();
    // Static members belong to no instance, so their getters are called with a null object.
    for (const auto& f : info.fields) members[f.name] = f.get(nullptr);
    statics[cls] = std::move(members);
  }
  j["statics"] = std::move(statics);
  // SnapshotText searches the dumped text for this empty list, and BuildSnapshot overwrites it.
  // Without it SnapshotText would find no slot and write no objects.
  j["objects"] = Json::array();
  Json log = Json::array();
  const auto& lines = Log::Lines();
  for (std::size_t i = logFrom; i < lines.size(); ++i) {
    log.push_back({{"level", Log::LevelName(lines[i].level)}, {"text", lines[i].text}, {"frame", lines[i].frame}});
  }
  j["log"] = std::move(log);
  return j;
}
}  // namespace

namespace {
// What a name resolves to: the accessor and the object to hand it. `self` stays null for a static
// member.
struct Target {
  const FieldInfo* field = nullptr;
  void* self = nullptr;
};

/// The transform's values under the names the snapshot writes them with.
const FieldInfo* TransformField(const std::string& name) {
  // Wraps a typed getter and setter as a FieldInfo. The value type V is taken from what the getter
  // returns, so the setter must accept that same type.
  auto make = [](const char* n, auto get, auto set) {
    using V = std::decay_t<decltype(get(std::declval<const Transform&>()))>;
    FieldInfo f;
    f.name = n;
    f.typeName = FieldTraits<V>::Name();
    f.get = [get](const void* self) { return FieldTraits<V>::Get(get(*static_cast<const Transform*>(self))); };
    f.set = [set](void* self, const Json& j, const RefResolver* r) {
      V v{};
      // The JSON is converted into a local value first, so a failed conversion returns its error
      // and leaves the transform as it was.
      std::string err = FieldTraits<V>::Set(v, j, r);
      if (err.empty()) set(*static_cast<Transform*>(self), v);
      return err;
    };
    return f;
  };
  // Built once and never changed afterwards, so the pointers handed out below stay valid for the
  // rest of the run.
  static const std::vector<FieldInfo> fields = {
      make(
          "position", [](const Transform& t) { return t.Position(); },
          [](Transform& t, const Vec3& v) { t.SetPosition(v); }),
      make(
          "rotation", [](const Transform& t) { return t.Rotation(); },
          [](Transform& t, const Quat& q) { t.SetRotation(q); }),
      make(
          "euler", [](const Transform& t) { return t.EulerAngles(); },
          [](Transform& t, const Vec3& v) { t.SetEulerAngles(v); }),
      make(
          "localPosition", [](const Transform& t) { return t.LocalPosition(); },
          [](Transform& t, const Vec3& v) { t.SetLocalPosition(v); }),
      make(
          "localRotation", [](const Transform& t) { return t.LocalRotation(); },
          [](Transform& t, const Quat& q) { t.SetLocalRotation(q); }),
      make(
          "localEulerAngles", [](const Transform& t) { return t.LocalEulerAngles(); },
          [](Transform& t, const Vec3& v) { t.SetLocalEulerAngles(v); }),
      make(
          "localScale", [](const Transform& t) { return t.LocalScale(); },
          [](Transform& t, const Vec3& v) { t.SetLocalScale(v); }),
  };
  for (const FieldInfo& f : fields) {
    if (f.name == name) return &f;
  }
  return nullptr;
}

// A name without a colon is a registered static. Otherwise "Hall/Door:Lock.open" splits into the
// path "Hall/Door", the component Lock and the field open. On failure `error` says which part was
// not found.
bool FindTarget(const World& world, const std::string& name, Target& t, std::string& error) {
  // The last colon separates path from field, so object names in the path may contain colons
  // themselves.
  auto colon = name.rfind(':');
  if (colon == std::string::npos) {
    t.field = StaticRegistry::Find(name);
    if (!t.field) {
      error = "no registered static \"" + name + "\"";
      return false;
    }
    return true;
  }
  std::string path = name.substr(0, colon);
  std::string rest = name.substr(colon + 1);
  auto dot = rest.find('.');
  if (dot == std::string::npos) {
    error = "expected PATH:Component.field in \"" + name + "\"";
    return false;
  }
  SceneObject* obj = world.FindIncludingInactive(path);
  if (!obj) {
    error = "no object \"" + path + "\"";
    return false;
  }
  if (rest.substr(0, dot) == "Transform") {
    // The transform is no component, but scripts place objects (a camera) through it.
    t.field = TransformField(rest.substr(dot + 1));
    if (!t.field) {
      error = "Transform has no field \"" + rest.substr(dot + 1) +
              "\" (position, rotation, euler, localPosition, localRotation, localEulerAngles, localScale)";
      return false;
    }
    t.self = &obj->GetTransform();
    return true;
  }
  const TypeInfo* type = TypeRegistry::Find(rest.substr(0, dot));
  // An unknown type name and a component the object lacks both end as null here and share one
  // error message.
  Component* c = type ? obj->GetComponent(*type) : nullptr;
  if (!c) {
    error = "object \"" + path + "\" has no component " + rest.substr(0, dot);
    return false;
  }
  t.field = c->GetType().FindField(rest.substr(dot + 1));
  if (!t.field) {
    error = c->GetType().name + " has no field \"" + rest.substr(dot + 1) + "\"";
    return false;
  }
  t.self = c;
  return true;
}
}  // namespace

bool GetNamedValue(const World& world, const std::string& name, Json& out, std::string& error) {
  Target t;
  if (!FindTarget(world, name, t, error)) return false;
  out = t.field->get(t.self);
  return true;
}

bool SetNamedValue(World& world, const std::string& name, const std::string& valueText, std::string& error) {
  Target t;
  if (!FindTarget(world, name, t, error)) return false;
  // The text 3 parses as a number and true as a boolean, while a word such as Open is no JSON and
  // is passed on as a string. Text that looks like a number has to come in quotes to arrive as a
  // string.
  std::optional<Json> parsed = ParseJson(valueText);
  Json v = parsed ? std::move(*parsed) : Json(valueText);  // bare words are text
  // Enumerations and references accept bare names; numbers typed as text do not.
  std::string err = t.field->set(t.self, v, nullptr);
  if (!err.empty()) {
    error = name + ": " + err;
    return false;
  }
  return true;
}

}  // namespace eng
