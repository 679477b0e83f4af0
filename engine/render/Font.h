// Text to pictures for labels in the 3D world, through a CJK-capable font found at run time.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Image.h"

namespace eng {

class Font {
 public:
  /// The shared text font: $KW_FONT, else WenQuanYi Micro Hei (Chinese and Latin), else DejaVu
  /// Sans (Latin only); null, with the reason logged once, when none can be read.
  static const Font* Default();
  /// Reads a TrueType file or the first font of a collection; null with `error` on failure.
  static std::unique_ptr<Font> Load(const std::string& file, std::string& error);
  ~Font();

  /// The UTF-8 text in white on a clear background, `pixelHeight` pixels per line; lines break
  /// at '\n'. Characters the font lacks draw as its missing-glyph box.
  Image Rasterize(const std::string& utf8, float pixelHeight) const;
  /// Whether the font has a glyph for the code point.
  bool HasGlyph(char32_t codepoint) const;
  const std::string& File() const { return m_file; }

 private:
  Font() = default;
  struct Impl;
  std::unique_ptr<Impl> m_impl;
  std::string m_file;
};

/// Code points of a UTF-8 text; broken sequences become U+FFFD.
std::u32string DecodeUtf8(const std::string& text);

}  // namespace eng
