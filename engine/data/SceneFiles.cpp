// Scene and template files: structure check, build in two passes (objects, then fields, so that
// references may point forward), and JSON output for copies.
#include "engine/data/SceneFiles.h"

#include <set>

#include "engine/core/Log.h"
#include "engine/core/Reflect.h"

namespace eng {
namespace {

// Turns scene and template JSON into objects in a World, and live objects back into JSON. Files go
// through Checker first, which walks the document and the templates it uses without creating scene
// objects; Builder then indexes required keys without testing them, so it depends on that check.
// Builder creates the objects and queues component fields, and ApplyFields sets them once the
// references have something to point at. Clone feeds Builder with JSON it has just serialized, so
// it skips the check. Content's cache supplies the file documents to both passes.
const std::set<std::string> kObjectKeys = {"name",     "tag",   "layer",      "active",   "position",
                                           "rotation", "scale", "components", "children", "template"};

std::string ScenePath(const std::string& name) { return "scenes/" + name + ".json"; }
std::string TemplatePath(const std::string& name) { return "templates/" + name + ".json"; }

/// The member `key` of `j`, or null when `j` is no object or lacks it. A const value must not be
/// indexed by a key it does not hold (the library asserts), so every lookup of a key that a file
/// may leave out goes through here or through contains().
const Json* Member(const Json& j, const char* key) {
  if (!j.is_object()) return nullptr;
  auto it = j.find(key);
  return it == j.end() ? nullptr : &*it;
}

/// Generations of "children" a file may nest: the checker and the builder recurse once per
/// generation, and each takes two levels of the JSON reader's bound.
constexpr int kMaxObjectDepth = kMaxJsonDepth / 2 - 1;

/// Names visible to a path inside one file: its roots by the names the file gives them.
struct Scope {
  // A list and not a map, because roots may share a name; a lookup tries each in turn until one
  // leads to the path.
  std::vector<std::pair<std::string, SceneObject*>> roots;
};

// Looks among the file's own roots first and in the world second. For "Door/Handle" the head
// "Door" picks the root and "Handle" is searched below it; a path without a slash names the root
// itself.
class ScopeResolver : public RefResolver {
 public:
  ScopeResolver(const Scope* scope, World* world, bool checking)
      : m_scope(scope), m_world(world), m_checking(checking) {}
  SceneObject* FindPath(const std::string& path) const override {
    if (m_scope) {
      auto slash = path.find('/');
      std::string head = path.substr(0, slash);
      for (auto& [name, obj] : m_scope->roots) {
        if (name != head || !obj) continue;
        if (slash == std::string::npos) return obj;
        if (Transform* t = obj->GetTransform().Find(path.substr(slash + 1))) return &t->GetObject();
      }
    }
    return m_world ? m_world->FindIncludingInactive(path) : nullptr;
  }
  bool OnlyChecking() const override { return m_checking; }

 private:
  const Scope* m_scope;
  World* m_world;
  bool m_checking;
};

/// Answers, while a file is checked, whether a path will lead somewhere once it is built.
class CheckingResolver : public RefResolver {
 public:
  CheckingResolver(const std::vector<const std::set<std::string>*>& scopes, const World* world, bool survivorsOnly)
      : m_scopes(scopes), m_world(world), m_survivorsOnly(survivorsOnly) {}
  SceneObject* FindPath(const std::string&) const override { return nullptr; }
  bool OnlyChecking() const override { return true; }
  bool KnowsPath(const std::string& path) const override {
    // A template's own paths, then those of the file that uses it.
    for (const auto* scope : m_scopes) {
      if (scope->count(path)) return true;
    }
    if (!m_world) return false;
    SceneObject* o = m_world->FindIncludingInactive(path);
    // A scene load destroys everything but the survivors, so only they can be pointed at.
    return o && (!m_survivorsOnly || o->GetTransform().Root().GetObject().SurvivesLoad());
  }

 private:
  const std::vector<const std::set<std::string>*>& m_scopes;
  const World* m_world;
  bool m_survivorsOnly;
};

// One Checker serves a whole check, nested templates included. The two name sets hold only the
// templates being walked at the moment, not those already seen, so using one template twice side
// by side is allowed while a cycle is caught.
struct Checker {
  std::set<std::string> templateStack;
  const World* world = nullptr;
  bool survivorsOnly = true;
  std::vector<const std::set<std::string>*> scopes;  ///< paths of the file being checked, innermost last
  std::set<std::string> collecting;                  ///< templates whose paths CollectPaths is inside

