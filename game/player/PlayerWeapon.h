// The player's held-item holder: the hand-held form of the item in the hands, its attachment
// bones, the body's renderers and the grab anchor point.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Reflect.h"

namespace eng {
class MeshRenderer;
}

class PlayerWeapon : public eng::Component {
  KW_COMPONENT(PlayerWeapon, eng::Component)
 public:
  std::vector<std::string> WeponList;  ///< hand-held template of each item, by item number
  eng::Ref<eng::SceneObject> RightHandObj, HeadObj, RootObj, LShoulderObj;  ///< attachment bones
  /// The body's renderers, switched off while dead, riding some vehicles or in photo mode. When the
  /// scene leaves it empty the controller fills it with the model's renderers.
  std::vector<eng::Ref<eng::MeshRenderer>> ModelRender;
  eng::Ref<eng::SceneObject> PushPoint;  ///< where grabbed objects are held
  eng::Ref<eng::SceneObject> WeaponObj;  ///< the item object now held, or none

  /// Replaces the held object by the hand-held form of item `WeaponNo` (0 only removes it). An item
  /// without a template leaves the hands empty and logs the number.
  void Create(int WeaponNo);
  /// Destroys the held object.
  void Delete();
  /// The bone item `no` is held at.
  eng::SceneObject* ParentFor(int no) const;
};
