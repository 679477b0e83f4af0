// The male creation screen's registration and the flags both creation screens share; its
// operations are the twins' common ones (CharacterSelect.cpp).
#include "game/appearance/MaleSelect.h"

#include "engine/core/Statics.h"

bool MaleSelect::bCreateMode = false;
std::string MaleSelect::PrevSceneName = "title";

KW_REGISTER_COMPONENT(MaleSelect, "MaleSelect") {}

KW_REGISTER_STATICS("MaleSelect") {
  s.Field("bCreateMode", &MaleSelect::bCreateMode);
  s.Field("PrevSceneName", &MaleSelect::PrevSceneName);
}
