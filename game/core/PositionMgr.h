// The scene's catalogue of places NPCs walk to: ordered lists of marker objects, one marker per
// index.
#pragma once

#include <vector>

#include "engine/core/Reflect.h"

class PositionMgr : public eng::Component {
  KW_COMPONENT(PositionMgr, eng::Component)
 public:
  using MarkerList = std::vector<eng::Ref<eng::SceneObject>>;
  static constexpr const char* kObjectName = "PositionMgr";

  MarkerList SeatObjList;  ///< seats by StudentNo; each carries a StudentChair
  MarkerList EatObjList;   ///< students' lunch spots by StudentNo
  MarkerList MorningPosClass1List, MorningPosClass2List, MorningPosClass3List, MorningPosClass4List,
      MorningPosClass5List, MorningPosClass6List;
  MarkerList SenseiPositionObjList;  ///< teachers in front of their classes
  MarkerList SenseiChairList;        ///< teachers' staff-room chairs
  MarkerList SenseiEatObjList;
  MarkerList SwimClubPositionList, SoccerClubPositionList, VolleyClubPositionList, ComputerClubPositionList,
      BasketClubPositionList, TennisClubPositionList, MusicClubPositionList, LibraryClubPositionList,
      SienceClubPositionList, KendoClubPositionList, ArtClubPositionList, GardenClubPositionList;
  MarkerList AppearObjList;   ///< entrances, by roster index wrapped
  MarkerList WarpPosObjList;  ///< the player's warp destinations
  /// The police station: officers walk back to it and are removed there.
  eng::Ref<eng::SceneObject> PoliceObj;

  // Clamped lookups: an index past the end logs "index error" and gives the last marker. A negative
  // index or an empty list logs "index error" and gives nothing (null).
  eng::SceneObject* GetSeatObj(int no) const { return Clamp(SeatObjList, no); }
  eng::SceneObject* GetEatObj(int no) const { return Clamp(EatObjList, no); }
  eng::SceneObject* GetSenseiObj(int no) const { return Clamp(SenseiPositionObjList, no); }
  eng::SceneObject* GetSenseiStaffRoomObj(int no) const { return Clamp(SenseiChairList, no); }
  eng::SceneObject* GetSenseiEatObj(int no) const { return Clamp(SenseiEatObjList, no); }
  eng::SceneObject* ClubSwimObj(int no) const { return Clamp(SwimClubPositionList, no); }
  eng::SceneObject* ClubSoccerObj(int no) const { return Clamp(SoccerClubPositionList, no); }
  eng::SceneObject* ClubVolleyObj(int no) const { return Clamp(VolleyClubPositionList, no); }
  eng::SceneObject* ClubComputerObj(int no) const { return Clamp(ComputerClubPositionList, no); }
  eng::SceneObject* ClubBasketObj(int no) const { return Clamp(BasketClubPositionList, no); }
  eng::SceneObject* ClubTennisObj(int no) const { return Clamp(TennisClubPositionList, no); }
  eng::SceneObject* ClubMusicObj(int no) const { return Clamp(MusicClubPositionList, no); }
  eng::SceneObject* ClubLibraryObj(int no) const { return Clamp(LibraryClubPositionList, no); }
  eng::SceneObject* ClubSienceObj(int no) const { return Clamp(SienceClubPositionList, no); }
  eng::SceneObject* ClubKendoObj(int no) const { return Clamp(KendoClubPositionList, no); }
  eng::SceneObject* ClubArtObj(int no) const { return Clamp(ArtClubPositionList, no); }
  eng::SceneObject* ClubGardenObj(int no) const { return Clamp(GardenClubPositionList, no); }
  eng::SceneObject* WarpObj(int no) const { return Clamp(WarpPosObjList, no); }

  /// The place `index` of club `clubNo` (0 swimming .. 11 garden, clamped as above); null for any
  /// other club number.
  eng::SceneObject* GetClubObj(int clubNo, int index) const;
  /// The morning place of class `ClassNo` (0..5), `index` wrapped; null for any other class.
  eng::SceneObject* MorningPosObj(int ClassNo, int index) const;
  /// The entrance for roster index `index`, wrapped.
  eng::SceneObject* AppearObj(int index) const { return Wrap(AppearObjList, index); }

  /// Null when the scene has none.
  static PositionMgr* Find();

 private:
  static eng::SceneObject* Clamp(const MarkerList& list, int no);
  static eng::SceneObject* Wrap(const MarkerList& list, int index);
};
