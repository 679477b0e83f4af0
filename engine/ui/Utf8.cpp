// UTF-8 decoding and encoding.
#include "engine/ui/Utf8.h"

namespace eng::ui {
namespace {

/// Length of the sequence at `i` and its code point; 0 when malformed (overlong forms,
/// surrogates and values above U+10FFFF are malformed too).
std::size_t DecodeOne(std::string_view s, std::size_t i, char32_t& cp) {
  auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = b(i);
  // `len` and `min` are set together by the lead byte: its high bits give the sequence length, its
  // low bits start the code point, and `min` is the smallest value that needs that length. Bytes
  // C3 A9 give 3, then (3 << 6) | 0x29 = 0xE9.
  std::size_t len;
  char32_t min;
  if (c < 0x80) {
    cp = c;
    return 1;
  } else if ((c & 0xE0) == 0xC0) {
    len = 2, cp = c & 0x1F, min = 0x80;
  } else if ((c & 0xF0) == 0xE0) {
    len = 3, cp = c & 0x0F, min = 0x800;
  } else if ((c & 0xF8) == 0xF0) {
    len = 4, cp = c & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  // Must come before the loop, which reads up to `len - 1` bytes past `i` without checking the end
  // again.
  if (i + len > s.size()) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b(i + k) & 0x3F);
  }
  // C0 80 decodes to 0, below the two-byte minimum of 0x80, so it is refused as overlong.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

}  // namespace

bool DecodeUtf8(std::string_view text, std::u32string& out, std::size_t* badOffset) {
  out.clear();
  for (std::size_t i = 0; i < text.size();) {
    char32_t cp;
    std::size_t n = DecodeOne(text, i, cp);
    if (n == 0) {
      if (badOffset) *badOffset = i;
      return false;
    }
    out.push_back(cp);
    i += n;
  }
  return true;
}

std::u32string DecodeUtf8Lossy(std::string_view text) {
  std::u32string out;
  for (std::size_t i = 0; i < text.size();) {
    char32_t cp;
    std::size_t n = DecodeOne(text, i, cp);
    if (n == 0) {
      out.push_back(0xFFFD);
      // Steps one byte, not a whole sequence, so decoding can pick up again at the next good lead
      // byte. A cut-off E2 82 at the end gives two U+FFFD, which is also how CountCodePoints
      // arrives at one per bad byte.
      ++i;
    } else {
      out.push_back(cp);
      i += n;
    }
  }
  return out;
}

// The branch limits match the `min` values in DecodeOne, so each code point gets its shortest
// form. U+20AC takes the three-byte branch: E2, 82, AC.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string EncodeUtf8(std::u32string_view codePoints) {
  std::string out;
  for (char32_t cp : codePoints) AppendUtf8(out, cp);
  return out;
}

std::size_t CountCodePoints(std::string_view text) { return DecodeUtf8Lossy(text).size(); }

}  // namespace eng::ui
