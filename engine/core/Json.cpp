// The one copy of the JSON templates every source file shares (see Json.h).
#include "engine/core/Json.h"

KW_JSON_TEMPLATES(template)
