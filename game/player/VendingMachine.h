// The drinks machine of the world: paid for with the Y control, it drops one drink from its
// exits in turn, cycling through the four drinks.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Reflect.h"

class VendingMachine : public eng::Component {
  KW_COMPONENT(VendingMachine, eng::Component)
 public:
  static constexpr int kDrinks = 4;
  /// What a drink costs.
  static constexpr int kPrice = 100;

  std::vector<eng::Ref<eng::SceneObject>> trans;  ///< where drinks come out, used in turn
  std::string Obj;                                ///< template of the loose drink
  int index = 0;                                  ///< last drink given, 0..3 (drink 2 makes a giant)
  int posindex = 0;                               ///< last exit used

  /// Drops the next drink from the next exit, moving out along the machine's forward at 3 m/s.
  void AddJuice();
};
