// The one copy of the JSON value type's members (see Json.h).
#include "engine/core/Json.h"

template class nlohmann::basic_json<>;
