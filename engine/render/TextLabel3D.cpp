// Text label layout; the renderer turns the quads to the camera.
#include "engine/render/TextLabel3D.h"

#include "engine/core/SceneObject.h"
#include "engine/render/RenderScene.h"
#include "engine/ui/Utf8.h"

namespace eng {

// Keeps a label's glyph quads ready for drawing. Enabling puts the label in its scene's label list
// and disabling takes it out; Layout rebuilds the cached quads only when its inputs differ from
// those of the last layout.
KW_REGISTER_COMPONENT(TextLabel3D, "TextLabel3D") {
  t.Field("text", &TextLabel3D::text)
      .Field("color", &TextLabel3D::color)
      .Field("size", &TextLabel3D::size)
      .Field("pixelHeight", &TextLabel3D::pixelHeight)
      .Field("faceCamera", &TextLabel3D::faceCamera);
}

void TextLabel3D::OnEnable() { RenderScene::Add(RenderScene::Of(*this).labels, this); }
void TextLabel3D::OnDisable() {
  if (RenderScene* s = RenderScene::Find(*this)) RenderScene::Remove(s->labels, this);
}

const ui::TextLayout& TextLabel3D::Layout() {
  ui::FontLibrary& fonts = ui::FontLibrary::Get();
  if (text.empty() || size <= 0 || !fonts.Available()) {
    m_layout = {};
    // Non-empty text can't equal the cleared key, so the label is laid out afresh once it can show
    // again, even with the same string.
    m_layoutText.clear();
    return m_layout;
  }
  if (m_layoutText != text || m_layoutSize != size || m_layoutPixels != pixelHeight ||
      m_layoutGeneration != fonts.AtlasGeneration()) {
    ui::TextStyle style;
    style.fontSize = size;
    style.wrap = false;
    style.alignment = ui::TextAnchor::MiddleCenter;  // with an empty rectangle: centred on the origin
    // The last argument is pixels per metre: 48 pixels over a 0.3 m line gives 160.
    m_layout = fonts.Layout(ui::DecodeUtf8Lossy(text), style, {0, 0}, std::max(pixelHeight, 1.0f) / size);
    m_layoutText = text;
    m_layoutSize = size;
    m_layoutPixels = pixelHeight;
    m_layoutGeneration = fonts.AtlasGeneration();
  }
  return m_layout;
}

}  // namespace eng
