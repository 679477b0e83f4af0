// What an NPC perceives: the distance to the player, a line of sight to the player's head and a
// sweeping gaze that spots dead bodies. Each NPC behaviour owns one.
#pragma once

#include "engine/core/Reflect.h"

class HumanAI {
 public:
  static constexpr int kNoBody = 127;  ///< ShitaiNo when the seen object is not a body

  int ShitaiNo = kNoBody;                ///< roster number of the body last seen
  eng::Vec3 ShitaiPos{0, 0, 0};          ///< where it was seen
  float LookCount = 0;                   ///< gaze sweep timer, seconds
  bool bLookFlag = false;                ///< gaze sweep side
  float PlayerDistance = 0;              ///< distance to the player, from Cal
  eng::Ref<eng::SceneObject> ShitaiObj;  ///< the body last seen
  /// Bodies lying in the scene; sight tests for bodies are skipped while it is 0.
  static int DeadCount;

  /// Measures the distance from the player to `t` (when there is a player).
  void Cal(const eng::Transform& t);
  /// Does this NPC see the player: within `eye`, less than 45 degrees off the head's forward,
  /// and a ray against the player sight mask ends on the collider tagged "LookPlayer".
  bool IsLockPlayer(const eng::Transform* head, float eye);
  /// Does the sweeping gaze hit a body (a collider tagged "LookShitai") this frame.
  bool IsLockShitai(const eng::Transform* head, float eye);
  /// Remembers `obj` as the body seen; a non-body gets the number 127.
  void SetShitaiInfo(eng::SceneObject* obj);
  /// Whether the player is a threat to those who keep order: bloody, holding a weapon or the
  /// gun, or carrying a person. False without a player.
  static bool IsPlayerThreat();
  /// A person killed by a blow or a shot, whichever kind it is; true when it died now.
  static bool KillPerson(eng::SceneObject& person);
  /// Puts marker `no` of the scene's marker manager 0.5 above `head` (0 the exclamation mark).
  static void ShowMarker(int no, eng::SceneObject* head);

  static void ResetDeadCount() { DeadCount = 0; }
  static void AddDeadCount() { ++DeadCount; }
  static void SubDeadCount() {
    if (DeadCount > 0) --DeadCount;
  }
};
