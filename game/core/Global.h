// Small helpers shared by the whole game: angle wrapping, the numbered button sounds and the
// club-time switch.
#pragma once

namespace Common {

class Global {
 public:
  /// `angle` in degrees brought into [-180, 180] by whole turns: 540 gives 180, -190 gives 170.
  static float WrapAngle(float angle);
  /// Button sound `no` (0 select, 1 confirm/open/close, 2 save) through the object "BgmManager";
  /// nothing when that object or its manager is missing.
  static void PlaySe(int no);
  static void SetClubTime();
};

}  // namespace Common
