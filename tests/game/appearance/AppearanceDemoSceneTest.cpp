// The appearance demo scene: every figure of the file is dressed as its numbers say.
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/SceneFiles.h"
#include "game/appearance/AppearanceDemoFigure.h"
#include "game/appearance/AppearanceLibrary.h"
#include "game/appearance/FigureMesh.h"
#include "game/appearance/PlayerBoneHead.h"
#include "game/appearance/PlayerModel.h"
#include "game/save/SaveData.h"

namespace {

// Loads the demo scene, steps ten frames so the figures can dress, then compares each figure's
// numbers with its PlayerBoneHead parts, its Animator state and, for players, the face texture on
// the body mesh. Save data is reset before and after because it is static and outlives the test.
TEST(AppearanceDemoScene, every_figure_wears_its_costume_hair_accessories_and_face) {
  eng::Log::SetEcho(false);
  SaveData::ResetToDefaults();
  eng::World world;
  eng::SceneFiles::Install(world);
  std::string err;
  ASSERT_TRUE(world.LoadScene("appearance_demo", &err)) << err;
  for (int i = 0; i < 10; ++i) world.Step(1.0 / 60);
  const auto figures = world.FindComponents<AppearanceDemoFigure>();
  ASSERT_GE(figures.size(), 10u);
  for (const AppearanceDemoFigure* f : figures) {
    const std::string who = f->GetObject().Name();
    const PlayerBoneHead* parts = f->GetObject().GetComponentInChildren<PlayerBoneHead>();
    ASSERT_NE(parts, nullptr) << who;
    // Hair numbers wrap round the list: were there 24 styles, hair 25 would be expected as 25 % 24
    // = 1. The colour is compared unwrapped.
    EXPECT_EQ(parts->HairNo, f->hair % parts->GetHairLength()) << who;
    EXPECT_EQ(parts->ColorNo, f->hairColor) << who;
    // The comparison works both ways: a None number must leave no object, and a real number must
    // have made one.
    EXPECT_EQ(static_cast<bool>(parts->MeganeObj), !PlayerBoneHead::IsNone(f->megane)) << who;
    EXPECT_EQ(static_cast<bool>(parts->HatObj), !PlayerBoneHead::IsNone(f->hat)) << who;
    EXPECT_EQ(static_cast<bool>(parts->BodyObj), !PlayerBoneHead::IsNone(f->body)) << who;
    eng::Animator* anim = f->GetObject().GetComponentInChildren<eng::Animator>();
    ASSERT_NE(anim, nullptr) << who;
    if (!f->state.empty()) {
      EXPECT_TRUE(anim->GetCurrentStateInfo(0).IsName(f->state)) << who << " plays " << f->state;
    }
    // The face check needs a PlayerModel, which is expected only on figures whose wearer is
    // "player".
    if (f->wearer != "player") continue;
    const PlayerModel* pm = f->GetObject().GetComponent<PlayerModel>();
    ASSERT_TRUE(pm && pm->model) << who;
    FigureMesh* mesh = Appearance::BodyMesh(*pm->model);
    ASSERT_NE(mesh, nullptr) << who;
    EXPECT_EQ(mesh->GetTexture(Appearance::kFaceSlot), Appearance::FaceTextures()[static_cast<std::size_t>(f->face)])
        << who;
  }
  SaveData::ResetToDefaults();
}

}  // namespace
