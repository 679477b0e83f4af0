// Giant mode's scaler.
#include "game/player/BigMode.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

KW_REGISTER_COMPONENT(BigMode, "BigMode") {
  t.Field("m_Index", &BigMode::m_Index);
  t.Field("m_Scale", &BigMode::m_Scale);
  t.Field("BigScale", &BigMode::BigScale);
  t.Field("NormalScale", &BigMode::NormalScale);
  t.Operation("SetNormalScale", &BigMode::SetNormalScale);
  t.Operation("SetBigScale", &BigMode::SetBigScale);
}

void BigMode::OnFrame() {
  if (m_Index == 0) return;
  float dt = eng::Time::DeltaTime();
  // Frame times summed in floats fall a hair short of the end (31 steps of 0.02 s make 0.6199999):
  // within a millionth of a second of it counts as there.
  constexpr float kSlack = 1e-5f;
  if (m_Index == 2) {
    m_Scale = m_Scale + dt >= BigScale - kSlack ? BigScale : m_Scale + dt;
    if (m_Scale >= BigScale) m_Index = 0;
  } else {
    m_Scale = m_Scale - dt <= NormalScale + kSlack ? NormalScale : m_Scale - dt;
    if (m_Scale <= NormalScale) m_Index = 0;
  }
  GetTransform().SetLocalScale({m_Scale, m_Scale, m_Scale});
}
