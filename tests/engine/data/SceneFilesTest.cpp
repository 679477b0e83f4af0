// Scene and template files: building, references, survivors, and every kind of load error.
#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/data/SceneFiles.h"
#include "tests/support/TempContent.h"

namespace {

// Loads scene and template files into a World and checks the objects, the references between them
// and the text of each refusal. Linker has a field of each kind a file can fill, and it and First
// note their creation in this global list, which shows the order in which OnCreate ran. The
// fixture installs the scene source on its world; tests write JSON through TempContent and then
// load it. A scene is checked in full before the old one goes, so the failing cases also look for
// the old object. Later tests cover the nesting bound, templates, cloning and background loading.
std::vector<std::string> g_created;

class Linker : public eng::Component {
  KW_COMPONENT(Linker, eng::Component)
 public:
  enum class Mode { Idle, Busy };
  eng::Ref<eng::SceneObject> target;
  eng::Ref<Linker> peer;
  std::vector<eng::Ref<eng::SceneObject>> many;
  Mode mode = Mode::Idle;
  int count = 0;
  eng::Color tint;
  // Filled in by OnCreate, as a later look at target could not tell whether it was set before or
  // after creation.
  bool targetSetBeforeCreate = false;
  void OnCreate() override {
    targetSetBeforeCreate = static_cast<bool>(target);
    g_created.push_back(GetObject().Name());
  }
};
KW_REGISTER_COMPONENT(Linker, "TestLinker") {
  // Gives the enumeration its text form, so that a file can say "Busy" and an unlisted word is
  // refused.
  eng::EnumNames<Linker::Mode>::Register({{Linker::Mode::Idle, "Idle"}, {Linker::Mode::Busy, "Busy"}});
  t.Field("target", &Linker::target);
  t.Field("peer", &Linker::peer);
  t.Field("many", &Linker::many);
  t.Field("mode", &Linker::mode);
  // A file may set just the members registered here; a misspelt "cont" is an unknown field, not a
  // silent default.
  t.Field("count", &Linker::count);
  t.Field("tint", &Linker::tint);
}

class First : public eng::Component {
  KW_COMPONENT(First, eng::Component)
 public:
  void OnCreate() override { g_created.push_back("first:" + GetObject().Name()); }
};
// The lower number goes first: components of this type are created ahead of those without a set
// priority, wherever they stand in the file.
KW_REGISTER_COMPONENT(First, "TestFirst") { t.Priority(-1000); }

struct SceneFilesTest : ::testing::Test {
  void SetUp() override {
    eng::Log::SetEcho(false);
    // The list is global and would still hold the names from the test before.
    g_created.clear();
    eng::SceneFiles::Install(world);
  }
  TempContent content;
  eng::World world;
};

// A points at B and B/Inner, which come later in the file, so references can be resolved only
// after the objects exist. Inner is inactive and Reg stands last, which the test of the creation
// order uses.
const char* kScene = R"({"objects": [
  {"name": "A", "tag": "Enemy", "layer": 15, "position": [1, 2, 3], "rotation": [0, 90, 0],
   "components": [{"type": "TestLinker", "target": "B/Inner", "peer": "B", "many": ["A", "B/Inner"],
                   "mode": "Busy", "count": 7, "tint": "#ff0000"}]},
  {"name": "B", "components": [{"type": "TestLinker"}],
   "children": [{"name": "Inner", "active": false, "components": [{"type": "TestLinker"}]}]},
  {"name": "Reg", "components": [{"type": "TestFirst"}]}
]})";

TEST_F(SceneFilesTest, builds_objects_fields_and_forward_references) {
  content.Write("scenes/main.json", kScene);
  std::string err;
  ASSERT_TRUE(world.LoadScene("main", &err)) << err;
  EXPECT_EQ(world.SceneName(), "main");
  auto* a = world.Find("A");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->Tag(), "Enemy");
  EXPECT_EQ(a->Layer(), 15);
  EXPECT_NEAR(a->GetTransform().Forward().x, 1, 1e-4);
  auto* l = a->GetComponent<Linker>();
  ASSERT_NE(l, nullptr);
  // Inner is inactive and invisible to Find, yet a reference in a file reaches it.
  EXPECT_EQ(l->target.Get(), world.FindIncludingInactive("B/Inner"));
  // The file names the object "B"; as the field is a reference to a Linker, it gets that component
  // of B.
  EXPECT_EQ(l->peer.Get(), world.Find("B")->GetComponent<Linker>());
  ASSERT_EQ(l->many.size(), 2u);
  EXPECT_EQ(l->mode, Linker::Mode::Busy);
  EXPECT_EQ(l->count, 7);
  EXPECT_EQ(l->tint, (eng::Color{1, 0, 0, 1}));
  EXPECT_TRUE(l->targetSetBeforeCreate) << "fields are set before creation steps run";
  // The registry type is created first; the inactive object's component waits.
  EXPECT_EQ(g_created, (std::vector<std::string>{"first:Reg", "A", "B"}));
}

