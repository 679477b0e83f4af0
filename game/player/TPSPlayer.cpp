// Registration of TPSPlayer.
#include "game/player/TPSPlayer.h"

KW_REGISTER_COMPONENT(TPSPlayer, "TPSPlayer") {}
