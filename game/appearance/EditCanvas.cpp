// Registration of EditCanvas.
#include "game/appearance/EditCanvas.h"

KW_REGISTER_COMPONENT(EditCanvas, "EditCanvas") {}
