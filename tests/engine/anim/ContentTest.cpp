// The shipped controllers and clips: every file loads, names only bones the rig has, and the
// player's and NPCs' controllers carry the parameters and states the game drives them with.
#include <filesystem>
#include <set>

#include "AnimTestUtil.h"
#include "engine/anim/HumanoidRig.h"

using namespace eng;

namespace {
// Stands in for the model's event relay: records the pick-up events and, like the player does
// on "end", puts the item into the hands.
std::vector<std::string> g_pickUp;
// Records into a file-level list because the animator, not the test, is what drives this
// component. The list outlives any one World, so a test has to clear it before stepping.
class PickUpRelay : public Component {
  KW_COMPONENT(PickUpRelay, Component)
 public:
  void AnimPickUp(std::string phase) {
    g_pickUp.push_back(phase);
    // The parameter changes while the stepping loop is still running, so the remaining frames run
    // with WeponNo 3 and bPickUp both set. The Animator must sit on the same object as the relay.
    if (phase == "end") GetObject().GetComponent<Animator>()->SetInteger("WeponNo", 3);
  }
};
KW_REGISTER_COMPONENT(PickUpRelay, "AnimTestPickUpRelay") { t.Operation("AnimPickUp", &PickUpRelay::AnimPickUp); }

// Turns a content folder into load names: a file walk.json becomes "walk". Subfolders are not
// entered, and a folder that can't be opened throws, which fails the calling test.
std::vector<std::string> Names(const char* folder) {
  std::vector<std::string> out;
  for (auto& e : std::filesystem::directory_iterator(Content::Path(folder))) {
    if (e.path().extension() == ".json") out.push_back(e.path().stem().string());
  }
  // Directory order is unspecified, so sorting keeps the order of checks and traces the same on
  // every machine.
  std::sort(out.begin(), out.end());
  return out;
}
}  // namespace

TEST(AnimContentTest, every_clip_loads_and_moves_only_rig_bones) {
  std::set<std::string> bones;
  for (auto& b : HumanoidRig::Bones()) bones.insert(b.name);
  const auto clips = Names("animation");
  // A floor on the count, since an empty folder would otherwise pass the loop below without
  // checking anything.
  EXPECT_GE(clips.size(), 30u);
  for (const std::string& name : clips) {
    SCOPED_TRACE(name);
    LoadError e;
    auto clip = ClipLibrary::Get(name, &e);
    // Asserts because the next lines dereference the clip. The first clip that fails to load
    // therefore ends the test, while stray bones are all reported.
    ASSERT_TRUE(clip) << e.Message();
    EXPECT_FALSE(clip->tracks.empty()) << "a clip with no motion";
    for (auto& t : clip->tracks) EXPECT_TRUE(bones.count(t.bone)) << "no bone " << t.bone;
  }
}

TEST(AnimContentTest, the_controllers_load_with_the_parameters_and_states_the_game_uses) {
  for (const std::string& name : Names("animators")) {
    SCOPED_TRACE(name);
    LoadError e;
    EXPECT_TRUE(AnimatorController::Load(name, &e)) << e.Message();
  }
  struct Need {
    const char* controller;
    std::vector<const char*> parameters;
    std::vector<const char*> states;
  };
  // States are written as full paths, layer name then state name. Parameters are plain names and
  // case-sensitive, so their spelling has to match the controller files.
  const Need needs[] = {
      {"player",
       {"speed", "angle", "ground", "bSit", "bBed", "bPickUp", "bPush", "bPool", "bAttackFlag", "bDokidoki", "ActionNo",
        "WeponNo", "JumpTrigger", "CrouchTrigger", "SlashTrigger", "AisatsuTrigger", "NageruTrigger"},
       {"Base Layer.idle", "Base Layer.crouch", "Base Layer.GiftMain", "Base Layer.sit", "Base Layer.bed"}},
      {"npc",
       {"speed",          "sit",           "bTalk",        "bClub",    "bFight",     "shock",        "ClubNo",
        "SitNo",          "TalkNo",        "AisatsuNo",    "CameraNo", "SitTrigger", "SlashTrigger", "TalkTrigger",
        "AisatsuTrigger", "CameraTrigger", "PhoneTrigger", "ohayou",   "byebye",     "ShitaiTrigger"},
       {"Base Layer.idle", "Base Layer.walk", "Base Layer.sit"}},
  };
  for (const Need& n : needs) {
    SCOPED_TRACE(n.controller);
    auto c = AnimatorController::Load(n.controller);
    ASSERT_TRUE(c);
    // The lookup gives an index, so 0 is a valid hit and only a negative result means the name is
    // missing.
    for (const char* p : n.parameters) EXPECT_GE(c->FindParameter(p), 0) << p;
    for (const char* s : n.states) EXPECT_GE(c->layers[0].FindState(s), 0) << s;
  }
}

