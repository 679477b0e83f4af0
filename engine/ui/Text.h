// A text label: UTF-8 text in Chinese and English, laid out in its rectangle.
#pragma once

#include <string>

#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"

namespace eng::ui {

class Text : public Graphic {
  KW_COMPONENT(Text, Graphic)
 public:
  std::string text;
  float fontSize = 24;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;
  float lineSpacing = 1;

  void Populate(QuadSink& sink, float alpha, float pixelsPerUnit) override;
  /// The layout for the rectangle of the latest layout at `pixelsPerUnit`; kept until the text,
  /// style, size or atlas changes. Glyph positions are relative to the rectangle's bottom left.
  const TextLayout& Layout(float pixelsPerUnit);
  /// As Layout, at the scale of the canvas the text was last laid out on (1 when none).
  const TextLayout& CurrentLayout();

 private:
  TextLayout m_layout;
  std::string m_key;
};

}  // namespace eng::ui
