// The in-game sandbox editor panel on CanvasScript; for now only the component the scene registry finds, the panel and
// its switches arrive later.
#pragma once

#include "engine/core/Reflect.h"

class EditCanvas : public eng::Component {
  KW_COMPONENT(EditCanvas, eng::Component)
};