TEST_F(SceneFilesTest, a_load_replaces_the_scene_but_keeps_survivors) {
  content.Write("scenes/one.json", R"({"objects": [{"name": "Keep"}, {"name": "Drop"}]})");
  content.Write("scenes/two.json",
                R"({"objects": [{"name": "New", "components": [{"type": "TestLinker", "target": "Keep"}]}]})");
  // The position in this list is the build index, so 0 means "one" and 1 means "two".
  world.SetBuildList({"one", "two"});
  ASSERT_TRUE(world.LoadScene(0));
  // Has to come before the next load, which destroys the unmarked objects.
  world.MarkSurvivesLoad(*world.Find("Keep"));
  // A reference that turns false when its object is destroyed, so it can be tested after the load
  // where a plain pointer would dangle.
  eng::Ref<eng::SceneObject> drop(world.Find("Drop"));
  std::string loaded;
  world.AddSceneLoadedListener([&](const std::string& n) { loaded = n; });
  // Merely notes the wish; the change of scene happens inside the next Step.
  world.RequestScene(1);
  world.Step(0.016);
  EXPECT_EQ(loaded, "two");
  EXPECT_EQ(world.SceneBuildIndex(), 1);
  EXPECT_FALSE(drop);
  ASSERT_NE(world.Find("Keep"), nullptr);
  EXPECT_EQ(world.Find("New")->GetComponent<Linker>()->target.Get(), world.Find("Keep"))
      << "a new scene may point at objects that survived";
}

TEST_F(SceneFilesTest, a_load_drops_the_requests_the_old_scene_made_and_names_are_checked_without_loading) {
  content.Write("scenes/one.json", R"({"objects": [{"name": "A"}]})");
  content.Write("scenes/two.json", R"({"objects": [{"name": "B"}]})");
  ASSERT_TRUE(world.LoadScene("one"));
  world.RequestScene("two");  // what a launch screen does when it first runs
  // Loads at once and clears the waiting request for "two", so the step below has nothing left to
  // carry out.
  ASSERT_TRUE(world.LoadScene("one"));
  world.Step(0.016);
  EXPECT_EQ(world.SceneName(), "one") << "the request went with the scene that made it";
  // A scene is known by its bare name: folders, an extension or an empty string do not match, even
  // where the path would lead to a real file.
  struct Case {
    const char* name;
    bool exists;
  } cases[] = {{"one", true},         {"three", false},   {"", false}, {"../scenes/one", false},
               {"scenes/one", false}, {"one.json", false}};
  for (const Case& c : cases) EXPECT_EQ(world.SceneExists(c.name), c.exists) << c.name;
  EXPECT_EQ(world.SceneName(), "one") << "checking loads nothing";
}

