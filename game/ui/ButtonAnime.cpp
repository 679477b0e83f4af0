// Hover and press swell of animated buttons.
#include "game/ui/ButtonAnime.h"

#include "engine/core/SceneObject.h"

void ButtonAnime::OnStart() {
  m_rest = GetTransform().LocalScale();
  m_started = true;
}

void ButtonAnime::Grow() {
  if (!m_started) OnStart();
  // The target comes from the rest scale, not the current one, so enter followed by press both aim
  // at 1.15 times rest and never compound.
  To(m_rest * kGrow);
}

void ButtonAnime::Settle() {
  // Before any start, m_rest still holds its default.
  if (!m_started) return;
  To(m_rest);
}

void ButtonAnime::To(eng::Vec3 scale) {
  m_tween.Kill();
  m_tween = eng::ui::Tween::Scale(GetObject(), scale, kSeconds).Unscaled().Ease(eng::ui::EaseType::OutBounce);
}

KW_REGISTER_COMPONENT(ButtonAnime, "ButtonAnime") {}
