// The item a student holds; for now only the held item number the save reads, the item models
// arrive later.
#pragma once

#include "engine/core/Reflect.h"

class StudentWeapon : public eng::Component {
  KW_COMPONENT(StudentWeapon, eng::Component)
 public:
  int m_WeaponNo = 0;  ///< 0 empty hands, 1 the school bag
  int GetNo() const { return m_WeaponNo; }
};