TEST(AnimContentTest, the_player_pick_up_runs_its_events_once_and_returns_to_idle) {
  Log::SetEcho(false);
  animtest::Inbox().clear();
  World world;
  SceneObject& model = world.CreateObject("Model");
  HumanoidRig::Build(model);
  auto& anim = model.AddComponent<Animator>();
  ASSERT_TRUE(anim.SetController("player"));
  model.AddComponent<PickUpRelay>();
  g_pickUp.clear();
  anim.SetBool("bPickUp", true);  // stays set while the item is held
  // 240 steps of 1/60 s make four seconds, time for the pick-up to finish and for a second run to
  // show itself as extra entries in the list.
  for (int i = 0; i < 240; ++i) world.Step(1.0 / 60);
  EXPECT_EQ(g_pickUp, (std::vector<std::string>{"start", "end"}));
  EXPECT_TRUE(anim.GetCurrentStateInfo(0).IsName("Base Layer.idle"));
  // The walk is reached by speed and crouch toggles with its trigger.
  anim.SetFloat("speed", 0.5f);
  world.Step(1.0 / 60);
  // One step after the speed change the walk may still be blending in, so it counts as either the
  // current or the next state.
  EXPECT_TRUE(anim.GetCurrentStateInfo(0).IsName("walk") || anim.GetNextStateInfo(0).IsName("walk"));
  anim.SetFloat("speed", 0);
  // Half a second at speed 0 lets the walk end before the crouch trigger is set.
  for (int i = 0; i < 30; ++i) world.Step(1.0 / 60);
  anim.SetTrigger("CrouchTrigger");
  for (int i = 0; i < 30; ++i) world.Step(1.0 / 60);
  EXPECT_TRUE(anim.GetCurrentStateInfo(0).IsName("Base Layer.crouch"));
  EXPECT_LT(anim.GetBone("Hips")->LocalPosition().y, 0.7f) << "crouching lowers the hips";
}

TEST(AnimContentTest, an_animator_with_only_its_controller_field_set_loads_it_on_first_run) {
  Log::SetEcho(false);
  World world;
  SceneObject& model = world.CreateObject("Student");
  HumanoidRig::Build(model);
  auto& anim = model.AddComponent<Animator>();
  anim.controller = "npc";  // as a scene file sets it
  // SetController is never called here; this first step has to load the controller from the
  // field's name.
  world.Step(1.0 / 60);
  ASSERT_NE(anim.Controller(), nullptr);
  EXPECT_TRUE(anim.GetCurrentStateInfo(0).IsName("Base Layer.idle"));
  anim.SetTrigger("PhoneTrigger");
  for (int i = 0; i < 20; ++i) world.Step(1.0 / 60);
  EXPECT_TRUE(anim.GetCurrentStateInfo(0).IsName("Phone"));
  // The snapshot field shows the state and writing it plays one.
  const FieldInfo* f = Animator::StaticType().FindField("state");
  ASSERT_TRUE(f);
  // The field reports the full path, although the check above matched the short name "Phone".
  // Accessors take the base Component pointer, hence the cast.
  EXPECT_EQ(f->get(static_cast<Component*>(&anim)), "Base Layer.Phone");
  // Writing accepts the short name and takes effect at once: the state is read back below with no
  // step in between.
  EXPECT_EQ(f->set(static_cast<Component*>(&anim), Json("sit"), nullptr), "");
  EXPECT_TRUE(anim.GetCurrentStateInfo(0).IsName("Base Layer.sit"));
}
