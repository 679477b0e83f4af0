// The generated "world" scene: every roster NPC is built as a dressed figure.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/SceneFiles.h"
#include "game/appearance/FigureMesh.h"
#include "game/appearance/NpcFaceTexChange.h"
#include "game/appearance/NpcModel.h"
#include "game/appearance/NpcPartsScript.h"
#include "game/appearance/PlayerBoneHead.h"
#include "game/core/StudentChair.h"
#include "game/core/StudentData.h"
#include "game/core/VariableMgr.h"
#include "game/npc/GirlAI.h"
#include "game/npc/SenseiAI.h"
#include "game/npc/StudentWeapon.h"

namespace {

// Loads the scene, lets it run, and passes every student and teacher through one shared check
// against their roster records. The final count makes sure that the loops did not simply find
// nobody.
TEST(WorldFigures, every_student_and_teacher_of_the_world_is_a_dressed_figure) {
  eng::Log::SetEcho(false);
  eng::World world;
  eng::SceneFiles::Install(world);
  std::string err;
  ASSERT_TRUE(world.LoadScene("world", &err)) << err;
  // Six seconds, 360 steps, give students time to reach a chair, so both states of the bag below
  // can occur.
  for (int i = 0; i < 6 * 60; ++i) world.Step(1.0 / 60);
  int figures = 0;
  // Takes the base Component so that girls and teachers can share it. A failed ASSERT leaves only
  // this lambda, so the loop goes on to the next figure and the failed one is not counted.
  auto check = [&](eng::Component& npc, NpcModel* m, int index) {
    ASSERT_TRUE(m && m->model) << index;
    eng::SceneObject& model = *m->model;
    EXPECT_EQ(model.GetTransform().Parent(), &npc.GetTransform()) << index;
    ASSERT_NE(model.GetComponentInChildren<FigureMesh>(), nullptr) << index;
    NpcPartsScript* parts = model.GetComponent<NpcPartsScript>();
    ASSERT_TRUE(parts && parts->m_Parts) << index;
    EXPECT_TRUE(parts->m_Parts->HairObj) << index;
    const Student::StudentData& r = *VariableMgr::StudentDataList[static_cast<std::size_t>(index)];
    EXPECT_EQ(parts->hairno, r.HairNo) << index;
    // Number 0 means no glasses: the object must exist for any other number and must be missing
    // for 0.
    EXPECT_EQ(parts->meganeno != 0, static_cast<bool>(parts->m_Parts->MeganeObj)) << index;
    NpcFaceTexChange* face = model.GetComponentInChildren<NpcFaceTexChange>();
    ASSERT_TRUE(face && face->mesh) << index;
    EXPECT_TRUE(face->mesh->GetTexture(face->matno)) << index;
    ++figures;
  };
  for (GirlAI* g : world.FindComponents<GirlAI>()) {
    check(*g, g->m_NpcModel.Get(), g->m_Index);
    // The bag is seen on the shoulder, or it lies on the chair of a student who sat down.
    ASSERT_TRUE(g->m_Weapon) << g->m_Index;
    if (g->GetWeaponNo() == StudentWeapon::kBag) {
      EXPECT_TRUE(g->m_Weapon->WeaponObj) << g->m_Index;
    } else {
      // A student without the bag must hold nothing at all, and her chair's Flag must be set.
      // Empty hands without a chair are an error.
      EXPECT_EQ(g->GetWeaponNo(), 0) << g->m_Index;
      EXPECT_FALSE(g->m_Weapon->WeaponObj) << g->m_Index;
      EXPECT_TRUE(g->MyChair && g->MyChair->Flag) << g->m_Index;
    }
  }
  for (SenseiAI* t : world.FindComponents<SenseiAI>()) check(*t, t->m_NpcModel.Get(), t->m_Index);
  // Students and teachers together; a figure that stopped at an ASSERT in the check is missing
  // from this number.
  EXPECT_EQ(figures, 107);
  for (const auto& l : eng::Log::Lines()) EXPECT_NE(l.level, eng::LogLevel::Error) << l.text;
}

}  // namespace
