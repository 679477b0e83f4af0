// The JSON value type of files, the snapshot and operation arguments.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace eng {
using Json = nlohmann::json;

/// The deepest nesting of arrays and objects accepted from outside text. Every reader, checker
/// and copy of a value recurses once per level, so a bound keeps hostile files off the stack; a
/// scene's objects nest two levels per generation of "children", so 127 generations fit.
inline constexpr int kMaxJsonDepth = 256;

/// Parses outside text (files, arguments) into a value. Nothing (with `reason`) for text that is
/// not JSON, a number beyond the range of a double, or nesting deeper than kMaxJsonDepth; the
/// depth is checked before the value is built.
std::optional<Json> ParseJson(std::string_view text, std::string* reason = nullptr);

/// The most of an argument a message shows: a refused value may be as long as a line or a file.
inline constexpr std::size_t kShownValueLength = 80;
/// `text` for a message: whole when short, else its first kShownValueLength bytes (never half a
/// UTF-8 character) and "...".
std::string ShownText(std::string_view text);
/// A value written for a message, cut as ShownText cuts.
std::string ShownValue(const Json& value);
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
