// The generated school map as the walkers need it: every place of the day reachable on foot, and
// each student's way home short.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/data/SceneFiles.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavSystem.h"
#include "game/core/PositionMgr.h"
#include "game/core/StudentData.h"
#include "game/core/VariableMgr.h"

namespace {

struct SchoolMapTest : ::testing::Test {
  void SetUp() override {
    eng::Log::SetEcho(false);
    eng::SceneFiles::Install(world);
    std::string err;
    ASSERT_TRUE(world.LoadScene("world", &err)) << err;
    world.Step(1.0 / 60);
    pos = VariableMgr::posmgr.Get();
    ASSERT_NE(pos, nullptr);
    mesh = eng::NavSystem::Of(world).Mesh();
    ASSERT_NE(mesh, nullptr);
  }
  /// The walk between two markers; fails the test when it cannot be walked whole.
  float Walk(eng::SceneObject* from, eng::SceneObject* to) {
    EXPECT_TRUE(from && to);
    if (!from || !to) return 0;
    eng::NavPath p = mesh->CalculatePath(from->GetTransform().Position(), to->GetTransform().Position());
    EXPECT_TRUE(p.status == eng::NavStatus::Ok)
        << from->Path() << " to " << to->Path() << ": " << eng::NavStatusText(p.status);
    return p.Length();
  }
  eng::World world;
  PositionMgr* pos = nullptr;
  eng::NavMesh* mesh = nullptr;
};

TEST_F(SchoolMapTest, the_upper_floor_is_reached_from_the_ground_by_the_stair_ramp) {
  eng::SceneObject* seat = pos->GetSeatObj(0);
  // The clubs upstairs, the staff room and back down to the yard.
  Walk(seat, pos->GetClubObj(3, 0));  // computer room
  Walk(seat, pos->GetClubObj(6, 0));  // music room
  Walk(pos->GetSenseiStaffRoomObj(0), pos->GetSenseiObj(0));
  Walk(pos->GetSenseiStaffRoomObj(10), pos->AppearObj(106));
}

TEST_F(SchoolMapTest, every_student_has_its_own_entrance_a_few_steps_from_its_seat) {
  for (int i = 0; i < VariableMgr::kStudentSlots; ++i) {
    const auto& r = VariableMgr::StudentDataList[static_cast<std::size_t>(i)];
    if (!r || (r->GenderNo != 0 && r->GenderNo != 1)) continue;
    eng::SceneObject* home = pos->AppearObj(i);
    for (int j = 0; j < i; ++j) {
      if (VariableMgr::StudentDataList[static_cast<std::size_t>(j)]) {
        EXPECT_NE(home, pos->AppearObj(j)) << "students " << j << " and " << i << " share an entrance";
      }
    }
    // A locker outside the classroom: the walk home after fetching the bag stays short.
    EXPECT_LT(Walk(pos->GetSeatObj(r->StudentNo), home), 24.0f) << "student " << i;
  }
}

}  // namespace
