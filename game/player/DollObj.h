// The root of a dead body: the dead person's number, the drag timer, the wake and freeze of its
// limbs, blows that push it and its disposal.
#pragma once

#include "engine/core/Reflect.h"

class DollObj : public eng::Component {
  KW_COMPONENT(DollObj, eng::Component)
 public:
  /// The number for a body without a roster entry (officers, zombies, passers-by).
  static constexpr int kNoRosterNo = 127;

  int GenderNo = 0;        ///< gender of the body template
  int No = kNoRosterNo;    ///< the dead person's number, 0..127
  float count = 0;         ///< reset when picked
  float DragCount = 1;     ///< seconds since the player last held the body
  bool bDisposed = false;  ///< disposed of: a second disposal in the same frame does nothing

  /// The body counts itself among the bodies the NPCs look for while it exists.
  void OnCreate() override;
  void OnDestroy() override;
  void OnFrame() override;

  int GetNo() const { return No; }
  /// Numbers the body (0..127 as given, anything else 127) and dresses its model with the dead
  /// person's glasses, hat, body accessory, hair, hair colour and face.
  void SetDollNo(int n, int meganeno, int hatno, int bodyno, int hairno, int haircolor, int faceno);
  /// Disposal: marks the number erased in the save record, logs "Erasure=<No>" and destroys the
  /// body; nothing the second time.
  void KillObj();
  /// Adds `velocity` to every limb's velocity.
  void Blowoff(const eng::Vec3& velocity);
  /// Wakes every limb (physics on); true.
  bool OnCollision();
  /// Freezes every limb (kinematic); true.
  bool OffCollision();
  /// The player holds the body this frame.
  void OnPick() { DragCount = 0, count = 0; }
  /// Held within the last 0.1 s.
  bool IsDrag() const { return DragCount < 0.1f; }
  /// Where the body lies: its hips, or the root when it has none.
  eng::Transform& LyingTransform();
};
