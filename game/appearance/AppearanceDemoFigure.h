// A dressed figure standing in a scene, for the appearance demo and menu backdrops: the numbers
// set in the scene choose the costume, parts, face and the animator state it plays.
#pragma once

#include <string>

#include "engine/core/Reflect.h"

class AppearanceDemoFigure : public eng::Component {
  KW_COMPONENT(AppearanceDemoFigure, eng::Component)
 public:
  /// "player" (PlayerModel lists, gender by `gender`) or an NPC list: "girl", "boy", "teacher", "other".
  std::string wearer = "player";
  int gender = 0;
  int costume = 0;
  int hair = 0;
  int hairColor = 1;
  int face = 0;
  int skin = 0;
  int megane = 0;
  int hat = 8;
  int body = 21;
  std::string state = "idle";  ///< animator state to play, empty to leave the default
  float speed = 0;             ///< the animator's "speed" (walking in place above 0.1)
  std::string flag;            ///< a bool animator parameter held on, so the state stays (bSit)
  int item = 0;                ///< 1 the school bag on the left shoulder, 2 the phone in the right hand

  void OnStart() override;
  void OnFrame() override;

 private:
  bool m_dressed = false;
};
