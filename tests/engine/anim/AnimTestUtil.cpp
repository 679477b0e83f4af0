// The recorder component of the animation tests.
#include "AnimTestUtil.h"

namespace animtest {

std::vector<Received>& Inbox() {
  static std::vector<Received> inbox;
  return inbox;
}

KW_REGISTER_COMPONENT(EventRecorder, "AnimTestEventRecorder") {
  for (const char* name : {"Hit", "Mark", "OnAnimatorIK"}) {
    std::string n = name;
    t.Operation(n, [n](EventRecorder&, const eng::Json& arg) { Inbox().push_back({n, arg, eng::Time::FrameCount()}); });
  }
}

}  // namespace animtest
