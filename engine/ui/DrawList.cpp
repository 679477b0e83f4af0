// The frame's interface draw list.
#include "engine/ui/DrawList.h"

namespace eng::ui {

DrawList& FrameDrawList() {
  static DrawList list;
  return list;
}

}  // namespace eng::ui
