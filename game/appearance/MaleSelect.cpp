// The character-creation screens' shared flags.
#include "game/appearance/MaleSelect.h"

#include "engine/core/Statics.h"

bool MaleSelect::bCreateMode = false;
std::string MaleSelect::PrevSceneName = "title";

KW_REGISTER_COMPONENT(MaleSelect, "MaleSelect") {}

KW_REGISTER_STATICS("MaleSelect") {
  s.Field("bCreateMode", &MaleSelect::bCreateMode);
  s.Field("PrevSceneName", &MaleSelect::PrevSceneName);
}
