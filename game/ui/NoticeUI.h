// The in-game notices on Canvas_UI; for now only the component the scene registry finds, the notices arrive later.
#pragma once

#include "engine/core/Reflect.h"

class NoticeUI : public eng::Component {
  KW_COMPONENT(NoticeUI, eng::Component)
};
