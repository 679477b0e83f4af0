// The player model and its part builder: accessory ranges, hair lists and physics, the eye and
// skin tables, faces and outlines, blinking, and re-dressing on a costume change.
#include <gtest/gtest.h>

#include <set>

#include "engine/anim/Animator.h"
#include "engine/anim/SpringBone.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/appearance/AppearanceLibrary.h"
#include "game/appearance/EditorSwitches.h"
#include "game/appearance/EyeColorChange.h"
#include "game/appearance/FaceTextureChange.h"
#include "game/appearance/FigureMesh.h"
#include "game/appearance/PlayerBoneHead.h"
#include "game/appearance/PlayerFemale.h"
#include "game/appearance/PlayerMale.h"
#include "game/appearance/PlayerModel.h"
#include "game/appearance/PlayerPartsScript.h"
#include "game/appearance/Swap_Tex.h"
#include "game/save/SaveData.h"

namespace {

// Dresses the player figure and checks the result on three levels: PlayerBoneHead alone, the
// colour tables and face pictures, and PlayerModel as a whole. Holder gives a bare part builder
// that takes its bones from CreateHair, while Model gives a PlayerModel whose Create builds a
// figure and dresses it from SaveData. SaveData and EditorSwitches are static and steer much of
// the outcome, so a test sets them before the call that reads them. A scene load clears the
// world's objects, so tests that need a scene name load it first and then make their own root.
void UseSceneName(eng::World& world, const std::string& name) {
  // Both callbacks report success and build nothing, so a load changes the scene's name and clears
  // the world but adds no objects.
  world.SetSceneSource({[](const std::string&, std::string&) { return true; },
                        [](eng::World&, const std::string&, std::string&) { return true; }});
  // A failed assert in a helper returns from the helper only; the calling test goes on.
  ASSERT_TRUE(world.LoadScene(name));
}

// world is declared first because root, head and chest are references to objects it creates. head
// and chest stand in for the two bones that parts hang from.
struct AppearanceTest : ::testing::Test {
  void SetUp() override {
    eng::Log::SetEcho(false);
    eng::Log::Clear();
    // SaveData is static, so numbers stored by an earlier test are cleared here, before the next
    // one starts, and not in TearDown.
    SaveData::ResetToDefaults();
  }
  void TearDown() override {
    // The switches are not part of SaveData and ResetToDefaults is not relied on for them, so they
    // are put back by hand.
    EditorSwitches::bHairPhysics = false;
    EditorSwitches::bOutline = true;
  }
  void Frame() { world.Step(1.0 / 60); }

