// Scene-wired widget listeners.
#include "engine/ui/UiCall.h"

#include "engine/core/Log.h"

namespace eng::ui {

KW_REGISTER(UiCall, "UiCall") {
  t.Field("target", &UiCall::target);
  t.Field("operation", &UiCall::operation);
  t.Field("argument", &UiCall::argument);
}

void InvokeCalls(const std::vector<UiCall>& calls, const Json& value, const std::string& source) {
  for (const UiCall& c : calls) {
    SceneObject* target = c.target.Get();
    if (!target) {
      Log::Error(source + ": the target of \"" + c.operation + "\" is gone");
      continue;
    }
    Json arg = value;
    if (!c.argument.empty()) {
      // As in scripts: JSON when it reads as JSON (within the nesting bound), else the text itself.
      std::optional<Json> parsed = ParseJson(c.argument);
      arg = parsed ? std::move(*parsed) : Json(c.argument);
    }
    if (target->SendMessage(c.operation, arg) == 0) {
      Log::Error(source + ": no component of " + target->Path() + " has the operation \"" + c.operation + "\"");
    }
  }
}

}  // namespace eng::ui
