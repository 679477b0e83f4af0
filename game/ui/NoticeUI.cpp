// Registration of NoticeUI.
#include "game/ui/NoticeUI.h"

KW_REGISTER_COMPONENT(NoticeUI, "NoticeUI") {}
