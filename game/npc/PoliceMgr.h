// The police of the play scene. So far the alert timer that the roster, the schedule music and
// the shock music read, and the alert's music; reports and officers arrive with the police response.
#pragma once

#include "engine/core/Reflect.h"

class PoliceMgr : public eng::Component {
  KW_COMPONENT(PoliceMgr, eng::Component)
 public:
  float DiscoveryTime = 0;  ///< seconds left of the police alert; 0 when none

  void OnStart() override { DiscoveryTime = 0; }
  /// Counts the alert down with game time.
  void OnFrame() override;
  /// True while the alert lasts.
  bool IsDiscovery() const { return DiscoveryTime > 0; }
  /// Starts or restarts the 120-second alert and its music.
  void OnDiscoveryPolice();
};
