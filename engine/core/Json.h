// The JSON value type of files, the snapshot and operation arguments.
#pragma once

#include <nlohmann/json.hpp>

namespace eng {
using Json = nlohmann::json;
}  // namespace eng

// The value type's own members are compiled once, in Json.cpp, instead of in every source file
// that touches a value: most of the engine does, through the field registry.
extern template class nlohmann::basic_json<>;