  /// Every path an object of a file will have once built (template instances included), down to
  /// the nesting CheckObject lets through: each file's objects count their own generations, as
  /// loading counts them. A template that includes itself is not followed round; the check
  /// reports it.
  void CollectPaths(const Json& o, const std::string& prefix, std::set<std::string>& out, int depth = 0) {
    if (!o.is_object() || depth >= kMaxObjectDepth) return;
    std::string name;
    const Json* children = o.contains("children") ? &o["children"] : nullptr;
    if (o.contains("template") && o["template"].is_string()) {
      const std::string templateName = o["template"].get<std::string>();
      LoadError ignored;
      auto doc = collecting.count(templateName) ? nullptr : Content::ReadJson(TemplatePath(templateName), &ignored);
      const Json* objects = doc ? Member(*doc, "objects") : nullptr;
      if (objects && objects->is_array() && !objects->empty() && (*objects)[0].is_object()) {
        const Json& root = (*objects)[0];
        if (root.contains("name") && root["name"].is_string()) name = root["name"].get<std::string>();
        // The instance's name wins over the template root's, as in BuildObject. A use of "Door"
        // named "Left", with "Handle" in the template and "Sign" in the using file, yields Left,
        // Left/Handle and Left/Sign.
        if (o.contains("name") && o["name"].is_string()) name = o["name"].get<std::string>();
        std::string self = prefix.empty() ? name : prefix + "/" + name;
        out.insert(self);
        if (root.contains("children") && root["children"].is_array()) {
          collecting.insert(templateName);
          // Depth restarts at 1 because the template's root is generation 0 of its own file;
          // collecting keeps the walk from entering the same template again further down.
          for (auto& c : root["children"]) CollectPaths(c, self, out, 1);
          collecting.erase(templateName);
        }
        if (children && children->is_array()) {
          for (auto& c : *children) CollectPaths(c, self, out, depth + 1);
        }
        return;
      }
    }
    if (!o.contains("name") || !o["name"].is_string()) return;
    name = o["name"].get<std::string>();
    std::string self = prefix.empty() ? name : prefix + "/" + name;
    out.insert(self);
    if (children && children->is_array()) {
      for (auto& c : *children) CollectPaths(c, self, out, depth + 1);
    }
  }

  bool Fail(LoadError& e, const std::string& file, const std::string& ptr, const std::string& why) {
    e = {file, ptr, why};
    return false;
  }

  // Tries each field on a throwaway component through the same setter the build uses, so both
  // passes share one conversion. The error's pointer names the exact spot, such as
  // /objects/0/components/1/speed.
  bool CheckComponents(const Json& list, const std::string& file, const std::string& ptr, LoadError& e) {
    if (!list.is_array()) return Fail(e, file, ptr, "\"components\" must be a list");
    CheckingResolver checking(scopes, world, survivorsOnly);
    for (std::size_t i = 0; i < list.size(); ++i) {
      const Json& c = list[i];
      std::string cp = ptr + "/" + std::to_string(i);
      if (!c.is_object()) return Fail(e, file, cp, "a component must be an object");
      if (!c.contains("type") || !c["type"].is_string()) return Fail(e, file, cp, "component without \"type\"");
      std::string typeName = c["type"].get<std::string>();
      const TypeInfo* type = TypeRegistry::Find(typeName);
      if (!type || !type->isComponent)
        return Fail(e, file, cp + "/type", "unknown component type \"" + typeName + "\"");
      if (!type->createComponent) return Fail(e, file, cp + "/type", "component type \"" + typeName + "\" is abstract");
      std::unique_ptr<Component> probe = type->createComponent();
      for (auto it = c.begin(); it != c.end(); ++it) {
        if (it.key() == "type") continue;
        if (it.key() == "enabled") {
          if (!it.value().is_boolean()) return Fail(e, file, cp + "/enabled", "expected a bool");
          continue;
        }
        const FieldInfo* f = type->FindField(it.key());
        if (!f) return Fail(e, file, cp + "/" + it.key(), "unknown field \"" + it.key() + "\" of " + typeName);
        std::string err = f->set(static_cast<Component*>(probe.get()), it.value(), &checking);
        if (!err.empty()) return Fail(e, file, cp + "/" + it.key(), err);
      }
    }
    return true;
  }

