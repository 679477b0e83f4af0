// Text labels.
#include "engine/ui/Text.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Utf8.h"

namespace eng::ui {

// Turns UTF-8 text into glyph quads and keeps the latest layout for the next draw. Populate and
// CurrentLayout both go through Layout, which compares a key of what the result depends on and
// rebuilds only when it differs. There is one cached layout, so asking at another scale replaces
// the one a caller still holds by reference.
KW_REGISTER_COMPONENT(Text, "Text") {
  EnumNames<TextAnchor>::Register({{TextAnchor::UpperLeft, "UpperLeft"},
                                   {TextAnchor::UpperCenter, "UpperCenter"},
                                   {TextAnchor::UpperRight, "UpperRight"},
                                   {TextAnchor::MiddleLeft, "MiddleLeft"},
                                   {TextAnchor::MiddleCenter, "MiddleCenter"},
                                   {TextAnchor::MiddleRight, "MiddleRight"},
                                   {TextAnchor::LowerLeft, "LowerLeft"},
                                   {TextAnchor::LowerCenter, "LowerCenter"},
                                   {TextAnchor::LowerRight, "LowerRight"}});
  t.Field("text", &Text::text);
  t.Field("fontSize", &Text::fontSize);
  t.Field("alignment", &Text::alignment);
  t.Field("wrap", &Text::wrap);
  t.Field("lineSpacing", &Text::lineSpacing);
}

const TextLayout& Text::Layout(float pixelsPerUnit) {
  FontLibrary& fonts = FontLibrary::Get();
  Vec2 size = GetRect().Size();
  auto makeKey = [&](unsigned long generation) {
    std::string key = text;
    auto add = [&key](const auto& v) { key.append(reinterpret_cast<const char*>(&v), sizeof v); };
    add(fontSize);
    add(alignment);
    add(wrap);
    add(lineSpacing);
    add(size);
    add(pixelsPerUnit);
    // The texture coordinates belong to one state of the atlas, so a new generation makes the
    // layout stale.
    add(generation);
    return key;
  };
  std::string key = makeKey(fonts.AtlasGeneration());
  if (key != m_key) {
    TextStyle style{fontSize, alignment, wrap, lineSpacing};
    m_layout = fonts.Layout(DecodeUtf8Lossy(text), style, size, pixelsPerUnit);
    // Placing new glyphs may have grown the atlas; this layout already uses its final size.
    m_key = makeKey(fonts.AtlasGeneration());
  }
  return m_layout;
}

const TextLayout& Text::CurrentLayout() {
  Canvas* c = GetRect().GetCanvas();
  return Layout(c ? c->CurrentScale() : 1.0f);
}

void Text::Populate(QuadSink& sink, float alpha, float pixelsPerUnit) {
  const TextLayout& l = Layout(pixelsPerUnit);
  Color c = DrawColor(alpha);
  // Quads are measured from the bottom left, while this frame has its origin at the pivot: a width
  // of 200 and a central pivot shift them by -100.
  Vec2 origin = GetRect().LocalRect().min;
  for (const GlyphQuad& q : l.quads) {
    sink.Quad(origin + q.min, origin + q.max, q.uvMin, q.uvMax, c, l.atlas);
  }
}

}  // namespace eng::ui
