// Marker lookups with their clamp and wrap rules.
#include "game/core/PositionMgr.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

// Turns an index into a marker object under one of two rules: Clamp falls back to the last entry,
// Wrap starts again from the first. The public lookups choose a list and pass it to one of these,
// and the lists themselves are filled through the registration at the end. Both rules give null
// for a negative index or an empty list, and a list entry may itself resolve to null, so callers
// have to test the result.
eng::SceneObject* PositionMgr::Clamp(const MarkerList& list, int no) {
  if (no < 0 || list.empty()) {
    eng::Log::Info("index error");
    return nullptr;
  }
  if (no > static_cast<int>(list.size()) - 1) {
    eng::Log::Info("index error");
    return list.back().Get();
  }
  return list[static_cast<std::size_t>(no)].Get();
}

// More people than places is normal here, so going past the end is not logged: with 4 markers,
// index 9 gives 9 % 4 = 1. The empty test also keeps the remainder from dividing by zero.
eng::SceneObject* PositionMgr::Wrap(const MarkerList& list, int index) {
  if (index < 0 || list.empty()) {
    eng::Log::Info("index error");
    return nullptr;
  }
  return list[static_cast<std::size_t>(index) % list.size()].Get();
}

// The case numbers must stay in step with the ClubNo values of the roster records. An unknown club
// gives null without a log line, unlike a bad index inside a known club.
eng::SceneObject* PositionMgr::GetClubObj(int clubNo, int index) const {
  switch (clubNo) {
    case 0:
      return ClubSwimObj(index);
    case 1:
      return ClubSoccerObj(index);
    case 2:
      return ClubVolleyObj(index);
    case 3:
      return ClubComputerObj(index);
    case 4:
      return ClubBasketObj(index);
    case 5:
      return ClubTennisObj(index);
    case 6:
      return ClubMusicObj(index);
    case 7:
      return ClubLibraryObj(index);
    case 8:
      return ClubSienceObj(index);
    case 9:
      return ClubKendoObj(index);
    case 10:
      return ClubArtObj(index);
    case 11:
      return ClubGardenObj(index);
    default:
      return nullptr;
  }
}

// The class number counts from 0 while the list names count from 1, so ClassNo 2 reads
// MorningPosClass3List. The range test has to come before the array is indexed.
eng::SceneObject* PositionMgr::MorningPosObj(int ClassNo, int index) const {
  const MarkerList* lists[] = {&MorningPosClass1List, &MorningPosClass2List, &MorningPosClass3List,
                               &MorningPosClass4List, &MorningPosClass5List, &MorningPosClass6List};
  if (ClassNo < 0 || ClassNo > 5) return nullptr;
  return Wrap(*lists[ClassNo], index);
}

// The object with the expected name is preferred; if it is absent or lacks the component, a search
// of the whole world follows.
PositionMgr* PositionMgr::Find() {
  eng::World* world = eng::World::CurrentOrNull();
  if (!world) return nullptr;
  if (eng::SceneObject* o = world->Find(kObjectName)) {
    if (auto* p = o->GetComponent<PositionMgr>()) return p;
  }
  return world->FindComponent<PositionMgr>();
}

namespace {
// Messages by name (the automation's `call`) take one argument; the two-index lookup takes
// [ClassNo, index].
std::string CallMorningPos(PositionMgr& p, const eng::Json& arg) {
  int classNo = 0, index = 0;
  if (!arg.is_array() || arg.size() != 2) return "expected [ClassNo, index]";
  // An empty string from Set means success; any other text is returned with the name of the
  // argument that failed.
  if (std::string err = eng::FieldTraits<int>::Set(classNo, arg[0], nullptr); !err.empty()) return "ClassNo: " + err;
  if (std::string err = eng::FieldTraits<int>::Set(index, arg[1], nullptr); !err.empty()) return "index: " + err;
  // The marker is dropped: the empty result says only that both arguments were read, even when the
  // lookup gave null.
  p.MorningPosObj(classNo, index);
  return {};
}
}  // namespace

KW_REGISTER_COMPONENT(PositionMgr, "PositionMgr") {
  t.Field("SeatObjList", &PositionMgr::SeatObjList);
  t.Field("EatObjList", &PositionMgr::EatObjList);
  t.Field("MorningPosClass1List", &PositionMgr::MorningPosClass1List);
  t.Field("MorningPosClass2List", &PositionMgr::MorningPosClass2List);
  t.Field("MorningPosClass3List", &PositionMgr::MorningPosClass3List);
  t.Field("MorningPosClass4List", &PositionMgr::MorningPosClass4List);
  t.Field("MorningPosClass5List", &PositionMgr::MorningPosClass5List);
  t.Field("MorningPosClass6List", &PositionMgr::MorningPosClass6List);
  t.Field("SenseiPositionObjList", &PositionMgr::SenseiPositionObjList);
  t.Field("SenseiChairList", &PositionMgr::SenseiChairList);
  t.Field("SenseiEatObjList", &PositionMgr::SenseiEatObjList);
  t.Field("SwimClubPositionList", &PositionMgr::SwimClubPositionList);
  t.Field("SoccerClubPositionList", &PositionMgr::SoccerClubPositionList);
  t.Field("VolleyClubPositionList", &PositionMgr::VolleyClubPositionList);
  t.Field("ComputerClubPositionList", &PositionMgr::ComputerClubPositionList);
  t.Field("BasketClubPositionList", &PositionMgr::BasketClubPositionList);
  t.Field("TennisClubPositionList", &PositionMgr::TennisClubPositionList);
  t.Field("MusicClubPositionList", &PositionMgr::MusicClubPositionList);
  t.Field("LibraryClubPositionList", &PositionMgr::LibraryClubPositionList);
  t.Field("SienceClubPositionList", &PositionMgr::SienceClubPositionList);
  t.Field("KendoClubPositionList", &PositionMgr::KendoClubPositionList);
  t.Field("ArtClubPositionList", &PositionMgr::ArtClubPositionList);
  t.Field("GardenClubPositionList", &PositionMgr::GardenClubPositionList);
  t.Field("AppearObjList", &PositionMgr::AppearObjList);
  t.Field("WarpPosObjList", &PositionMgr::WarpPosObjList);
  t.Field("PoliceObj", &PositionMgr::PoliceObj);
  // Lookups with one index are registered directly. The club lookups have no operation, so they
  // are reachable only from code.
  t.Operation("GetSeatObj", &PositionMgr::GetSeatObj);
  t.Operation("GetEatObj", &PositionMgr::GetEatObj);
  t.Operation("GetSenseiObj", &PositionMgr::GetSenseiObj);
  t.Operation("GetSenseiStaffRoomObj", &PositionMgr::GetSenseiStaffRoomObj);
  t.Operation("GetSenseiEatObj", &PositionMgr::GetSenseiEatObj);
  t.Operation("WarpObj", &PositionMgr::WarpObj);
  t.Operation("AppearObj", &PositionMgr::AppearObj);
  t.Operation("MorningPosObj", &CallMorningPos);
}
