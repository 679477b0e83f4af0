// The floating text.
#include "game/effects/TextEffect.h"

#include "engine/core/Time.h"
#include "engine/render/TextLabel3D.h"
#include "game/effects/PoolManager.h"

// Moves and fades a pooled label, then returns it. Call SetText after OnSpawn, which resets age
// and opacity but also overwrites the text.
KW_REGISTER_COMPONENT(TextEffect, "TextEffect") {
  t.Field("m_textMesh", &TextEffect::m_textMesh)
      .Field("m_count", &TextEffect::m_count)
      .Field("m_alpha", &TextEffect::m_alpha)
      .Field("m_r", &TextEffect::m_r)
      .Field("m_g", &TextEffect::m_g)
      .Field("m_b", &TextEffect::m_b);
  t.Operation("OnSpawn", &TextEffect::OnSpawn);
}

eng::TextLabel3D* TextEffect::Label() {
  // Searched for on first use and then kept, so the per-frame calls skip the search.
  if (!m_textMesh) m_textMesh = GetObject().GetComponentInChildren<eng::TextLabel3D>(true);
  return m_textMesh.Get();
}

void TextEffect::OnSpawn() {
  m_count = 0;
  m_alpha = 1;
  if (eng::TextLabel3D* l = Label()) l->text = "test";
}

void TextEffect::SetText(const std::string& name, float r, float g, float b) {
  m_r = r, m_g = g, m_b = b;
  if (eng::TextLabel3D* l = Label()) {
    l->text = name;
    l->color = {m_r, m_g, m_b, m_alpha};
  }
}

void TextEffect::OnFrame() {
  const float dt = eng::Time::DeltaTime();
  GetTransform().Translate({0, kRiseSpeed * dt, 0});
  // Coloured before the fade step, so the label never receives a negative alpha.
  if (eng::TextLabel3D* l = Label()) l->color = {m_r, m_g, m_b, m_alpha};
  m_count += dt;
  // Alpha falls by 1 per second: at age 2.0 about 0.5 is left.
  if (m_count > kHoldSeconds) m_alpha -= dt;
  if (m_alpha < 0) {
    m_alpha = 0;
    PoolManager::Despawn(&GetObject());
  }
}
