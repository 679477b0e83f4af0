// Photo mode's look: the student the camera aims at from the player's head is asked to pose.
#pragma once

class GirlAI;
class TPSPlayer;

class StudentLook {
 public:
  /// Length of the aim ray from the head, metres.
  static constexpr float kRange = 5;

  /// The student hit by the ray from the player's head along the main camera's forward against
  /// the enemy layers: an object tagged "Enemy" carrying a student behaviour; null otherwise.
  static GirlAI* Find(const TPSPlayer& player);
  /// Finds the student in aim and makes it pose; the photo-mode physics step calls this.
  static void Run(TPSPlayer& player);
};
