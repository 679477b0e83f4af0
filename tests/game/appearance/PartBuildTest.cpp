// Building part recipes: which shapes get objects of their own and which are drawn from their
// parent, and that every shape still reaches its material slot and its place.
#include <gtest/gtest.h>

#include "engine/anim/HumanoidRig.h"
#include "engine/anim/SpringBone.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "game/appearance/AppearanceLibrary.h"
#include "game/appearance/AppearanceShapes.h"
#include "game/appearance/FigureMesh.h"

namespace S = Appearance::Shapes;

namespace {

std::shared_ptr<const eng::Mesh> Ball() {
  return std::make_shared<const eng::Mesh>(S::Ellipsoid({0.05f, 0.05f, 0.05f}, 6, 4));
}

S::Node Shape(const char* name, int slot) {
  S::Node n;
  n.name = name;
  n.mesh = Ball();
  n.slot = slot;
  return n;
}

}  // namespace

TEST(PartBuildTest, shapes_at_their_parents_place_are_drawn_from_the_parent) {
  eng::Log::SetEcho(false);
  eng::World world;
  eng::SceneObject& root = world.CreateObject("Figure");
  eng::HumanoidRig::Build(root);
  S::Recipe r;
  r.slotColors = {eng::Color{1, 0, 0, 1}, eng::Color{0, 0, 1, 1}};
  S::Node onBone = Shape("On Hand", 0);
  onBone.bone = "RightHand";
  r.Add(onBone);
  S::Node offset = Shape("Off Hand", 1);
  offset.bone = "RightHand";
  offset.position = {0, -0.05f, 0};
  r.Add(offset);
  S::Node turned = Shape("Turned", 1);
  turned.euler = {0, 30, 0};
  r.Add(turned);
  const int holder = r.Add(Shape("Holder", 0));  // a shape something hangs from
  S::Node below = Shape("Below", 0);
  below.parent = holder;
  r.Add(below);
  S::Node spring = Shape("Spring", 0);
  spring.spring = true;
  r.Add(spring);
  const std::size_t before = world.ObjectCount();
  S::Build(root, r);

  struct Case {
    const char* name;
    bool ownObject;
  };
  const Case cases[] = {{"On Hand", false}, {"Off Hand", true}, {"Turned", true},
                        {"Holder", true},   {"Below", false},   {"Spring", true}};
  std::size_t own = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(root.GetTransform().FindDeep(c.name, true) != nullptr, c.ownObject);
    own += c.ownObject;
  }
  EXPECT_EQ(world.ObjectCount() - before, own);

  // The hand draws its shape itself; the one below the holder is drawn by the holder.
  eng::SceneObject& hand = root.GetTransform().FindDeep("RightHand", true)->GetObject();
  ASSERT_EQ(hand.GetComponents<eng::MeshRenderer>().size(), 1u);
  EXPECT_EQ(root.GetTransform().FindDeep("Holder", true)->GetObject().GetComponents<eng::MeshRenderer>().size(), 2u);
  EXPECT_NE(root.GetTransform().FindDeep("Spring", true)->GetObject().GetComponent<eng::SpringBone>(), nullptr);

  // Every shape is in its slot and takes the slot's colour.
  FigureMesh* fm = root.GetComponent<FigureMesh>();
  ASSERT_NE(fm, nullptr);
  EXPECT_EQ(fm->SlotRenderers(0).size(), 4u);
  EXPECT_EQ(fm->SlotRenderers(1).size(), 2u);
  EXPECT_TRUE(fm->SlotRenderers(2).empty());
  fm->SetColor(0, eng::Color{0, 1, 0, 1});
  EXPECT_EQ(hand.GetComponent<eng::MeshRenderer>()->material.color.g, 1.0f);
}

TEST(PartBuildTest, a_dressed_npc_figure_has_no_object_for_shapes_worn_on_its_bones) {
  eng::Log::SetEcho(false);
  eng::World world;
  const auto& girls = Appearance::NpcModels(Appearance::Wearer::Girl);
  ASSERT_FALSE(girls.empty());
  eng::SceneObject& m = girls[0].Instantiate(world, {0, 0, 0}, eng::Quat{1, 0, 0, 0});
  FigureMesh* body = Appearance::BodyMesh(m);
  ASSERT_NE(body, nullptr);
  // The head's face is drawn from the head bone, its texture slot intact.
  const auto face = body->SlotRenderers(Appearance::kFaceSlot);
  ASSERT_EQ(face.size(), 1u);
  EXPECT_EQ(face.front()->GetObject().Name(), "Head");
  // Each body renderer sits on a rig bone.
  for (eng::MeshRenderer* r : body->Renderers()) {
    bool isBone = false;
    for (const eng::RigBoneDef& b : eng::HumanoidRig::Bones()) isBone = isBone || b.name == r->GetObject().Name();
    EXPECT_TRUE(isBone) << r->GetObject().Name();
  }
}