  // Recurses into children, extending the pointer at each step, as in /objects/0/children/2. Keys
  // are compared with the known set first, so a misspelt one is reported and not ignored. It stops
  // at the first error.
  bool CheckObject(const Json& o, const std::string& file, const std::string& ptr, LoadError& e, int depth = 0) {
    if (!o.is_object()) return Fail(e, file, ptr, "an object must be a JSON object");
    // The count starts at 0 in each document, so a template nests its own children independently
    // of how deep it is used.
    if (depth >= kMaxObjectDepth) {
      return Fail(e, file, ptr, "\"children\" nested deeper than " + std::to_string(kMaxObjectDepth) + " levels");
    }
    for (auto it = o.begin(); it != o.end(); ++it) {
      if (!kObjectKeys.count(it.key())) return Fail(e, file, ptr + "/" + it.key(), "unknown key \"" + it.key() + "\"");
    }
    bool isInstance = o.contains("template");
    if (isInstance) {
      if (!o["template"].is_string()) return Fail(e, file, ptr + "/template", "expected a template name");
      // Checked again at every use, because its references may also point at paths of the file
      // using it, and those can differ from use to use.
      if (!CheckTemplateFile(o["template"].get<std::string>(), file, ptr + "/template", e)) return false;
    }
    if (!isInstance && (!o.contains("name") || !o["name"].is_string()))
      return Fail(e, file, ptr, "object without \"name\"");
    if (o.contains("name") && !o["name"].is_string()) return Fail(e, file, ptr + "/name", "expected a string");
    if (o.contains("tag") && !o["tag"].is_string()) return Fail(e, file, ptr + "/tag", "expected a string");
    if (o.contains("layer")) {
      // The test on the JSON type runs first, and a failed conversion ends the test before the
      // range is looked at. Layers 0 and 31 pass; -1 and 32 do not.
      long long layer = -1;
      if (!o["layer"].is_number_integer() || !IntegerFromJson(o["layer"], layer).empty() || layer < 0 || layer > 31)
        return Fail(e, file, ptr + "/layer", "expected a layer 0..31");
    }
    if (o.contains("active") && !o["active"].is_boolean()) return Fail(e, file, ptr + "/active", "expected a bool");
    Vec3 v;
    Quat q;
    if (o.contains("position")) {
      std::string err = FieldTraits<Vec3>::Set(v, o["position"], nullptr);
      if (!err.empty()) return Fail(e, file, ptr + "/position", err);
    }
    if (o.contains("scale")) {
      std::string err = FieldTraits<Vec3>::Set(v, o["scale"], nullptr);
      if (!err.empty()) return Fail(e, file, ptr + "/scale", err);
    }
    if (o.contains("rotation")) {
      std::string err = FieldTraits<Quat>::Set(q, o["rotation"], nullptr);
      if (!err.empty()) return Fail(e, file, ptr + "/rotation", err);
    }
    if (o.contains("components") && !CheckComponents(o["components"], file, ptr + "/components", e)) return false;
    if (o.contains("children")) {
      const Json& ch = o["children"];
      if (!ch.is_array()) return Fail(e, file, ptr + "/children", "\"children\" must be a list");
      for (std::size_t i = 0; i < ch.size(); ++i) {
        if (!CheckObject(ch[i], file, ptr + "/children/" + std::to_string(i), e, depth + 1)) return false;
      }
    }
    return true;
  }

  bool CheckDocument(const Json& doc, const std::string& file, LoadError& e, bool single) {
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
      return Fail(e, file, "", "expected an object with an \"objects\" list");
    const Json& objs = doc["objects"];
    if (single && objs.size() != 1) return Fail(e, file, "/objects", "a template holds exactly one root object");
    for (auto it = doc.begin(); it != doc.end(); ++it) {
      if (it.key() != "objects" && it.key() != "comment")
        return Fail(e, file, "/" + it.key(), "unknown key \"" + it.key() + "\"");
    }
    std::set<std::string> paths;
    // All paths are gathered before any object is checked, so a field of the first object may
    // refer to the last one.
    for (const Json& o : objs) CollectPaths(o, "", paths);
    scopes.push_back(&paths);
    // The loop leaves through ok and not by returning, so that the pointer to the local set is
    // popped before the set goes away.
    bool ok = true;
    for (std::size_t i = 0; ok && i < objs.size(); ++i)
      ok = CheckObject(objs[i], file, "/objects/" + std::to_string(i), e);
    scopes.pop_back();
    return ok;
  }