  /// A part builder with the female lists, hung on two bones of a bare object.
  PlayerBoneHead& Holder() {
    // The argument is the gender: 0 gives the female hair list with 33 styles.
    const PartTemplate& rig = Appearance::PartRig(0);
    eng::SceneObject& parts = rig.Instantiate(world, {0, 0, 0}, eng::Quat{1, 0, 0, 0}, &root);
    return *parts.GetComponent<PlayerBoneHead>();
  }
  PlayerModel& Model() {
    world.BeginCreation();
    // The component is added inside a creation block. The model lists are filled once this
    // returns, but no figure exists until Create is called.
    auto& m = root.AddComponent<PlayerModel>();
    world.EndCreation();
    return m;
  }
  eng::World world;
  eng::SceneObject& root = world.CreateObject("Player");
  eng::SceneObject& head = world.CreateObject("Head", &root);
  eng::SceneObject& chest = world.CreateObject("Chest", &root);
};

// ---- The part builder ------------------------------------------------------------------------

TEST_F(AppearanceTest, empty_accessory_numbers_leave_their_slot_empty_and_remove_what_was_worn) {
  PlayerBoneHead& h = Holder();
  // After the two bones come hair, hair colour, glasses, hat, body accessory and the physics flag.
  // Here glasses 2, hat 9 and body 22 are all numbers that show something.
  h.CreateHair(&head.GetTransform(), &chest.GetTransform(), 0, 0, 2, 9, 22, true);
  ASSERT_TRUE(h.MeganeObj && h.HatObj && h.BodyObj);
  // Member pointers let one loop run the same steps for the three slots, each with its setter, its
  // object and its stored number.
  struct Case {
    const char* slot;
    void (PlayerBoneHead::*set)(int);
    eng::Ref<eng::SceneObject> PlayerBoneHead::*obj;
    int PlayerBoneHead::*stored;
    int none;
    int before;
  };
  // The three slots have different empty numbers: 0, 8 and 21. The last row shows that wrapping
  // comes before that test: 24 in a list of 24 becomes 0, which means no glasses.
  const Case cases[] = {
      {"glasses", &PlayerBoneHead::SetMegane, &PlayerBoneHead::MeganeObj, &PlayerBoneHead::MeganeNo, 0, 2},
      {"hat", &PlayerBoneHead::SetHat, &PlayerBoneHead::HatObj, &PlayerBoneHead::HatNo, 8, 9},
      {"body", &PlayerBoneHead::SetBody, &PlayerBoneHead::BodyObj, &PlayerBoneHead::BodyNo, 21, 22},
      {"glasses wrapped", &PlayerBoneHead::SetMegane, &PlayerBoneHead::MeganeObj, &PlayerBoneHead::MeganeNo, 24, 2},
  };
  for (const Case& c : cases) {
    (h.*c.set)(c.before);
    // Copied before the slot is emptied, so the old object can still be watched after the builder
    // has let go of it.
    const eng::Ref<eng::SceneObject> worn = h.*c.obj;
    ASSERT_TRUE(worn) << c.slot;
    (h.*c.set)(c.none);
    EXPECT_FALSE(h.*c.obj) << c.slot << ": nothing is worn";
    // Choosing nothing does not overwrite the number: after SetHat(8) the slot is empty, yet HatNo
    // still says 9. Code that asks what is worn must look at the object and not at the number.
    EXPECT_EQ(h.*c.stored, c.before) << c.slot << ": the stored number stays";
    // The slot is empty at once, but the old object is only checked after a step of the world.
    Frame();
    EXPECT_FALSE(worn) << c.slot << ": the old object is gone";
  }
}

TEST_F(AppearanceTest, hats_and_glasses_go_on_the_head_and_body_accessories_on_the_body) {
  PlayerBoneHead& h = Holder();
  // With 0, 8 and 21 only the hair is made, so the parts checked below come from the setters
  // alone.
  h.CreateHair(&head.GetTransform(), &chest.GetTransform(), 0, 0, 0, 8, 21, true);
  EXPECT_FALSE(h.MeganeObj || h.HatObj || h.BodyObj);
  h.SetHat(9);
  ASSERT_TRUE(h.HatObj);
  EXPECT_EQ(h.HatObj->GetTransform().Parent(), &head.GetTransform());
  EXPECT_EQ(h.HatNo, 9);
  h.SetBody(22);
  ASSERT_TRUE(h.BodyObj);
  EXPECT_EQ(h.BodyObj->GetTransform().Parent(), &chest.GetTransform());
  // The slots share one list: a hat slot can hold glasses.
  h.SetHat(3);
  ASSERT_TRUE(h.HatObj);
  EXPECT_EQ(h.HatObj->Name(), Appearance::Accessories()[3].name);
  // The hat slot already holds entry 3. Choosing the same entry for the glasses must make a second
  // object and leave the first one in place.
  h.SetMegane(3);
  EXPECT_TRUE(h.MeganeObj && h.HatObj) << "both slots wear their own copy";
  EXPECT_NE(h.MeganeObj.Get(), h.HatObj.Get());
}

TEST_F(AppearanceTest, the_accessory_list_has_24_entries_and_only_0_8_and_21_make_nothing) {
  const auto& list = Appearance::Accessories();
  ASSERT_EQ(list.size(), 24u);
  for (int i = 0; i < 24; ++i) {
    // The three empty numbers count for the whole shared list and not per slot, so 8 makes nothing
    // as glasses either.
    EXPECT_EQ(PlayerBoneHead::IsNone(i), i == 0 || i == 8 || i == 21) << i;
    if (PlayerBoneHead::IsNone(i)) continue;
    eng::SceneObject& o = list[static_cast<std::size_t>(i)].Instantiate(world, {0, 0, 0}, eng::Quat{1, 0, 0, 0});
    EXPECT_FALSE(o.GetComponentsInChildren<eng::MeshRenderer>(true).empty()) << "accessory " << i << " shows something";
  }
  // Each worn slot number is an empty one until something is chosen.
  PlayerBoneHead& h = Holder();
  EXPECT_EQ(h.GetMeganeLength(), 24);
}

TEST_F(AppearanceTest, hair_numbers_wrap_and_the_main_scene_without_physics_uses_hair_without_bones) {
  struct Case {
    const char* scene;
    bool flag;
    bool bones;
  };
  // The physics flag matters only in the scene "world". In "title" the hair has bones whatever the
  // flag says.
  const Case cases[] = {{"world", false, false}, {"world", true, true}, {"title", false, true}, {"title", true, true}};
  for (const Case& c : cases) {
    UseSceneName(world, c.scene);
    eng::SceneObject& r = world.CreateObject("Root");
    eng::SceneObject& hd = world.CreateObject("Head", &r);
    const PartTemplate& rig = Appearance::PartRig(0);
    PlayerBoneHead& h = *rig.Instantiate(world, {0, 0, 0}, eng::Quat{1, 0, 0, 0}, &r).GetComponent<PlayerBoneHead>();
    // Set by hand because CreateHair, which would pass the bones in, is not called here.
    h.TransHead = &hd;
    ASSERT_EQ(h.GetHairLength(), 33);
    h.SetHair(40, c.flag);
    ASSERT_TRUE(h.HairObj) << c.scene;
    EXPECT_EQ(h.HairNo, 7) << "40 wraps to 7 of 33";
    EXPECT_EQ(h.HairObj->GetTransform().Parent(), &hd.GetTransform());
    const bool swings = !h.HairObj->GetComponentsInChildren<eng::SpringBone>(true).empty();
    EXPECT_EQ(swings, c.bones) << c.scene << " physics " << c.flag;
    // Compared with the entry of HairList whichever list the hair came from, so a hair without
    // bones must sit exactly where its twin with bones would.
    const PartTemplate& placed = h.HairList[7];
    EXPECT_EQ(h.HairObj->GetTransform().LocalPosition(), placed.localPosition) << "the same placement either way";
  }
}

TEST_F(AppearanceTest, hair_with_bones_swings_when_the_head_moves_and_hair_without_stays) {
  for (bool bones : {true, false}) {
    UseSceneName(world, "world");  // a load clears the objects, so it comes first
    eng::SceneObject& r = world.CreateObject(bones ? "Swinging" : "Still");
    eng::SceneObject& hd = world.CreateObject("Head", &r);
    const PartTemplate& rig = Appearance::PartRig(0);
    PlayerBoneHead& h = *rig.Instantiate(world, {0, 0, 0}, eng::Quat{1, 0, 0, 0}, &r).GetComponent<PlayerBoneHead>();
    h.TransHead = &hd;
    h.SetHair(2, bones);  // a high ponytail
    Frame();
    eng::Transform* link = h.HairObj->GetTransform().FindDeep("Hair Tail 2", true);
    ASSERT_NE(link, nullptr);
    // Taken after one step, so what is measured below is the movement caused by the root and not
    // the first settling of the hair.
    const eng::Quat rest = link->LocalRotation();
    // Twenty steps of 0.05 move the root by 1 unit in a third of a second, enough for a chain with
    // springs to fall behind.
    for (int i = 0; i < 20; ++i) {
      r.GetTransform().Translate({0.05f, 0, 0});
      Frame();
    }
    const float swing = eng::math::Angle(rest, link->LocalRotation());
    if (bones) {
      EXPECT_GT(swing, 1.0f) << "the tail trails behind";
    } else {
      EXPECT_LT(swing, 1e-3f) << "a tail without bones keeps its pose";
    }
  }
}

TEST_F(AppearanceTest, every_styled_hair_with_bones_has_a_twin_without_them) {
  for (int gender : {0, 1}) {
    const auto& bones = Appearance::HairStyles(gender, true);
    const auto& plain = Appearance::HairStyles(gender, false);
    // The female list has 33 styles and the male list 8. The list without bones must be equally
    // long, because one hair number is used for both.
    ASSERT_EQ(bones.size(), gender ? 8u : 33u);
    ASSERT_EQ(plain.size(), bones.size());
    // Starts empty for each gender, so a male style may resemble a female one but not another male
    // one.
    std::set<std::pair<std::size_t, int>> shapes;
    for (std::size_t i = 0; i < bones.size(); ++i) {
      eng::SceneObject& a = bones[i].Instantiate(world, {0, 0, 0}, eng::Quat{1, 0, 0, 0});
      eng::SceneObject& b = plain[i].Instantiate(world, {0, 0, 0}, eng::Quat{1, 0, 0, 0});
      std::size_t triangles = 0;
      // The triangles of the whole hair are added up, so the two versions may split their shapes
      // over different numbers of renderers and still match.
      for (auto* r : a.GetComponentsInChildren<eng::MeshRenderer>(true)) triangles += r->GetMesh()->TriangleCount();
      std::size_t plainTriangles = 0;
      for (auto* r : b.GetComponentsInChildren<eng::MeshRenderer>(true))
        plainTriangles += r->GetMesh()->TriangleCount();
      EXPECT_EQ(triangles, plainTriangles) << "style " << i << " looks the same without bones";
      EXPECT_TRUE(b.GetComponentsInChildren<eng::SpringBone>(true).empty()) << "style " << i;
      // Styles are told apart by their shapes: no two share a silhouette.
      const auto bounds = [&] {
        // Starts inside out, with the minimum above the maximum, so the first renderer's box
        // replaces both corners.
        eng::Bounds all{{1e9f, 1e9f, 1e9f}, {-1e9f, -1e9f, -1e9f}};
        for (auto* r : a.GetComponentsInChildren<eng::MeshRenderer>(true)) {
          const eng::Bounds w = r->WorldBounds();
          all.min = glm::min(all.min, w.min);
          all.max = glm::max(all.max, w.max);
        }
        return all;
      }();
      // Packs height and width, in thousandths of a unit, into one number: 0.3 high and 0.2 wide
      // gives 300 * 1000 + 200 = 300200. Differences below a thousandth are rounded away.
      const int size = static_cast<int>(std::lround((bounds.max.y - bounds.min.y) * 1000)) * 1000 +
                       static_cast<int>(std::lround((bounds.max.x - bounds.min.x) * 1000));
      // insert reports false when the pair is already there, so two styles clash only if triangle
      // count, height and width all agree.
      EXPECT_TRUE(shapes.insert({triangles, size}).second)
          << "gender " << gender << " style " << i << " repeats another";
    }
  }
}

TEST_F(AppearanceTest, hair_colour_applies_to_the_whole_hair_and_a_new_hair_has_its_own_colour) {
  PlayerBoneHead& h = Holder();
  h.CreateHair(&head.GetTransform(), &chest.GetTransform(), 3, 6, 0, 8, 21, true);
  ASSERT_EQ(h.GetColorLength(), 15);
  // Entry 6 is read from the builder's own list, so the test does not depend on the colour's
  // actual value.
  const eng::Color red = h.HairColor[6].color;
  FigureMesh* mesh = h.HairObj->GetComponent<FigureMesh>();
  ASSERT_NE(mesh, nullptr);
  for (eng::MeshRenderer* r : mesh->Renderers()) EXPECT_EQ(r->material.color, red);
  EXPECT_EQ(h.ColorNo, 6);
  h.SetHair(4, true);
  // SetHair made a new hair object, so the mesh has to be looked up again; the earlier pointer
  // belongs to the replaced hair.
  FigureMesh* fresh = h.HairObj->GetComponent<FigureMesh>();
  EXPECT_NE(fresh->GetColor(0), red) << "the caller re-applies the colour";
  // The list has 15 colours, numbered 0 to 14, so 15 is the first one outside. Unlike hair
  // numbers, colour numbers do not wrap.
  h.SetMaterial(15);
  EXPECT_EQ(h.ColorNo, 6) << "a colour outside the list changes nothing";
  EXPECT_TRUE(eng::Log::Contains("hair colour 15 is outside the 15 colours; the hair keeps its colour"));
}

TEST_F(AppearanceTest, disp_switch_hides_and_shows_every_part) {
  PlayerBoneHead& h = Holder();
  h.CreateHair(&head.GetTransform(), &chest.GetTransform(), 0, 0, 1, 9, 22, true);
  // Hiding switches the parts inactive but keeps the objects, so the same four can be shown again
  // without being rebuilt.
  h.DispSwitch(false);
  for (auto* o : {h.HairObj.Get(), h.MeganeObj.Get(), h.HatObj.Get(), h.BodyObj.Get()}) EXPECT_FALSE(o->ActiveSelf());
  h.DispSwitch(true);
  for (auto* o : {h.HairObj.Get(), h.MeganeObj.Get(), h.HatObj.Get(), h.BodyObj.Get()}) EXPECT_TRUE(o->ActiveSelf());
}

// ---- Eye colour, skin tint, faces and outlines -----------------------------------------------

TEST_F(AppearanceTest, eye_and_skin_tables_hold_eight_colours_each) {
  const int eye[8][3] = {{100, 100, 100}, {0, 180, 255},   {255, 0, 0},   {0, 255, 0},
                         {255, 255, 0},   {255, 255, 255}, {255, 0, 255}, {255, 128, 0}};
  const int skin[8][3] = {{255, 255, 255}, {255, 218, 162}, {255, 180, 0}, {150, 150, 150},
                          {64, 64, 64},    {0, 190, 255},   {16, 255, 16}, {255, 100, 100}};
  for (int i = 0; i < 8; ++i) {
    const auto e = EyeColorChange::EyeColor(i);
    const auto s = EyeColorChange::SkinColor(i);
    ASSERT_TRUE(e && s);
    // The comparison is exact, so the tables must come from the same division by 255: 128 becomes
    // about 0.502, not 0.5.
    EXPECT_EQ(*e, (eng::Color{eye[i][0] / 255.0f, eye[i][1] / 255.0f, eye[i][2] / 255.0f, 1})) << i;
    EXPECT_EQ(*s, (eng::Color{skin[i][0] / 255.0f, skin[i][1] / 255.0f, skin[i][2] / 255.0f, 1})) << i;
  }
  // Outside 0 to 7 there is no colour at all, not a wrapped or default one. 13 is still a valid
  // face number, so callers have to handle the empty result.
  for (int i : {-1, 8, 13}) {
    EXPECT_FALSE(EyeColorChange::EyeColor(i)) << i;
    EXPECT_FALSE(EyeColorChange::SkinColor(i)) << i;
  }
}

TEST_F(AppearanceTest, a_face_above_7_changes_the_texture_and_keeps_the_eye_colour) {
  PlayerModel& pm = Model();
  ASSERT_TRUE(pm.Create(&root, 0, 0));
  Frame();
  FigureMesh* mesh = Appearance::BodyMesh(*pm.model);
  ASSERT_NE(mesh, nullptr);
  // One face number sets two things: the texture of the face slot and, for 0 to 7, the eye colour
  // with the same number.
  pm.SetFace(3);
  EXPECT_EQ(mesh->GetColor(Appearance::kEyeSlot), *EyeColorChange::EyeColor(3));
  EXPECT_EQ(mesh->GetTexture(Appearance::kFaceSlot), Appearance::FaceTextures()[3]);
  pm.SetFace(9);
  EXPECT_EQ(mesh->GetTexture(Appearance::kFaceSlot), Appearance::FaceTextures()[9]);
  // Face 9 has no eye colour of its own, so the colour set by face 3 stays.
  EXPECT_EQ(mesh->GetColor(Appearance::kEyeSlot), *EyeColorChange::EyeColor(3));
  pm.SetSkin(6);
  EXPECT_EQ(mesh->GetColor(Appearance::kSkinSlot), *EyeColorChange::SkinColor(6));
  pm.SetSkin(8);
  EXPECT_EQ(mesh->GetColor(Appearance::kSkinSlot), *EyeColorChange::SkinColor(6)) << "skin 8 leaves the tint";
  // There are 14 faces, so 13 is the last. A refused number leaves the texture of face 9 in place.
  pm.SetFace(14);
  EXPECT_EQ(mesh->GetTexture(Appearance::kFaceSlot), Appearance::FaceTextures()[9]) << "no face 14";
}

TEST_F(AppearanceTest, the_face_picture_shows_the_eye_colour_in_the_iris_and_the_skin_tint_on_the_skin) {
  PlayerModel& pm = Model();
  ASSERT_TRUE(pm.Create(&root, 0, 0));
  Frame();
  pm.SetFace(1);  // blue eyes
  pm.SetSkin(4);  // dark tint
  FigureMesh* mesh = Appearance::BodyMesh(*pm.model);
  const auto src = Appearance::FaceTextures()[1];
  const auto faceRenderers = mesh->SlotRenderers(Appearance::kFaceSlot);
  ASSERT_EQ(faceRenderers.size(), 1u);
  // The picture on the renderer's material is the composed one, while the texture from
  // FaceTextures stays the uncoloured source.
  eng::MeshRenderer* headRenderer = faceRenderers.front();
  const auto shown = headRenderer->material.image;
  ASSERT_TRUE(shown && src);
  int iris = 0, skin = 0;
  const eng::Color eye = mesh->GetColor(Appearance::kEyeSlot), tint = mesh->GetColor(Appearance::kSkinSlot);
  for (std::size_t i = 0; i < src->rgba.size(); i += 4) {
    // The fourth byte of a source pixel is a marker: 254 means iris, 253 means skin, and other
    // values mean a drawn colour that must not be tinted.
    const std::uint8_t code = src->rgba[i + 3];
    if (code != 253 && code != 254) {
      EXPECT_EQ(shown->rgba[i], src->rgba[i]) << "drawn colours stay";
      continue;
    }
    const eng::Color k = code == 254 ? eye : tint;
    // The product is cut down to a whole number, not rounded: a source value of 200 under skin 4
    // (64 / 255) gives 50.2 and is stored as 50.
    ASSERT_EQ(shown->rgba[i + 2], static_cast<std::uint8_t>(src->rgba[i + 2] * k.b));
    ASSERT_EQ(shown->rgba[i], static_cast<std::uint8_t>(src->rgba[i] * k.r));
    (code == 254 ? iris : skin)++;
  }
  // Lower limits for both kinds of pixel, so the loop cannot pass on a picture that has hardly any
  // marked pixels.
  EXPECT_GT(iris, 100);
  EXPECT_GT(skin, 10000);
}

TEST_F(AppearanceTest, figures_dressed_alike_share_one_face_picture) {
  const auto& girls = Appearance::NpcModels(Appearance::Wearer::Girl);
  eng::SceneObject& a = girls[0].Instantiate(world, {0, 0, 0}, eng::Quat{1, 0, 0, 0});
  // Another costume than the first figure's, so sharing depends on face and colours and not on the
  // clothes.
  eng::SceneObject& b = girls[3].Instantiate(world, {1, 0, 0}, eng::Quat{1, 0, 0, 0});
  FigureMesh* ma = Appearance::BodyMesh(a);
  FigureMesh* mb = Appearance::BodyMesh(b);
  ASSERT_TRUE(ma && mb);
  // Returns the pointer to the picture, not its pixels, so equality below means that both figures
  // use one and the same picture.
  auto shown = [](eng::SceneObject& m) {
    return Appearance::BodyMesh(m)->SlotRenderers(Appearance::kFaceSlot).at(0)->material.image;
  };
  ma->SetTexture(Appearance::kFaceSlot, Appearance::FaceTextures()[4]);
  mb->SetTexture(Appearance::kFaceSlot, Appearance::FaceTextures()[4]);
  EXPECT_EQ(shown(a), shown(b));
  mb->SetColor(Appearance::kEyeSlot, *EyeColorChange::EyeColor(2));
  EXPECT_NE(shown(a), shown(b)) << "another eye colour is another picture";
  // Once the first figure has the same eye colour again, both must arrive at one picture, although
  // they were changed at different times.
  ma->SetColor(Appearance::kEyeSlot, *EyeColorChange::EyeColor(2));
  EXPECT_EQ(shown(a), shown(b));
}

TEST_F(AppearanceTest, the_outline_switch_reaches_every_material_but_the_face) {
  PlayerModel& pm = Model();
  ASSERT_TRUE(pm.Create(&root, 1, 0));
  Frame();
  FaceTextureChange* face = pm.model->GetComponentInChildren<FaceTextureChange>();
  FigureMesh* mesh = Appearance::BodyMesh(*pm.model);
  ASSERT_TRUE(face && mesh);
  face->SetOutLine(false);
  // The face slot can be included here, since its outline is 0 with the switch on as well.
  for (int slot = 0; slot < mesh->SlotCount(); ++slot) EXPECT_EQ(mesh->GetOutline(slot), 0.0f) << slot;
  // A width of 0 must also clear the flag on the materials, which is a separate value.
  for (eng::MeshRenderer* r : mesh->Renderers()) EXPECT_FALSE(r->material.outline);
  face->SetOutLine(true);
  EXPECT_FLOAT_EQ(mesh->GetOutline(Appearance::kClothSlot), 0.3f);
  EXPECT_FLOAT_EQ(mesh->GetOutline(Appearance::kSkinSlot), 0.3f);
  EXPECT_EQ(mesh->GetOutline(Appearance::kFaceSlot), 0.0f) << "the face has no outline";
  // A face change follows the editor's switch.
  EditorSwitches::bOutline = false;
  // No call to SetOutLine comes between: changing the face applies bOutline again, which takes the
  // cloth from 0.3 to 0.
  pm.SetFace(2);
  EXPECT_EQ(mesh->GetOutline(Appearance::kClothSlot), 0.0f);
}

TEST_F(AppearanceTest, a_blink_shows_the_closed_eyes_only_when_the_draw_passes_the_threshold) {
  PlayerModel& pm = Model();
  ASSERT_TRUE(pm.Create(&root, 0, 0));
  Frame();
  pm.SetFace(5);
  Swap_Tex* blink = pm.model->GetComponentInChildren<Swap_Tex>();
  FigureMesh* mesh = Appearance::BodyMesh(*pm.model);
  ASSERT_TRUE(blink && mesh);
  // Choosing a face gives the blink both pictures, open and closed. If they were left behind, the
  // next blink would bring back the previous face.
  EXPECT_EQ(blink->Face1, Appearance::FaceTextures()[5]) << "the blink follows the face";
  EXPECT_EQ(blink->Face2, Appearance::BlinkTextures()[5]);
  blink->eStab = -1;  // every draw is above it
  // Twelve steps make 0.2 seconds, long enough for the blink to draw and swap the picture.
  for (int i = 0; i < 12; ++i) Frame();
  EXPECT_EQ(mesh->GetTexture(1), Appearance::BlinkTextures()[5]);
  // The timer never runs on past change; the small margin allows for rounding in the added step
  // times.
  EXPECT_LT(blink->ctime, blink->change + 1e-4f);
  // The closed eyes are showing at this point, so this half also proves that a failed draw opens
  // them again.
  blink->eStab = 99;  // no draw is above it
  for (int i = 0; i < 12; ++i) Frame();
  EXPECT_EQ(mesh->GetTexture(1), Appearance::FaceTextures()[5]);
}

TEST_F(AppearanceTest, faces_come_in_open_and_closed_pairs_and_the_first_eight_take_the_eye_colour) {
  const auto& open = Appearance::FaceTextures();
  const auto& closed = Appearance::BlinkTextures();
  ASSERT_EQ(open.size(), 14u);
  ASSERT_EQ(closed.size(), 14u);
  // Holds the pixels themselves, so two separate textures with equal contents still count as one.
  std::set<std::vector<std::uint8_t>> distinct;
  for (std::size_t i = 0; i < open.size(); ++i) {
    EXPECT_NE(open[i]->rgba, closed[i]->rgba) << "face " << i << " blinks";
    distinct.insert(open[i]->rgba);
    int irisPixels = 0;
    // Starts at the fourth byte and goes on in steps of four, so only the markers are read; 254
    // marks an iris pixel.
    for (std::size_t p = 3; p < open[i]->rgba.size(); p += 4) irisPixels += open[i]->rgba[p] == 254;
    // The limit of 8 matches the eye colour table: faces 8 to 13 have no iris pixels that a colour
    // could tint.
    EXPECT_EQ(irisPixels > 0, i < 8) << "face " << i;
  }
  EXPECT_EQ(distinct.size(), 14u) << "no two faces alike";
}

// ---- The model and costume changes -----------------------------------------------------------

TEST_F(AppearanceTest, a_costume_change_rebuilds_the_model_and_dresses_it_again_from_save_data) {
  // Every number differs from the others, so a value that landed in the wrong slot would be
  // noticed.
  SaveData::HairNo_Female = 5;
  SaveData::HairColorNo_Female = 7;
  SaveData::MeganeNo_Female = 2;
  SaveData::HatNo_Female = 9;
  SaveData::BodyNo_Female = 22;
  SaveData::FaceNo_Female = 3;
  PlayerModel& pm = Model();
  // Held as a reference, because SetCostume destroys this model and a plain pointer could not show
  // that.
  const eng::Ref<eng::SceneObject> first = pm.Create(&root, 0, 4);
  ASSERT_TRUE(first);
  EXPECT_EQ(SaveData::CostumeNo_Female, 4);
  Frame();
  pm.SetHair(9);  // a change the caller did not store
  eng::SceneObject* second = pm.SetCostume(&root, 0, 6);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(pm.model.Get(), second);
  EXPECT_EQ(SaveData::CostumeNo_Female, 6);
  Frame();
  EXPECT_FALSE(first) << "the old model is gone";
  EXPECT_EQ(second->GetTransform().Parent(), &root.GetTransform());
  const PlayerBoneHead* h = second->GetComponentInChildren<PlayerBoneHead>();
  ASSERT_NE(h, nullptr);
  // Hair 9 was set on the old model only. The rebuild reads SaveData, so a change that should
  // survive a new costume has to be stored there.
  EXPECT_EQ(h->HairNo, 5) << "the numbers come from SaveData again";
  EXPECT_EQ(h->ColorNo, 7);
  EXPECT_EQ(h->MeganeNo, 2);
  EXPECT_EQ(h->HatNo, 9);
  EXPECT_EQ(h->BodyNo, 22);
  EXPECT_EQ(h->HairObj->GetTransform().Parent(), pm.GetHeadTransform());
  EXPECT_EQ(h->BodyObj->GetTransform().Parent()->GetObject().Name(), "Chest");
  FigureMesh* mesh = Appearance::BodyMesh(*second);
  EXPECT_EQ(mesh->GetTexture(Appearance::kFaceSlot), Appearance::FaceTextures()[3]);
  EXPECT_EQ(mesh->GetColor(Appearance::kEyeSlot), *EyeColorChange::EyeColor(3));
  // Searched from the root, so a builder left over from the first model would be counted too.
  EXPECT_EQ(root.GetComponentsInChildren<PlayerBoneHead>().size(), 1u) << "one set of parts";
  ASSERT_NE(pm.GetAnimator(), nullptr);
  EXPECT_EQ(pm.GetAnimator()->controller, "player");
  EXPECT_EQ(pm.GetHeadTransform()->GetObject().Name(), "Head");
}

TEST_F(AppearanceTest, the_male_model_reads_the_male_numbers_and_stores_the_male_costume) {
  SaveData::HairNo_Male = 3;
  SaveData::HatNo_Male = 10;
  // Given a value of its own, so a male costume stored in the female field would be seen below.
  SaveData::CostumeNo_Female = 2;
  PlayerModel& pm = Model();
  ASSERT_TRUE(pm.Create(&root, 1, 8));
  Frame();
  EXPECT_EQ(SaveData::CostumeNo_Male, 8);
  EXPECT_EQ(SaveData::CostumeNo_Female, 2);
  const PlayerBoneHead* h = pm.model->GetComponentInChildren<PlayerBoneHead>();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->GenderNo, 1);
  EXPECT_EQ(h->GetHairLength(), 8);
  // Three is within the eight male styles, so the stored number comes through without wrapping.
  EXPECT_EQ(h->HairNo, 3);
  EXPECT_EQ(h->HatNo, 10);
}

