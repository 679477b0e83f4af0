// The roster pass: walks the 107 roster records one at a time and creates the NPC of each record
// that is not in the scene yet, placed at its seat, its entrance or its saved place; in story play
// a killed NPC whose body was never disposed of comes back as that body. Starts over each morning.
#pragma once

#include <string>

#include "engine/core/Reflect.h"

class StudentMgr : public eng::Component {
  KW_COMPONENT(StudentMgr, eng::Component)
 public:
  std::string BoyPrefub = "NPC/Boy";        ///< template of a boy
  std::string GirlPrefub = "NPC/Girl";      ///< template of a girl
  std::string SenseiPrefub = "NPC/Sensei";  ///< template of a teacher
  float framecount = 0;                     ///< the pass timer
  int index = 0;                            ///< the roster index the pass is at

  void OnFrame() override;
  /// Restarts the pass.
  void InitFlag();
  /// Creates the NPC of roster entry `i` if it is not in the scene; returns its object or null.
  eng::SceneObject* HandleEntry(int i);
};