  // A missing or self-including template is reported at the place that uses it, while an error
  // inside it carries the template's own file and pointer. If A uses B and B uses A, the stack
  // holds A and B when A comes up again, and the error points into B.
  bool CheckTemplateFile(const std::string& name, const std::string& usedIn, const std::string& usedAt, LoadError& e) {
    if (templateStack.count(name)) return Fail(e, usedIn, usedAt, "template \"" + name + "\" includes itself");
    LoadError inner;
    auto doc = Content::ReadJson(TemplatePath(name), &inner);
    if (!doc) return Fail(e, usedIn, usedAt, "no template \"" + name + "\" (" + inner.Message() + ")");
    templateStack.insert(name);
    bool ok = CheckDocument(*doc, "content/" + TemplatePath(name), e, true);
    templateStack.erase(name);
    return ok;
  }
};

/// Builds objects; fields wait until every object of the file exists.
struct Builder {
  World& world;
  // Fields still to be set on a built component. json points into the parsed document, so that
  // document has to live until ApplyFields is done; for templates it is the content cache that
  // keeps it alive.
  struct PendingFields {
    Component* component;
    const Json* json;
    std::string file, pointer;
    const Scope* scope;
  };
  std::vector<PendingFields> pending;
  // Each Scope is allocated on its own because pending entries and running BuildObject calls keep
  // its address while nested templates make this vector grow.
  std::vector<std::unique_ptr<Scope>> scopes;
  LoadError error;
  bool failed = false;

  // Creates one object and its descendants in file order, but only queues the component fields.
  // Keys that CheckObject requires are read without a test. A null return means a template could
  // not be built and the reason is in error.
  SceneObject* BuildObject(const Json& o, const std::string& file, const std::string& ptr, SceneObject* parent,
                           Scope& scope, bool isRootOfScope) {
    SceneObject* obj = nullptr;
    if (o.contains("template")) {
      obj = BuildTemplate(o["template"].get<std::string>(), parent);
      if (!obj) return nullptr;
      // Renamed after the template is built: the template's scope has already recorded the root
      // under its own name, so paths written inside the template still resolve.
      if (o.contains("name")) obj->SetName(o["name"].get<std::string>());
    } else {
      obj = &world.CreateObject(o["name"].get<std::string>(), parent);
    }
    // Recorded after the rename, so this file's paths use the name this file gives.
    if (isRootOfScope) scope.roots.emplace_back(obj->Name(), obj);
    if (o.contains("tag")) obj->SetTag(o["tag"].get<std::string>());
    if (o.contains("layer")) obj->SetLayer(o["layer"].get<int>());
    Transform& t = obj->GetTransform();
    Vec3 v;
    Quat q;
    if (o.contains("position") && FieldTraits<Vec3>::Set(v, o["position"], nullptr).empty()) t.SetLocalPosition(v);
    if (o.contains("rotation") && FieldTraits<Quat>::Set(q, o["rotation"], nullptr).empty()) t.SetLocalRotation(q);
    if (o.contains("scale") && FieldTraits<Vec3>::Set(v, o["scale"], nullptr).empty()) t.SetLocalScale(v);
    if (o.contains("components")) {
      const Json& list = o["components"];
      for (std::size_t i = 0; i < list.size(); ++i) {
        const Json& c = list[i];
        const TypeInfo* type = TypeRegistry::Find(c["type"].get<std::string>());
        // An instance changes the component its template already made, and gets a new one only
        // when that type is absent. The template's fields were queued first, so the instance's are
        // applied over them: speed 2 in the template and 5 in the instance ends as 5.
        Component* comp = o.contains("template") ? obj->GetComponent(*type) : nullptr;
        if (!comp) comp = obj->AddComponent(*type);
        if (c.contains("enabled")) comp->SetEnabled(c["enabled"].get<bool>());
        pending.push_back({comp, &c, file, ptr + "/components/" + std::to_string(i), &scope});
      }
    }
    if (o.contains("children")) {
      const Json& ch = o["children"];
      for (std::size_t i = 0; i < ch.size(); ++i) {
        // Children go with the scope of the file that lists them, even under a template's root,
        // and are not entered in it because they are reached through their root.
        if (!BuildObject(ch[i], file, ptr + "/children/" + std::to_string(i), obj, scope, false)) return nullptr;
      }
    }
    // Activation last, so that an inactive object's components wait for their creation step.
    if (o.contains("active")) obj->SetActive(o["active"].get<bool>());
    return obj;
  }

