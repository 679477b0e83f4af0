// The transition overlay.
#include "engine/ui/ScreenFader.h"

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"

namespace eng::ui {

// Builds a transparent full-screen image on a canvas of its own, once, and fades by tweening that
// image's alpha. FadeTo calls Init itself, so callers need no set-up step. The canvas is made
// without a parent rather than under the fader, so OnDestroy has to destroy it explicitly.
void ScreenFader::Init() {
  if (m_overlay) return;
  World& world = GetObject().GetWorld();
  SceneObject& o = world.CreateObject("ScreenFader");
  o.AddComponent<RectTransform>();
  auto& canvas = o.AddComponent<Canvas>();
  canvas.sortOrder = kSortOrder;
  SceneObject& fill = world.CreateObject("Fill", &o);
  fill.AddComponent<RectTransform>().Stretch();
  auto& image = fill.AddComponent<Image>();
  image.color = color;
  image.color.a = 0;
  m_overlay = &o;
  m_image = &image;
}

void ScreenFader::FadeTo(float alpha, float seconds, std::function<void()> done) {
  Init();
  // Ends the running fade, so that two tweens do not drive the same alpha.
  m_tween.Kill();
  Image* image = m_image.Get();
  if (!image) return;
  m_tween = Tween::Alpha(*image, alpha, seconds).Unscaled().Ease(EaseType::Linear).OnComplete(std::move(done));
}

float ScreenFader::Alpha() const {
  const Image* image = m_image.Get();
  return image ? image->color.a : 0;
}

void ScreenFader::OnDestroy() {
  if (SceneObject* o = m_overlay.Get()) GetObject().GetWorld().Destroy(o);
}

KW_REGISTER_COMPONENT(ScreenFader, "ScreenFader") { t.Field("color", &ScreenFader::color); }

}  // namespace eng::ui
