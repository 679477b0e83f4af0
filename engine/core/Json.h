// The JSON value type of files, the snapshot and operation arguments.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace eng {
using Json = nlohmann::json;
}  // namespace eng

// The value type's own members, its reader (from text, a string or a stream), its writer and its
// iterators are compiled once, in Json.cpp, instead of in every source file that touches a value:
// most of the engine does, through the field registry.
#define KW_JSON_TEMPLATES(how)                                                                               \
  how class nlohmann::basic_json<>;                                                                          \
  how class nlohmann::detail::iter_impl<const nlohmann::json>;                                               \
  how class nlohmann::detail::serializer<nlohmann::json>;                                                    \
  how class nlohmann::detail::json_sax_dom_parser<nlohmann::json>;                                           \
  how class nlohmann::detail::json_sax_dom_callback_parser<nlohmann::json>;                                  \
  how class nlohmann::detail::lexer<nlohmann::json, nlohmann::detail::input_stream_adapter>;                 \
  how class nlohmann::detail::parser<nlohmann::json, nlohmann::detail::input_stream_adapter>;                \
  how class nlohmann::detail::lexer<nlohmann::json, nlohmann::detail::iterator_input_adapter<const char*>>;  \
  how class nlohmann::detail::parser<nlohmann::json, nlohmann::detail::iterator_input_adapter<const char*>>; \
  how class nlohmann::detail::lexer<nlohmann::json,                                                          \
                                    nlohmann::detail::iterator_input_adapter<std::string::const_iterator>>;  \
  how class nlohmann::detail::parser<nlohmann::json,                                                         \
                                     nlohmann::detail::iterator_input_adapter<std::string::const_iterator>>;

KW_JSON_TEMPLATES(extern template)
