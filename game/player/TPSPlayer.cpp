// Registration of TPSPlayer and its readable state.
#include "game/player/TPSPlayer.h"

KW_REGISTER_COMPONENT(TPSPlayer, "TPSPlayer") {
  t.Field("WeponNo", &TPSPlayer::WeponNo);
  t.Field("bDeadFlag", &TPSPlayer::bDeadFlag);
  t.Field("bPoolF", &TPSPlayer::bPoolF);
  t.Field("bTalkF", &TPSPlayer::bTalkF);
  t.Field("bBloodF", &TPSPlayer::bBloodF);
  t.Field("bGrabWeaponFlag", &TPSPlayer::bGrabWeaponFlag);
  t.Field("PositionHead", &TPSPlayer::PositionHead);
}

eng::Vec3 TPSPlayer::GetHeadPosition() const {
  if (const eng::SceneObject* head = PositionHead.Get()) return head->GetTransform().Position();
  return GetTransform().Position() + eng::Vec3{0, 1.5f, 0};
}
