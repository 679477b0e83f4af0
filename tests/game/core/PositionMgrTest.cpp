// Waypoint lookups: clamped lists log "index error" past the end, wrapped lists go round.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/core/PositionMgr.h"
#include "game/core/StudentChair.h"

namespace {
// Exercises marker lookups on a PositionMgr that lives in a real World, and the bag flag of a
// StudentChair. SetUp empties the shared log and creates the manager; a test then fills the
// manager's lists with Markers, calls a lookup, and compares the returned object's name and the
// number of "index error" lines. The log is static state, so a test clears it again before a step
// whose count matters. The world owns the markers and the lists merely refer to them, so a marker
// can vanish while its list entry remains.
struct Waypoints : ::testing::Test {
  eng::World world;
  PositionMgr* pm = nullptr;
  void SetUp() override {
    eng::Log::SetEcho(false);
    eng::Log::Clear();
    pm = &world.CreateObject(PositionMgr::kObjectName).AddComponent<PositionMgr>();
  }
  /// `n` markers named prefix0 .. prefix(n-1).
  PositionMgr::MarkerList Markers(const std::string& prefix, int n) {
    PositionMgr::MarkerList list;
    // The world keeps ownership of the created object; the list element is built from its address.
    // With `n` at 0 the list comes out empty.
    for (int i = 0; i < n; ++i) list.emplace_back(&world.CreateObject(prefix + std::to_string(i)));
    return list;
  }
  // Turning null into a text lets a lookup that found nothing show up as a readable mismatch
  // rather than a crash.
  static std::string NameOf(const eng::SceneObject* o) { return o ? o->Name() : "(nothing)"; }
};
}  // namespace

TEST_F(Waypoints, clamped_lookups_fall_back_to_the_last_marker_and_log_index_error) {
  // Thirty seats make 0 to 29 the valid range, so 29 and 30 sit on either side of the limit.
  pm->SeatObjList = Markers("seat", 30);
  struct Case {
    int no;
    const char* marker;
    bool logged;
  } cases[] = {
      {0, "seat0", false}, {29, "seat29", false}, {30, "seat29", true}, {31, "seat29", true}, {1000, "seat29", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.no);
    // Without clearing here, case 31 would count the line left by case 30 as well and see 2.
    eng::Log::Clear();
    EXPECT_EQ(NameOf(pm->GetSeatObj(c.no)), c.marker);
    EXPECT_EQ(eng::Log::Count("index error"), c.logged ? 1u : 0u);
  }
}

TEST_F(Waypoints, every_clamped_lookup_uses_its_own_list) {
  using Lookup = eng::SceneObject* (PositionMgr::*)(int) const;
  struct Case {
    // A pointer to member names a list without binding it to a manager; `pm->*c.list` picks the
    // actual list later.
    PositionMgr::MarkerList PositionMgr::*list;
    Lookup lookup;
    const char* name;
  } cases[] = {
      {&PositionMgr::SeatObjList, &PositionMgr::GetSeatObj, "seat"},
      {&PositionMgr::EatObjList, &PositionMgr::GetEatObj, "eat"},
      {&PositionMgr::SenseiPositionObjList, &PositionMgr::GetSenseiObj, "sensei"},
      {&PositionMgr::SenseiChairList, &PositionMgr::GetSenseiStaffRoomObj, "staffroom"},
      {&PositionMgr::SenseiEatObjList, &PositionMgr::GetSenseiEatObj, "senseieat"},
      {&PositionMgr::SwimClubPositionList, &PositionMgr::ClubSwimObj, "swim"},
      {&PositionMgr::SoccerClubPositionList, &PositionMgr::ClubSoccerObj, "soccer"},
      {&PositionMgr::VolleyClubPositionList, &PositionMgr::ClubVolleyObj, "volley"},
      {&PositionMgr::ComputerClubPositionList, &PositionMgr::ClubComputerObj, "computer"},
      {&PositionMgr::BasketClubPositionList, &PositionMgr::ClubBasketObj, "basket"},
      {&PositionMgr::TennisClubPositionList, &PositionMgr::ClubTennisObj, "tennis"},
      {&PositionMgr::MusicClubPositionList, &PositionMgr::ClubMusicObj, "music"},
      {&PositionMgr::LibraryClubPositionList, &PositionMgr::ClubLibraryObj, "library"},
      {&PositionMgr::SienceClubPositionList, &PositionMgr::ClubSienceObj, "sience"},
      {&PositionMgr::KendoClubPositionList, &PositionMgr::ClubKendoObj, "kendo"},
      {&PositionMgr::ArtClubPositionList, &PositionMgr::ClubArtObj, "art"},
      {&PositionMgr::GardenClubPositionList, &PositionMgr::ClubGardenObj, "garden"},
      {&PositionMgr::WarpPosObjList, &PositionMgr::WarpObj, "warp"},
  };
  // The lists are filled before the first lookup, under different prefixes, so a lookup that reads
  // a neighbour's list returns a wrong name instead of nothing.
  for (const Case& c : cases) pm->*c.list = Markers(c.name, 3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    eng::Log::Clear();
    EXPECT_EQ(NameOf((pm->*c.lookup)(1)), std::string(c.name) + "1");
    EXPECT_EQ(NameOf((pm->*c.lookup)(5)), std::string(c.name) + "2");
    // Index 1 is inside the three markers and 5 is past them, so a count of exactly one also shows
    // that the valid lookup stayed silent.
    EXPECT_EQ(eng::Log::Count("index error"), 1u);
  }
  // Club numbers select the same lists in club order.
  for (int club = 0; club < 12; ++club) {
    SCOPED_TRACE(club);
    // The club rows start at table index 5, after the five seat and teacher rows: club 3 compares
    // with cases[8], giving "computer2". Reordering the table breaks this mapping.
    EXPECT_EQ(NameOf(pm->GetClubObj(club, 2)), std::string(cases[5 + club].name) + "2");
  }
  // Club numbers run from 0 to 11. Unlike a marker index, one just outside that range is not
  // clamped to a neighbouring club.
  EXPECT_EQ(pm->GetClubObj(12, 0), nullptr);
  EXPECT_EQ(pm->GetClubObj(-1, 0), nullptr);
}