  SceneObject* BuildTemplate(const std::string& name, SceneObject* parent) {
    LoadError e;
    auto doc = Content::ReadJson(TemplatePath(name), &e);
    if (!doc) {
      Fail(e);
      return nullptr;
    }
    // A template gets a scope of its own, so two instances with equal inner names each resolve to
    // their own parts.
    scopes.push_back(std::make_unique<Scope>());
    Scope& scope = *scopes.back();
    // Checked before anything is built; a template that fails it here is a broken cache.
    const Json* objects = Member(*doc, "objects");
    if (!objects || !objects->is_array() || objects->empty()) {
      Fail({"content/" + TemplatePath(name), "", "expected an object with an \"objects\" list"});
      return nullptr;
    }
    const Json& root = (*objects)[0];
    return BuildObject(root, "content/" + TemplatePath(name), "/objects/0", parent, scope, true);
  }

  void Fail(const LoadError& e) {
    if (!failed) error = e;
    failed = true;
  }

  // Runs the queue in order, which the overriding of template values depends on. A resolver is
  // made per entry because components from different files look names up in different scopes.
  // Stops at the first failure, leaving earlier fields set.
  bool ApplyFields() {
    for (auto& p : pending) {
      ScopeResolver resolver(p.scope, &world, false);
      const TypeInfo& type = p.component->GetType();
      for (auto it = p.json->begin(); it != p.json->end(); ++it) {
        if (it.key() == "type" || it.key() == "enabled") continue;
        const FieldInfo* f = type.FindField(it.key());
        std::string err = f ? f->set(p.component, it.value(), &resolver) : "unknown field \"" + it.key() + "\"";
        if (!err.empty()) {
          Fail({p.file, p.pointer + "/" + it.key(), err});
          return false;
        }
      }
    }
    return true;
  }
};

// All roots share the front scope, so they can refer to one another by name. error is written only
// on failure.
bool BuildDocument(World& world, const Json& doc, const std::string& file, LoadError& error) {
  Builder b{world};
  b.scopes.push_back(std::make_unique<Scope>());
  const Json& objs = doc["objects"];
  for (std::size_t i = 0; i < objs.size(); ++i) {
    if (!b.BuildObject(objs[i], file, "/objects/" + std::to_string(i), nullptr, *b.scopes.front(), true)) break;
  }
  if (!b.failed) b.ApplyFields();
  if (b.failed) error = b.error;
  return !b.failed;
}

}  // namespace

// Hands the world three callbacks: one checks a scene without building it, one builds it, one
// tells whether a name has a scene file. prepare captures the world by reference, so it must not
// be called after that world is gone.
void SceneFiles::Install(World& world) {
  World::SceneSource src;
  src.prepare = [&world](const std::string& name, std::string& err) {
    LoadError e;
    if (CheckScene(name, e, &world)) return true;
    err = e.Message();
    return false;
  };
  src.build = [](World& w, const std::string& name, std::string& err) {
    LoadError e;
    if (BuildScene(w, name, e)) return true;
    err = e.Message();
    return false;
  };
  src.exists = [](const std::string& name) {
    // Scene names are plain words: a slash or a dot could reach files outside the scene folder.
    if (name.empty() || name.size() > 100) return false;
    for (char c : name) {
      bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
                   c == ' ';
      if (!plain) return false;
    }
    return Content::Exists(ScenePath(name));
  };
  world.SetSceneSource(std::move(src));
  LoadError e;
  // The build list is optional. Without the file no list is set; with a malformed one the error is
  // logged and an empty list is set. Entries that are not strings are skipped.
  if (Content::Exists("scenes/build.json")) {
    auto doc = Content::ReadJson("scenes/build.json", &e);
    std::vector<std::string> names;
    const Json* scenes = doc ? Member(*doc, "scenes") : nullptr;
    if (scenes && scenes->is_array()) {
      for (auto& n : *scenes) {
        if (n.is_string()) names.push_back(n.get<std::string>());
      }
    } else {
      Log::Error(doc ? "content/scenes/build.json: expected {\"scenes\": [names]}" : e.Message());
    }
    world.SetBuildList(std::move(names));
  }
}

bool SceneFiles::CheckScene(const std::string& name, LoadError& error) {
  return CheckScene(name, error, World::CurrentOrNull());
}

bool SceneFiles::CheckScene(const std::string& name, LoadError& error, const World* world) {
  if (name.empty() || name.find("..") != std::string::npos) {
    error = {"content/" + ScenePath(name), "", "not a scene name"};
    return false;
  }
  auto doc = Content::ReadJson(ScenePath(name), &error);
  if (!doc) {
    // Tells a missing scene from one that is there but does not parse, whose own reason is kept.
    if (!Content::Exists(ScenePath(name))) error.reason = "no such scene";
    return false;
  }
  Checker c;
  c.world = world;
  return c.CheckDocument(*doc, "content/" + ScenePath(name), error, false);
}

// Assumes CheckScene has accepted the scene, since BuildDocument indexes keys without testing
// them.
bool SceneFiles::BuildScene(World& world, const std::string& name, LoadError& error) {
  auto doc = Content::ReadJson(ScenePath(name), &error);
  if (!doc) return false;
  return BuildDocument(world, *doc, "content/" + ScenePath(name), error);
}

bool SceneFiles::BuildSceneJson(World& world, const Json& doc, const std::string& fileLabel, LoadError& error) {
  Checker c;
  c.world = &world;
  c.survivorsOnly = false;  // nothing is unloaded: every object of the world stays reachable
  if (!c.CheckDocument(doc, fileLabel, error, false)) return false;
  world.BeginCreation();
  bool ok = BuildDocument(world, doc, fileLabel, error);
  world.EndCreation();
  return ok;
}

bool SceneFiles::CheckTemplate(const std::string& name, LoadError& error) {
  Checker c;
  c.world = World::CurrentOrNull();
  c.survivorsOnly = false;  // an instance joins the running scene and may point into it
  return c.CheckTemplateFile(name, "content/" + TemplatePath(name), "", error);
}

// Checks, builds, then applies fields before the bracket closes. If a field fails, the
// half-configured object is destroyed and the caller gets null, with the reason in the log.
SceneObject* Instantiate(const std::string& templateName, SceneObject* parent) {
  World& world = World::Current();
  LoadError e;
  if (!SceneFiles::CheckTemplate(templateName, e)) {
    Log::Error("cannot instantiate \"" + templateName + "\": " + e.Message());
    return nullptr;
  }
  world.BeginCreation();
  Builder b{world};
  SceneObject* root = b.BuildTemplate(templateName, parent);
  if (root && !b.failed) b.ApplyFields();
  world.EndCreation();
  if (b.failed) {
    Log::Error("cannot instantiate \"" + templateName + "\": " + b.error.Message());
    if (root) world.Destroy(root);
    return nullptr;
  }
  return root;
}

SceneObject* Instantiate(const std::string& templateName, const Vec3& position, const Quat& rotation,
                         SceneObject* parent) {
  // Placed before creation steps run, so that they see the final position.
  World& world = World::Current();
  // Relies on brackets nesting: the inner Instantiate opens and closes its own pair within this
  // one.
  world.BeginCreation();
  SceneObject* obj = Instantiate(templateName, parent);
  if (obj) obj->GetTransform().SetPositionAndRotation(position, rotation);
  world.EndCreation();
  return obj;
}

static Json SerializeWithPrefix(const SceneObject& o, const std::string& oldPrefix, const std::string& newPrefix);

// Rewrites paths at or below oldPrefix, descending into lists and objects. With "Room/Lamp"
// replaced by "Lamp(Clone)", "Room/Lamp/Bulb" becomes "Lamp(Clone)/Bulb"; "Room/Lamp2" stays,
// because the character after the prefix must be a slash.
static Json RemapRefs(const Json& v, const std::string& oldPrefix, const std::string& newPrefix) {
  if (v.is_string()) {
    const std::string& s = v.get_ref<const std::string&>();
    if (s == oldPrefix) return newPrefix;
    if (s.size() > oldPrefix.size() && s.compare(0, oldPrefix.size(), oldPrefix) == 0 && s[oldPrefix.size()] == '/')
      return newPrefix + s.substr(oldPrefix.size());
    return v;
  }
  if (v.is_array()) {
    Json out = Json::array();
    for (auto& e : v) out.push_back(RemapRefs(e, oldPrefix, newPrefix));
    return out;
  }
  if (v.is_object()) {
    Json out = Json::object();
    for (auto it = v.begin(); it != v.end(); ++it) out[it.key()] = RemapRefs(it.value(), oldPrefix, newPrefix);
    return out;
  }
  return v;
}

// Writes an object in the form BuildObject reads, with template instances flattened into plain
// objects. Components and children awaiting destruction are left out. Both prefixes pass unchanged
// through the recursion, so a reference deep in the tree is still compared with the path of the
// copied root.
static Json SerializeWithPrefix(const SceneObject& o, const std::string& oldPrefix, const std::string& newPrefix) {
  Json j;
  j["name"] = o.Name();
  j["tag"] = o.Tag();
  j["layer"] = o.Layer();
  j["active"] = o.ActiveSelf();
  const Transform& t = o.GetTransform();
  j["position"] = FieldTraits<Vec3>::Get(t.LocalPosition());
  j["rotation"] = FieldTraits<Quat>::Get(t.LocalRotation());
  j["scale"] = FieldTraits<Vec3>::Get(t.LocalScale());
  Json comps = Json::array();
  for (auto& c : o.Components()) {
    if (c->IsDestroyPending()) continue;
    Json cj;
    cj["type"] = c->GetType().name;
    if (!c->Enabled()) cj["enabled"] = false;
    for (const FieldInfo* f : c->GetType().AllFields()) {
      Json v = f->get(static_cast<const Component*>(c.get()));
      // Only reference-like fields can hold paths; plain strings that look like paths are rare
      // and remapping them would be wrong, so limit it to reference types.
      if (f->typeName == "object" || f->typeName == "component" || f->typeName == "list")
        v = RemapRefs(v, oldPrefix, newPrefix);
      cj[f->name] = v;
    }
    comps.push_back(cj);
  }
  j["components"] = comps;
  Json children = Json::array();
  for (Transform* ch : t.Children()) {
    if (!ch->GetObject().IsDestroyPending())
      children.push_back(SerializeWithPrefix(ch->GetObject(), oldPrefix, newPrefix));
  }
  j["children"] = children;
  return j;
}

// Equal prefixes make the remapping change nothing, so references keep their original paths.
Json SerializeObject(const SceneObject& object) { return SerializeWithPrefix(object, "\x01", "\x01"); }

// Copies by serializing and rebuilding. References within the original are rewritten to start with
// the copy's name, which BuildObject records as the root of the scope, so they are looked up
// inside the copy first even if the world holds another object of that name. References to outside
// keep their path and are looked up in the world.
SceneObject* Clone(SceneObject& original, SceneObject* parent) {
  World& world = original.GetWorld();
  const std::string cloneName = original.Name() + "(Clone)";
  Json j = SerializeWithPrefix(original, original.Path(), cloneName);
  // Must equal the prefix given above, or the rewritten references would miss the new root.
  j["name"] = cloneName;
  world.BeginCreation();
  Builder b{world};
  b.scopes.push_back(std::make_unique<Scope>());
  // Queued entries point into j, so it must not change or go away before ApplyFields has run.
  SceneObject* copy = b.BuildObject(j, "copy of " + original.Path(), "", parent, *b.scopes.back(), true);
  if (copy && !b.failed) b.ApplyFields();
  // Without a parent the local values just built no longer fit, so the original's overall pose is
  // copied: under an unrotated, unscaled parent at x 10, an original at local x 2 gives a copy at
  // 12. With a parent given, the local values are kept relative to it.
  if (copy && !parent) {
    copy->GetTransform().SetPositionAndRotation(original.GetTransform().Position(), original.GetTransform().Rotation());
  }
  world.EndCreation();
  if (b.failed) {
    Log::Error("cannot copy " + original.Path() + ": " + b.error.Message());
    if (copy) world.Destroy(copy);
    return nullptr;
  }
  return copy;
}

}  // namespace eng
