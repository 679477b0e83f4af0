// Glyphs for interface text: the fonts found at run time (a CJK font with a Latin fallback),
// glyphs rasterised on demand into one atlas, and line layout with wrapping and alignment.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Image.h"
#include "engine/core/Math.h"

namespace eng::ui {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

struct TextStyle {
  float fontSize = 24;  ///< canvas units from the lowest descender to the highest ascender
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;       ///< break lines at the rectangle's width (between words, or between CJK characters)
  float lineSpacing = 1;  ///< multiplies the font's line height
};

/// One drawn glyph, in canvas units relative to the bottom-left corner of the text rectangle
/// (y up); texture coordinates in the atlas, (0, 0) at its top left.
struct GlyphQuad {
  Vec2 min, max;
  Vec2 uvMin, uvMax;
  char32_t codePoint = 0;
  int index = 0;  ///< position of the code point in the text
};

/// Where a caret before code point i sits: x and the baseline y in the same frame as the quads.
struct CaretStop {
  Vec2 position;
  int line = 0;
};

struct TextLine {
  int first = 0;  ///< first code point
  int count = 0;
  float width = 0;  ///< canvas units, trailing spaces left out
};

struct TextLayout {
  std::vector<GlyphQuad> quads;
  std::vector<TextLine> lines;
  std::vector<CaretStop> carets;  ///< one per code point plus one after the last
  float lineHeight = 0;
  Vec2 size{0, 0};        ///< extent of the laid out lines
  int missingGlyphs = 0;  ///< code points no font has (drawn as the font's empty box)
  const eng::Image* atlas = nullptr;
};

/// Font files (.ttf, .ttc, .otf) under `folders` and their subfolders, those whose names suggest
/// Chinese glyphs (WenQuanYi, Noto/Source CJK, Droid Sans Fallback, ...) first, each group in
/// name order. Missing folders are skipped.
std::vector<std::string> FindFontFiles(const std::vector<std::string>& folders);
/// The folders fonts are installed in: $XDG_DATA_HOME/fonts (or ~/.local/share/fonts), ~/.fonts,
/// /usr/local/share/fonts and /usr/share/fonts.
std::vector<std::string> SystemFontFolders();

class FontLibrary {
 public:
  /// The process's fonts, looked up on first use: content/fonts/ui.ttf or .ttc first, then the
  /// system's WenQuanYi Micro Hei, then a Latin font (DejaVu Sans, Liberation Sans, FreeSans).
  /// Without those, the system's font folders are searched for any font with Chinese glyphs and
  /// any font with Latin ones.
  static FontLibrary& Get();
  /// True when some font was found; without one no text draws (logged once).
  bool Available() const;
  /// True when a font with Chinese glyphs was found.
  bool HasCjk() const;
  /// Files in use, for logs and tests.
  std::vector<std::string> FontFiles() const;
  /// True when some font has a glyph for `cp`.
  bool HasGlyph(char32_t cp) const;
  /// The atlas glyphs are drawn from; it grows (and its version changes) as glyphs are added.
  const eng::Image& Atlas() const;
  /// Changes whenever earlier texture coordinates stop being valid (the atlas grew or was reset).
  unsigned long AtlasGeneration() const;

  /// Lays out `text` in a rectangle of `rectSize` canvas units; glyphs are rasterised at
  /// `pixelsPerUnit` pixels per canvas unit.
  TextLayout Layout(std::u32string_view text, const TextStyle& style, Vec2 rectSize, float pixelsPerUnit);

  struct Impl;
  ~FontLibrary();

 private:
  FontLibrary();
  std::unique_ptr<Impl> m_impl;
};

}  // namespace eng::ui