TEST_F(AppearanceTest, a_costume_outside_the_list_is_refused_and_keeps_the_current_model) {
  PlayerModel& pm = Model();
  // Valid costumes are therefore 0 to 18 for the female list and 0 to 8 for the male one. The
  // refusals below use the first number past the end and the first one before the start.
  ASSERT_EQ(pm.FemaleModel.size(), 19u);
  ASSERT_EQ(pm.MaleModel.size(), 9u);
  // Without a model every change does nothing.
  pm.SetHair(1);
  pm.SetHat(9);
  pm.SetFace(2);
  EXPECT_EQ(pm.GetHeadTransform(), nullptr);
  EXPECT_EQ(pm.GetAnimator(), nullptr);
  const eng::Ref<eng::SceneObject> worn = pm.Create(&root, 1, 2);
  ASSERT_TRUE(worn);
  // Unlike NpcModel, which falls back to another model, a costume outside the list gives null
  // here.
  EXPECT_EQ(pm.Create(&root, 1, 9), nullptr);
  EXPECT_EQ(pm.Create(&root, 0, -1), nullptr);
  // The number is checked before it is stored, so a refused costume does not reach SaveData.
  EXPECT_EQ(SaveData::CostumeNo_Male, 2);
  EXPECT_TRUE(eng::Log::Contains("male costume 9 does not exist (there are 9)"));
  EXPECT_TRUE(eng::Log::Contains("female costume -1 does not exist (there are 19)"));
  // A step is needed for the next check to mean something, since destroyed objects are only found
  // gone after one.
  Frame();
  EXPECT_TRUE(worn) << "the clothes worn stay on";
  EXPECT_EQ(pm.model.Get(), worn.Get());
}

