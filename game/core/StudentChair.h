// A classroom seat marker's school bag: shown while its student is at school for the day.
#pragma once

#include "engine/core/Reflect.h"

class StudentChair : public eng::Component {
  KW_COMPONENT(StudentChair, eng::Component)
 public:
  eng::Ref<eng::SceneObject> BagObj;  ///< the bag lying at the seat, normally hidden
  bool Flag = false;                  ///< the bag is shown

  void OnBagDisp();
  void OffBagDisp();
  bool IsBagDisp() const { return Flag; }
};