TEST_F(SceneFilesTest, a_broken_scene_reports_where_and_why_and_keeps_the_old_scene) {
  struct Case {
    const char* json;
    const char* pointer;
    const char* reason;
  };
  // In the last entry "Old" does exist in the world at that moment, but it goes away with the load
  // and has not been marked to survive, so it is no valid target.
  const Case cases[] = {
      {R"({"objects": [{"name": "X", "components": [{"type": "Nope"}]}]})", "/objects/0/components/0/type",
       "unknown component type \"Nope\""},
      {R"({"objects": [{"name": "X", "components": [{"type": "TestLinker", "cont": 1}]}]})",
       "/objects/0/components/0/cont", "unknown field \"cont\" of TestLinker"},
      {R"({"objects": [{"name": "X", "components": [{"type": "TestLinker", "count": "many"}]}]})",
       "/objects/0/components/0/count", "expected an integer"},
      {R"({"objects": [{"name": "X", "components": [{"type": "TestLinker", "mode": "Sleepy"}]}]})",
       "/objects/0/components/0/mode", "unknown value \"Sleepy\""},
      {R"({"objects": [{"name": "X", "position": [1, 2]}]})", "/objects/0/position", "expected [x, y, z]"},
      {R"({"objects": [{"name": "X", "layer": 40}]})", "/objects/0/layer", "expected a layer 0..31"},
      {R"({"objects": [{"name": "X", "children": [{"tag": "a"}]}]})", "/objects/0/children/0",
       "object without \"name\""},
      {R"({"objects": [{"name": "X", "colour": 1}]})", "/objects/0/colour", "unknown key \"colour\""},
      {R"({"objects": [{"template": "Missing"}]})", "/objects/0/template", "no template \"Missing\""},
      {R"({"things": []})", "", "expected an object with an \"objects\" list"},
      {R"({"objects": [{"name": "X", "components": [{"type": "TestLinker", "target": "Nowhere"}]}]})",
       "/objects/0/components/0/target", "no object at \"Nowhere\""},
      {R"({"objects": [{"name": "X", "components": [{"type": "TestLinker", "many": ["X", "Old"]}]}]})",
       "/objects/0/components/0/many", "item 1: no object at \"Old\""},
  };
  content.Write("scenes/good.json", R"({"objects": [{"name": "Old"}]})");
  ASSERT_TRUE(world.LoadScene("good"));
  for (const Case& c : cases) {
    content.Write("scenes/bad.json", c.json);
    std::string err;
    EXPECT_FALSE(world.LoadScene("bad", &err)) << c.json;
    EXPECT_NE(err.find("content/scenes/bad.json"), std::string::npos) << err;
    // The colon ties the match to the end of the pointer, so an error reported deeper inside the
    // same value would not pass.
    EXPECT_NE(err.find(std::string(c.pointer) + ": "), std::string::npos) << err;
    EXPECT_NE(err.find(c.reason), std::string::npos) << err;
    EXPECT_NE(world.Find("Old"), nullptr) << "a scene that fails its check leaves the old one: " << c.json;
    // Gives each case the same starting point and shows that a refused load leaves the world able
    // to load again.
    ASSERT_TRUE(world.LoadScene("good"));
  }
  std::string err;
  content.Write("scenes/syntax.json", "{\"objects\": [");
  EXPECT_FALSE(world.LoadScene("syntax", &err));
  EXPECT_NE(err.find("not valid JSON"), std::string::npos) << err;
  // A missing file has its own reason, apart from one that is there but does not parse.
  EXPECT_FALSE(world.LoadScene("absent", &err));
  EXPECT_NE(err.find("no such scene"), std::string::npos) << err;
}

namespace {
// Each generation adds two JSON levels, an object and its "children" list. The outer object, its
// list and the leaf add three more, so n generations nest 2n + 3 deep: 126 give 255 and fit within
// 256, 127 give 257 and do not.
std::string NestedChildren(int generations) {
  std::string s = R"({"objects": [)";
  for (int i = 0; i < generations; ++i) s += R"({"name": "N", "children": [)";
  s += R"({"name": "Leaf"})";
  for (int i = 0; i < generations; ++i) s += "]}";
  return s + "]}";
}
}  // namespace

