// The look of a drink or a present: shows one model of its list as a child and remembers which, so
// that the player knows what it took into the hands (DrinkNo, GiftNo).
#pragma once

#include <string>
#include <vector>

#include "engine/core/Reflect.h"

class DrinkModel : public eng::Component {
  KW_COMPONENT(DrinkModel, eng::Component)
 public:
  std::vector<std::string> ModelList;  ///< template of each drink's model, by number
  int m_No = 0;                        ///< the drink shown
  eng::Ref<eng::SceneObject> model;    ///< the model shown, or none

  /// Replaces the model shown by a copy of ModelList[No] and remembers `No`. A number without a
  /// template is remembered but shows nothing, and is logged; with an empty list the object's own
  /// look stands for every number.
  eng::SceneObject* Create(int No);
};

class GiftModel : public eng::Component {
  KW_COMPONENT(GiftModel, eng::Component)
 public:
  std::vector<std::string> ModelList;  ///< template of each present's model, by number
  int m_No = 0;                        ///< the present shown
  eng::Ref<eng::SceneObject> model;    ///< the model shown, or none

  /// As DrinkModel::Create.
  eng::SceneObject* Create(int No);
};
