// Text standing in the world and turned to face the camera (names, floating numbers, signs).
#pragma once

#include <memory>

#include "engine/core/Image.h"
#include "engine/core/Reflect.h"

namespace eng {

class TextLabel3D : public Component {
  KW_COMPONENT(TextLabel3D, Component)
 public:
  std::string text;  ///< UTF-8; Chinese and Latin; '\n' breaks lines
  Color color{1, 1, 1, 1};
  float size = 0.3f;  ///< height of one line in metres
  /// Pixels per line of the picture the text is drawn from; more is sharper.
  float pixelHeight = 48;
  /// true: always faces the camera; false: stays in the object's own XY plane, read by a viewer
  /// looking along the object's forward.
  bool faceCamera = true;

  void OnEnable() override;
  void OnDisable() override;
  /// The text's picture, redrawn when the text or its pixel height changed; null without font.
  std::shared_ptr<const Image> Picture();
  /// Width and height in metres of the drawn quad.
  Vec2 WorldSize();

 private:
  std::shared_ptr<Image> m_picture;
  std::string m_pictureText;
  float m_picturePixels = 0;
};

}  // namespace eng
