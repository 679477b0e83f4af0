// Small general-purpose components for demos, tools and tests of scene files.
#pragma once

#include "engine/core/Reflect.h"

namespace eng {

/// Turns its object at a steady rate about its own axes.
class Spinner : public Component {
  KW_COMPONENT(Spinner, Component)
 public:
  Vec3 degreesPerSecond{0, 90, 0};
  int turns = 0;  ///< how often Reverse has been called
  void OnFrame() override;
  void Reverse();
};

/// Moves its object at a steady world velocity.
class Mover : public Component {
  KW_COMPONENT(Mover, Component)
 public:
  Vec3 velocity{0, 0, 0};
  void OnFrame() override;
};

/// Destroys its object after `seconds` of scaled time.
class Lifetime : public Component {
  KW_COMPONENT(Lifetime, Component)
 public:
  float seconds = 1;
  void OnStart() override;
  void Expire();
};

}  // namespace eng