// Called by name, a number beyond an int is refused like any operation's argument, not cut down
// to a costume or a hair that happens to exist.
TEST_F(AppearanceTest, create_and_set_hair_by_name_refuse_numbers_beyond_an_int) {
  PlayerModel& pm = Model();
  const eng::Ref<eng::SceneObject> worn = pm.Create(&root, 1, 2);
  ASSERT_TRUE(worn);
  // 4294967298 is 2 to the power of 32 plus 2 and would become 2 if cut down to 32 bits, and
  // 4294967297 would become 1. Both are costumes that exist, so the mistake would go unnoticed
  // without the check on the reason.
  struct Case {
    const char* arg;
    const char* reason;
  } cases[] = {
      {"[1, 4294967298]", "costume: integer 4294967298 out of range"},
      {"[4294967297, 2]", "gender: integer 4294967297 out of range"},
      {"4294967297", "costume: integer 4294967297 out of range"},
      {"1e300", "costume: integer 1e+300 out of range"},
      {"\"two\"", "expected [gender, costume] or a costume number"},
  };
  for (const Case& c : cases) {
    std::string refused;
    // The call returns true although the argument is refused. The refusal is told only through the
    // string, so callers have to read it.
    EXPECT_TRUE(pm.CallOperation("Create", eng::Json::parse(c.arg), &refused));
    EXPECT_NE(refused.find(c.reason), std::string::npos) << c.arg << ": " << refused;
  }
  Frame();
  EXPECT_TRUE(worn) << "the clothes worn stay on";
  EXPECT_EQ(pm.model.Get(), worn.Get());
  EXPECT_EQ(SaveData::CostumeNo_Male, 2);

  PlayerBoneHead& h = Holder();
  // A known starting number, so a refused call that changed the hair after all would show.
  h.SetHair(3, false);
  for (const char* arg : {"4294967297", "1e300", "\"long\""}) {
    std::string refused;
    EXPECT_TRUE(h.CallOperation("SetHair", eng::Json::parse(arg), &refused));
    EXPECT_FALSE(refused.empty()) << arg;
  }
  EXPECT_EQ(h.HairNo, 3);
  // A new, empty string: an accepted call must leave it empty, which a text from an earlier
  // refusal would hide.
  std::string refused;
  EXPECT_TRUE(h.CallOperation("SetHair", 5, &refused));
  EXPECT_EQ(refused, "");
  EXPECT_EQ(h.HairNo, 5);
}

