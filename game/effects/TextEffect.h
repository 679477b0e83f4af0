// A pooled floating text: it rises, holds for 1.5 s, fades out over a second and goes back to its
// pool.
#pragma once

#include <string>

#include "engine/core/Reflect.h"

namespace eng {
class TextLabel3D;
}

class TextEffect : public eng::Component {
  KW_COMPONENT(TextEffect, eng::Component)
 public:
  static constexpr float kRiseSpeed = 0.5f;    ///< metres per second, straight up
  static constexpr float kHoldSeconds = 1.5f;  ///< full colour before it fades

  eng::Ref<eng::TextLabel3D> m_textMesh;  ///< none: the object's own label
  float m_count = 0;                      ///< seconds alive
  float m_alpha = 1;
  float m_r = 1, m_g = 1, m_b = 1;

  /// Taken from the pool: age 0, fully opaque, the placeholder text "test".
  void OnSpawn();
  void SetText(const std::string& name, float r, float g, float b);
  void OnFrame() override;

 private:
  eng::TextLabel3D* Label();
};