// Content from outside that does not fit: numbers beyond their type, nesting beyond the bound,
// a template without objects. Each is a load error naming the file, the place and the reason,
// in a scene or in a template it uses, and the old scene stays.
TEST_F(SceneFilesTest, values_beyond_their_type_and_deep_nesting_are_load_errors) {
  struct Case {
    const char* what;
    std::string json;
    // The file to be blamed, which is the template's where the template parses but holds a bad
    // value.
    const char* file;
    const char* pointer;
    const char* reason;
  };
  // 1e999 is refused while the text is read, so there is no document to point into and the message
  // gives line and column. The scene reports it under its own "template" key with the template's
  // message attached.
  content.Write("templates/Huge.json", R"({"objects": [{"name": "H", "scale": [1, 1e999, 1]}]})");
  content.Write("templates/NoObjects.json", R"({"name": "H"})");
  // 1e308 is a good double and gets past the reader; it fails later, when it has to fit a float,
  // and can then be named by pointer.
  content.Write("templates/Far.json", R"({"objects": [{"name": "H", "position": [1e308, 0, 0]}]})");
  // The values sit near the limits on purpose: 3.5e38 is just over the largest float, 3000000000
  // is over the largest int of 2147483647, and the layer 4294967296 is 2^32, which would become a
  // valid 0 if it were narrowed before the range check.
  const Case cases[] = {
      {"a number beyond a double", R"({"objects": [{"name": "X", "position": [1e999, 0, 0]}]})",
       "content/scenes/bad.json", "", "line 1, column 41: number out of range"},
      {"a number beyond a double in a template", R"({"objects": [{"template": "Huge"}]})", "content/scenes/bad.json",
       "/objects/0/template", "content/templates/Huge.json: line 1, column 41: number out of range"},
      {"a position beyond a float", R"({"objects": [{"name": "X", "position": [0, 1e308, 0]}]})",
       "content/scenes/bad.json", "/objects/0/position", "item 1: number 1e+308 out of range of a float"},
      {"a scale just beyond a float", R"({"objects": [{"name": "X", "scale": [3.5e38, 1, 1]}]})",
       "content/scenes/bad.json", "/objects/0/scale", "out of range of a float"},
      {"a rotation beyond a float", R"({"objects": [{"name": "X", "rotation": [0, -1e39, 0]}]})",
       "content/scenes/bad.json", "/objects/0/rotation", "item 1: number"},
      {"a position beyond a float in a template", R"({"objects": [{"template": "Far"}]})", "content/templates/Far.json",
       "/objects/0/position", "out of range of a float"},
      {"an integer field beyond int", R"({"objects": [{"name": "X", "components": [{"type": "TestLinker",
       "count": 3000000000}]}]})",
       "content/scenes/bad.json", "/objects/0/components/0/count", "integer 3000000000 out of range"},
      {"a colour beyond a float", R"({"objects": [{"name": "X", "components": [{"type": "TestLinker",
       "tint": [1e300, 0, 0]}]}]})",
       "content/scenes/bad.json", "/objects/0/components/0/tint", "item 0: number 1e+300 out of range"},
      {"an enumeration number beyond its type", R"({"objects": [{"name": "X", "components": [{"type": "TestLinker",
       "mode": 99999999999}]}]})",
       "content/scenes/bad.json", "/objects/0/components/0/mode", "out of range"},
      {"a layer that wraps to a valid one", R"({"objects": [{"name": "X", "layer": 4294967296}]})",
       "content/scenes/bad.json", "/objects/0/layer", "expected a layer 0..31"},
      {"10 000 generations of children", NestedChildren(10000), "content/scenes/bad.json", "",
       "nested deeper than 256 levels"},
      {"129 generations of children", NestedChildren(129), "content/scenes/bad.json", "",
       "nested deeper than 256 levels"},
      {"a 100 000 deep value in a field",
       R"({"objects": [{"name": "X", "components": [{"type": "TestLinker",
       "many": )" +
           std::string(100000, '[') + std::string(100000, ']') + "}]}]}",
       "content/scenes/bad.json", "", "nested deeper than 256 levels"},
      {"a template without objects", R"({"objects": [{"template": "NoObjects"}]})", "content/templates/NoObjects.json",
       "", "expected an object with an \"objects\" list"},
  };
  content.Write("scenes/good.json", R"({"objects": [{"name": "Old"}]})");
  ASSERT_TRUE(world.LoadScene("good"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    content.Write("scenes/bad.json", c.json);
    std::string err;
    EXPECT_FALSE(world.LoadScene("bad", &err));
    // Joins file and pointer as the message does, for example "content/scenes/bad.json:
    // /objects/0/layer: ". With an empty pointer its part is left out, so the reason has to follow
    // the file name directly.
    const std::string place = std::string(c.file) + (*c.pointer ? std::string(": ") + c.pointer : "") + ": ";
    EXPECT_NE(err.find(place), std::string::npos) << err;
    EXPECT_NE(err.find(c.reason), std::string::npos) << err;
    // Reasons taken over from a template or the JSON reader must not bring a line break with them.
    EXPECT_EQ(err.find('\n'), std::string::npos) << "one line: " << err;
    EXPECT_NE(world.Find("Old"), nullptr);
    ASSERT_TRUE(world.LoadScene("good"));
  }
  // The same template refused when instantiated by name.
  EXPECT_EQ(eng::Instantiate("NoObjects"), nullptr);
  // Instantiate has no error parameter; null is how the caller learns that the template was
  // refused.
  EXPECT_EQ(eng::Instantiate("Huge"), nullptr);
  // Up to the bound, children nest.
  content.Write("scenes/deep.json", NestedChildren(126));
  std::string err;
  // 126 generations make 255 levels, the deepest this helper can build inside the bound.
  EXPECT_TRUE(world.LoadScene("deep", &err)) << err;
}