TEST_F(AppearanceTest, player_model_set_hair_follows_the_hair_physics_switch_in_the_main_scene) {
  UseSceneName(world, "world");
  // The load has cleared the fixture's root, so the test makes a player of its own and does not
  // use Model().
  eng::SceneObject& player = world.CreateObject("Player");
  world.BeginCreation();
  auto& pm = player.AddComponent<PlayerModel>();
  world.EndCreation();
  ASSERT_TRUE(pm.Create(&player, 0, 0));
  Frame();
  // Looks up the builder and its hair on every call, because SetHair replaces the hair object.
  auto swings = [&] {
    const PlayerBoneHead* h = pm.model->GetComponentInChildren<PlayerBoneHead>();
    return !h->HairObj->GetComponentsInChildren<eng::SpringBone>(true).empty();
  };
  EXPECT_FALSE(swings()) << "off by default";
  EditorSwitches::bHairPhysics = true;
  // The hair is set again after the switch is flipped, because hair that is already worn was built
  // under the old setting.
  pm.SetHair(2);
  EXPECT_TRUE(swings());
  EditorSwitches::bHairPhysics = false;
  pm.SetHair(2);
  EXPECT_FALSE(swings());
}

TEST_F(AppearanceTest, costumes_read_as_different_and_carry_the_rig_and_the_body_parts) {
  struct List {
    const char* name;
    const std::vector<PartTemplate>* models;
    std::size_t size;
  };
  const List lists[] = {{"female", &Appearance::FemaleModels(), 19},
                        {"male", &Appearance::MaleModels(), 9},
                        {"girls", &Appearance::NpcModels(Appearance::Wearer::Girl), 18},
                        {"boys", &Appearance::NpcModels(Appearance::Wearer::Boy), 12},
                        {"teachers", &Appearance::NpcModels(Appearance::Wearer::Teacher), 2},
                        {"others", &Appearance::NpcModels(Appearance::Wearer::Other), 12}};
  for (const List& l : lists) {
    ASSERT_EQ(l.models->size(), l.size) << l.name;
    // One set per list, so the same look may turn up in two lists but not twice within one.
    std::set<std::vector<float>> looks;
    for (std::size_t i = 0; i < l.size; ++i) {
      eng::SceneObject& m = (*l.models)[i].Instantiate(world, {0, 0, 0}, eng::Quat{1, 0, 0, 0});
      for (const char* bone : {"Hips", "Head", "Chest", "LeftHand", "RightFoot"}) {
        EXPECT_NE(m.GetTransform().FindDeep(bone, true), nullptr) << l.name << " " << i << " " << bone;
      }
      EXPECT_NE(m.GetComponent<eng::Animator>(), nullptr);
      FigureMesh* mesh = m.GetComponentInChildren<FigureMesh>(true);
      ASSERT_NE(mesh, nullptr);
      // The clothes' colours and shapes: summed vertex colours and vertex count of the cloth slot.
      std::vector<float> look(4, 0);
      // Runs over all renderers of the model, so hair, skin and parts add to the look along with
      // the clothes.
      for (eng::MeshRenderer* r : m.GetComponentsInChildren<eng::MeshRenderer>(true)) {
        const auto drawn = r->GetMesh();
        for (const eng::Color& c : drawn->colors) {
          look[0] += c.r;
          look[1] += c.g;
          look[2] += c.b;
        }
        look[3] += static_cast<float>(drawn->positions.size());
      }
      // Rounded to whole numbers, so tiny differences between sums do not make two equal costumes
      // count as different.
      for (float& v : look) v = std::round(v);
      EXPECT_TRUE(looks.insert(look).second) << l.name << " costume " << i << " looks like another";
    }
  }
}

