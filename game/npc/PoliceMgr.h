// The police of the play scene: reports by number, the officers they send from the station and
// the 120-second alert with its music, which the roster, the schedule music and the shock music
// read.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/core/Reflect.h"

class PoliceMgr : public eng::Component {
  KW_COMPONENT(PoliceMgr, eng::Component)
 public:
  /// Report numbers: roster indices 0..106, the player's phone and a report without a roster entry.
  static constexpr int kReportNumbers = 128;
  static constexpr int kPhoneNo = 126;
  static constexpr int kNoRosterNo = 127;
  static constexpr float kAlertSeconds = 120;

  static int PoliceCount;                         ///< officers in the scene
  static std::array<bool, kReportNumbers> bFlag;  ///< an officer is out for this number
  float DiscoveryTime = 0;                        ///< seconds left of the police alert; 0 when none
  eng::Ref<eng::SceneObject> PositionObj;         ///< where officers are created (the station)
  std::vector<std::string> PoliceObjList;         ///< officer templates, used in turn
  int index = 0;                                  ///< last template used

  void OnStart() override;
  /// Counts the alert down with game time; with no officer left the alert ends at once. When it
  /// ends the period and its music come back (GameMgr.ChangeTime).
  void OnFrame() override;
  /// Reports a crime at `shitaiPos` under number `GirlNo`: an officer is sent from the station and
  /// the alert starts. False, changing nothing, while an officer is out for that number; false
  /// and logged for a number outside 0..127, with no officer templates or no station.
  bool OnPolice(const eng::Vec3& shitaiPos, int GirlNo);
  /// Starts or restarts the 120-second alert and its music.
  void OnDiscoveryPolice();
  /// True while the alert lasts.
  bool IsDiscovery() const { return DiscoveryTime > 0; }
  /// Whether an officer is out for report number `no`; false for a number outside 0..127.
  static bool IsAppear(int no);
  /// Marks number `no` as handled or free again; a number outside 0..127 is logged and ignored.
  static void SetAppearFlag(int no, bool flag);
  /// Adds an officer to PoliceCount (once per officer, when it is created).
  static void AddPolice() { ++PoliceCount; }
  /// Takes one off PoliceCount, never below 0.
  static void SubPolice() {
    if (PoliceCount > 0) --PoliceCount;
  }

 private:
  static bool InRange(int no) { return no >= 0 && no < kReportNumbers; }
};