TEST_F(Waypoints, entrances_and_morning_places_wrap) {
  pm->AppearObjList = Markers("door", 4);
  pm->MorningPosClass3List = Markers("c3_", 5);
  pm->MorningPosClass6List = Markers("c6_", 2);
  // The index is taken modulo the list length: 6 mod 4 is 2, and 104 mod 4 below is 0.
  EXPECT_EQ(NameOf(pm->AppearObj(6)), "door2");
  EXPECT_EQ(NameOf(pm->AppearObj(3)), "door3");
  EXPECT_EQ(NameOf(pm->AppearObj(104)), "door0");
  // The first argument is a class counted from zero, the second a place that wraps: 7 mod 5 is 2.
  EXPECT_EQ(NameOf(pm->MorningPosObj(2, 7)), "c3_2") << "class 2 uses the third list";
  EXPECT_EQ(NameOf(pm->MorningPosObj(5, 5)), "c6_1");
  EXPECT_FALSE(eng::Log::Contains("index error")) << "wrapping is not an error";
  EXPECT_EQ(pm->MorningPosObj(6, 0), nullptr);
  EXPECT_EQ(pm->MorningPosObj(-1, 0), nullptr);
}

TEST_F(Waypoints, empty_lists_negative_indices_and_removed_markers_give_nothing) {
  EXPECT_EQ(pm->GetSeatObj(0), nullptr);
  EXPECT_EQ(pm->AppearObj(0), nullptr);
  EXPECT_EQ(pm->MorningPosObj(0, 0), nullptr);
  // One line for each of the three calls on an empty list, wrapped lookups included.
  EXPECT_EQ(eng::Log::Count("index error"), 3u);
  pm->SeatObjList = Markers("seat", 2);
  eng::Log::Clear();
  // A negative index is not clamped up to seat0, although the list now has markers.
  EXPECT_EQ(pm->GetSeatObj(-1), nullptr);
  EXPECT_EQ(pm->AppearObj(-3), nullptr);
  EXPECT_EQ(eng::Log::Count("index error"), 2u);
  world.Destroy(pm->SeatObjList[1].Get());
  // The step lets the requested destruction take effect. The entry stays in the list, so index 1
  // must give nothing rather than fall back to seat0.
  world.Step(0.01);
  EXPECT_EQ(pm->GetSeatObj(1), nullptr) << "a destroyed marker is never handed out";
}

TEST_F(Waypoints, lookups_by_message_apply_the_same_rules) {
  pm->SeatObjList = Markers("seat", 2);
  // A message hands back no result here, so the log line is what shows that 5 was checked against
  // the two seats.
  pm->GetObject().SendMessage("GetSeatObj", 5);
  EXPECT_EQ(eng::Log::Count("index error"), 1u);
  eng::Log::Clear();
  // An argument of the wrong kind must end as a single logged error, not as a crash.
  pm->GetObject().SendMessage("MorningPosObj", "not a pair");
  ASSERT_EQ(eng::Log::Lines().size(), 1u);
  EXPECT_EQ(eng::Log::Lines()[0].level, eng::LogLevel::Error);
  EXPECT_EQ(PositionMgr::Find(), pm);
}

TEST(StudentChair, the_bag_shows_and_hides_with_its_flag) {
  eng::World world;
  auto& seat = world.CreateObject("seat");
  auto& bag = world.CreateObject("bag", &seat);
  // The bag is hidden first so that its state agrees with the flag, which starts out false.
  bag.SetActive(false);
  auto& chair = seat.AddComponent<StudentChair>();
  chair.BagObj = &bag;
  EXPECT_FALSE(chair.IsBagDisp());
  chair.OnBagDisp();
  EXPECT_TRUE(chair.IsBagDisp());
  EXPECT_TRUE(bag.ActiveSelf());
  chair.OffBagDisp();
  EXPECT_FALSE(chair.IsBagDisp());
  EXPECT_FALSE(bag.ActiveSelf());
  // Emptying the reference leaves the flag as the chair's only state.
  chair.BagObj.Reset();
  chair.OnBagDisp();  // a seat without a bag still keeps its flag
  EXPECT_TRUE(chair.IsBagDisp());
}
