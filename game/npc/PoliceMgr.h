// The police of the play scene. So far the alert timer that the roster, the schedule music and
// the shock music read, the alert's music, and the reports with their numbers (logged); the
// officers a report sends arrive with the police response.
#pragma once

#include <array>

#include "engine/core/Reflect.h"

class PoliceMgr : public eng::Component {
  KW_COMPONENT(PoliceMgr, eng::Component)
 public:
  float DiscoveryTime = 0;  ///< seconds left of the police alert; 0 when none

  static constexpr int kReportNumbers = 128;
  /// A report under this number is being handled (roster index, 126 the player's phone, 127 none).
  static std::array<bool, kReportNumbers> bFlag;

  void OnStart() override;
  /// Counts the alert down with game time.
  void OnFrame() override;
  /// True while the alert lasts.
  bool IsDiscovery() const { return DiscoveryTime > 0; }
  /// Starts or restarts the 120-second alert and its music.
  void OnDiscoveryPolice();
  /// Reports a crime at `shitaiPos` under number `GirlNo`; false (nothing changes) while that
  /// number is being handled or when it is not a report number.
  bool OnPolice(const eng::Vec3& shitaiPos, int GirlNo);
  /// Whether a report under `no` is being handled.
  bool IsAppear(int no) const;
  void SetAppearFlag(int no, bool flag);
};
