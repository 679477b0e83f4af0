// A call wired in a scene file: when a widget fires, send an operation by name to an object.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Reflect.h"

namespace eng::ui {

/// One listener of a widget event as scene data: `target` receives `operation` with `argument`
/// (JSON text, or a plain word taken as a string); with no argument it receives the event's own
/// value (a toggle's state, a slider's value, a joystick's vector), or nothing.
struct UiCall {
  KW_RECORD(UiCall)
 public:
  Ref<SceneObject> target;
  std::string operation;
  std::string argument;
};

/// Sends every call; a gone target or an operation nobody has is logged naming `source`.
void InvokeCalls(const std::vector<UiCall>& calls, const Json& value, const std::string& source);

}  // namespace eng::ui
