// UTF-8 text as the interface edits and draws it: decoding with error positions, encoding, and
// code-point counting.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace eng::ui {

/// Decodes `text`. On malformed input returns false with the byte offset of the first bad
/// sequence in `badOffset`; `out` then holds the code points before it.
bool DecodeUtf8(std::string_view text, std::u32string& out, std::size_t* badOffset = nullptr);
/// Decodes, putting U+FFFD in place of each malformed sequence (for drawing text of any origin).
std::u32string DecodeUtf8Lossy(std::string_view text);
std::string EncodeUtf8(std::u32string_view codePoints);
void AppendUtf8(std::string& out, char32_t cp);
/// Number of code points; malformed bytes count one each.
std::size_t CountCodePoints(std::string_view text);

}  // namespace eng::ui