// The checker knows every path loading builds: a reference to an object as deep as a file may
// nest (or deeper, through a template) is found, not reported as "no object at".
TEST_F(SceneFilesTest, references_reach_objects_as_deep_as_the_nesting_bound_allows) {
  // Returns the nested objects together with the path to their innermost parent, one "N/" for each
  // generation, so that text and reference cannot drift apart.
  auto nested = [](int generations, const std::string& leaf) {
    std::string s, path;
    for (int i = 0; i < generations; ++i) {
      s += R"({"name": "N", "children": [)";
      path += "N/";
    }
    s += leaf;
    for (int i = 0; i < generations; ++i) s += "]}";
    return std::make_pair(s, path);
  };
  // 125 generations nest 2 * 125 + 3 = 253 levels, close to the bound; the smaller depths would
  // catch a checker that gives up earlier than the reader.
  for (int generations : {17, 40, 125}) {
    SCOPED_TRACE(generations);
    auto [objects, path] = nested(generations, R"({"name": "Leaf"})");
    content.Write("scenes/deep.json", R"({"objects": [{"name": "Pointer", "components": [{"type": "TestLinker",
        "target": ")" + path + R"(Leaf"}]}, )" +
                                          objects + "]}");
    std::string err;
    ASSERT_TRUE(world.LoadScene("deep", &err)) << err;
    // Looks the object up by the same path in the built world, so checker, reference and search
    // have to agree on it.
    EXPECT_EQ(world.Find("Pointer")->GetComponent<Linker>()->target.Get(), world.Find(path + "Leaf"));
  }
  // A template counts its own generations: its deep child sits below an instance that is deep itself.
  auto [inner, innerPath] = nested(100, R"({"name": "Bottom"})");
  // Each file stays within the bound by itself, with 205 levels here and 203 in the scene.
  // Together they build 100 parents, Tower, 100 more and Bottom, a chain of 202 objects that no
  // single file could hold.
  content.Write("templates/Tower.json", R"({"objects": [{"name": "Tower", "children": [)" + inner + "]}]}");
  auto [outer, outerPath] = nested(100, R"({"template": "Tower"})");
  content.Write("scenes/tower.json", R"({"objects": [{"name": "Pointer", "components": [{"type": "TestLinker",
      "target": ")" + outerPath + "Tower/" +
                                         innerPath + R"(Bottom"}]}, )" + outer + "]}");
  std::string err;
  ASSERT_TRUE(world.LoadScene("tower", &err)) << err;
  EXPECT_NE(world.Find("Pointer")->GetComponent<Linker>()->target.Get(), nullptr);
  // A template that holds itself is reported, not followed round.
  content.Write("templates/Loop.json", R"({"objects": [{"name": "Loop", "children": [{"template": "Loop"},
      {"template": "Loop"}]}]})");
  content.Write("scenes/loop.json", R"({"objects": [{"template": "Loop"}]})");
  // Loop holds itself twice, so following it would double the work at each level; the check has to
  // notice the name on the way down.
  EXPECT_FALSE(world.LoadScene("loop", &err));
  EXPECT_NE(err.find("template \"Loop\" includes itself"), std::string::npos) << err;
}

TEST_F(SceneFilesTest, objects_built_from_memory_nest_no_deeper_than_files) {
  // Parsed directly, past eng::ParseJson and its bound, so 200 generations reach the builder,
  // which has to keep a limit of its own.
  eng::Json doc = eng::Json::parse(NestedChildren(200));
  eng::LoadError error;
  EXPECT_FALSE(eng::SceneFiles::BuildSceneJson(world, doc, "memory", error));
  // The builder counts objects, not JSON levels: 127 nested objects are 126 generations and a
  // leaf, the same depth a file may reach.
  EXPECT_NE(error.Message().find("\"children\" nested deeper than 127 levels"), std::string::npos) << error.Message();
}

