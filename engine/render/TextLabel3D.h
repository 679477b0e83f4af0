// Text standing in the world and turned to face the camera (names, floating numbers, signs),
// drawn from the interface's glyph atlas.
#pragma once

#include "engine/core/Reflect.h"
#include "engine/ui/Font.h"

namespace eng {

class TextLabel3D : public Component {
  KW_COMPONENT(TextLabel3D, Component)
 public:
  std::string text;  ///< UTF-8; Chinese and Latin; '\n' breaks lines
  Color color{1, 1, 1, 1};
  float size = 0.3f;  ///< height of one line in metres
  /// Pixels per line the glyphs are rasterised at; more is sharper.
  float pixelHeight = 48;
  /// true: always faces the camera; false: stays in the object's own XY plane, read by a viewer
  /// looking along the object's forward.
  bool faceCamera = true;

  void OnEnable() override;
  void OnDisable() override;
  /// Glyph quads in metres about the label's centre (x right, y up), laid out again when the
  /// text, its size or the atlas changed. Empty without text or without a font.
  const ui::TextLayout& Layout();
  /// Width and height in metres of the laid out text.
  Vec2 WorldSize() { return Layout().size; }

 private:
  ui::TextLayout m_layout;
  std::string m_layoutText;
  float m_layoutSize = -1;
  float m_layoutPixels = -1;
  unsigned long m_layoutGeneration = 0;
};

}  // namespace eng
