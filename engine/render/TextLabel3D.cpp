// Text label pictures; the renderer turns them to the camera.
#include "engine/render/TextLabel3D.h"

#include "engine/core/SceneObject.h"
#include "engine/render/Font.h"
#include "engine/render/RenderScene.h"

namespace eng {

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

std::shared_ptr<const Image> TextLabel3D::Picture() {
  if (text.empty()) return nullptr;
  const Font* font = Font::Default();
  if (!font) return nullptr;
  if (!m_picture || m_pictureText != text || m_picturePixels != pixelHeight) {
    unsigned long version = m_picture ? m_picture->version + 1 : 1;
    m_picture = std::make_shared<Image>(font->Rasterize(text, pixelHeight));
    // The GPU copy is keyed by picture and version: keep the version rising across redraws.
    m_picture->version = std::max(m_picture->version, version);
    m_pictureText = text;
    m_picturePixels = pixelHeight;
  }
  return m_picture;
}

Vec2 TextLabel3D::WorldSize() {
  auto p = Picture();
  if (!p || p->height == 0) return {0, 0};
  float lines = 1;
  for (char c : text) lines += c == '\n' ? 1.0f : 0.0f;
  float h = size * lines;
  return {h * static_cast<float>(p->width) / static_cast<float>(p->height), h};
}

}  // namespace eng