TEST_F(SceneFilesTest, a_build_list_without_its_list_is_reported) {
  content.Write("scenes/build.json", R"({"names": ["a"]})");
  // The build list is read during Install, and the fixture's world was installed before this file
  // was written, so a second world is needed.
  eng::World other;
  eng::SceneFiles::Install(other);
  EXPECT_TRUE(eng::Log::Contains("content/scenes/build.json: expected {\"scenes\": [names]}"));
}

TEST_F(SceneFilesTest, templates_instantiate_with_their_own_paths_and_overrides) {
  // The target is written from the template's own root, "Panel/Close", and has to follow that root
  // when an instance is renamed.
  content.Write("templates/UI/Panel.json", R"({"objects": [{"name": "Panel", "tag": "UI",
      "components": [{"type": "TestLinker", "target": "Panel/Close", "count": 1}],
      "children": [{"name": "Close"}]}]})");
  // The instance takes a new name and position and lists a component type the template already
  // has, with one changed field.
  content.Write("scenes/s.json", R"({"objects": [{"template": "UI/Panel", "name": "Shop", "position": [0, 5, 0],
      "components": [{"type": "TestLinker", "count": 9}]}]})");
  ASSERT_TRUE(world.LoadScene("s"));
  auto* shop = world.Find("Shop");
  ASSERT_NE(shop, nullptr);
  EXPECT_EQ(shop->Tag(), "UI");
  EXPECT_EQ(shop->GetComponents<Linker>().size(), 1u) << "a listed type the template has is overridden, not added";
  EXPECT_EQ(shop->GetComponent<Linker>()->count, 9);
  // The target was not listed in the scene, so it comes from the template, resolved below the
  // renamed root.
  EXPECT_EQ(shop->GetComponent<Linker>()->target.Get(), world.Find("Shop/Close"));

  auto* a = eng::Instantiate("UI/Panel", {1, 0, 0}, eng::math::Identity);
  auto* b = eng::Instantiate("UI/Panel");
  ASSERT_TRUE(a && b);
  // Both copies are called Panel, so a lookup by path in the world would be ambiguous; the child
  // is fetched from the copy itself.
  EXPECT_EQ(a->GetComponent<Linker>()->target.Get(), &a->GetTransform().Find("Close")->GetObject());
  EXPECT_EQ(b->GetComponent<Linker>()->target.Get(), &b->GetTransform().Find("Close")->GetObject())
      << "each copy points at its own child";
  // An unknown name gives null and leaves a line in the log.
  EXPECT_EQ(eng::Instantiate("UI/Nothing"), nullptr);
  EXPECT_FALSE(eng::Log::Lines().empty());
}

TEST_F(SceneFilesTest, clone_copies_fields_and_remaps_inner_references) {
  auto& root = world.CreateObject("Orig");
  auto& child = world.CreateObject("Hand", &root);
  auto& outside = world.CreateObject("Outside");
  auto& l = root.AddComponent<Linker>();
  // One reference points inside the cloned tree and the next one outside it; the copy must treat
  // them differently.
  l.target = &child;
  l.peer = outside.AddComponent<Linker>();
  l.count = 4;
  auto* copy = eng::Clone(root);
  ASSERT_NE(copy, nullptr);
  auto* cl = copy->GetComponent<Linker>();
  EXPECT_EQ(cl->count, 4);
  // The inner reference was moved to the copy's own Hand.
  EXPECT_EQ(cl->target.Get(), &copy->GetTransform().Find("Hand")->GetObject());
  // There is no copy of Outside, so this one still leads to the original component.
  EXPECT_EQ(cl->peer.Get(), outside.GetComponent<Linker>());
}

TEST_F(SceneFilesTest, background_load_waits_for_activation) {
  content.Write("scenes/bg.json", R"({"objects": [{"name": "Loaded"}]})");
  auto op = world.LoadSceneInBackground("bg");
  // Set before the first step, since a load that may activate would put the scene in place during
  // the steps below.
  op->allowSceneActivation = false;
  for (int i = 0; i < 5; ++i) world.Step(0.016);
  // 0.9 means ready and held back: more steps do not raise it while activation is off.
  EXPECT_FLOAT_EQ(op->progress, 0.9f);
  EXPECT_EQ(world.Find("Loaded"), nullptr);
  op->allowSceneActivation = true;
  // One step is enough to put the finished scene in place.
  world.Step(0.016);
  EXPECT_TRUE(op->isDone);
  EXPECT_NE(world.Find("Loaded"), nullptr);
}

}  // namespace
