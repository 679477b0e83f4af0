// Giant mode's scaler.
#include "game/player/BigMode.h"

#include <algorithm>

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
  if (m_Index == 2) {
    m_Scale = std::min(m_Scale + dt, BigScale);
    if (m_Scale >= BigScale) m_Index = 0;
  } else {
    m_Scale = std::max(m_Scale - dt, NormalScale);
    if (m_Scale <= NormalScale) m_Index = 0;
  }
  GetTransform().SetLocalScale({m_Scale, m_Scale, m_Scale});
}
