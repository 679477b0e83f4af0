// The drivable form of a ridden vehicle: the seat, the rider's hand and foot targets and the
// vehicle number. Driving arrives with the vehicles; the player side boards and leaves it.
#pragma once

#include <string>

#include "engine/core/Reflect.h"

namespace eng {
class Rigidbody;
}

class PoliceCar : public eng::Component {
  KW_COMPONENT(PoliceCar, eng::Component)
 public:
  std::string CarObj;                           ///< template of the parked form it turns back into
  eng::Ref<eng::SceneObject> PedalL, PedalR;    ///< foot targets of the rider
  eng::Ref<eng::SceneObject> HandleL, HandleR;  ///< hand targets of the rider
  eng::Ref<eng::SceneObject> Pos;               ///< the seat
  int No = 0;                                   ///< vehicle number: seat depth and camera
  bool flag = false;                            ///< the player has been seated in it
  eng::Ref<eng::Rigidbody> m_rid;

  int GetNo() const { return No; }
  /// hook: the vehicle's jump (a hop of the car or the motorcycle).
  void OnJump();
};