TEST_F(AppearanceTest, stand_alone_models_and_held_items_are_made_where_asked) {
  eng::SceneObject& spot = world.CreateObject("Spot");
  // Turned as well as moved, so the checks can tell whether a new figure takes over the place, the
  // rotation or both.
  spot.GetTransform().SetPositionAndRotation({3, 0, 1}, eng::math::Euler(0, 45, 0));
  world.BeginCreation();
  auto& f = spot.AddComponent<PlayerFemale>();
  auto& m = spot.AddComponent<PlayerMale>();
  world.EndCreation();
  eng::SceneObject* girl = f.CreateObj();
  eng::SceneObject* boy = m.CreateObj();
  ASSERT_TRUE(girl && boy);
  EXPECT_EQ(girl->GetTransform().Position(), (eng::Vec3{3, 0, 1}));
  // The figure stands upright without a turn: the 45 degrees of the spot are not passed on.
  EXPECT_NEAR(eng::math::Angle(boy->GetTransform().Rotation(), eng::Quat{1, 0, 0, 0}), 0.0f, 1e-3f);
  EXPECT_NE(girl->GetComponent<PlayerPartsScript>(), nullptr);
  EXPECT_EQ(boy->GetComponent<PlayerPartsScript>()->GenderNo, 1);
  for (const PartTemplate* item : {&Appearance::SchoolBag(), &Appearance::Phone()}) {
    // Made without a parent, so the bag and the phone must bring their own meshes and not count on
    // a hand to draw them.
    eng::SceneObject& o = item->Instantiate(world, {0, 0, 0}, eng::Quat{1, 0, 0, 0});
    EXPECT_FALSE(o.GetComponentsInChildren<eng::MeshRenderer>(true).empty()) << item->name;
  }
}

}  // namespace
