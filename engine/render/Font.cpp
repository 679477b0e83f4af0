// TrueType rasterising through stb_truetype.
#include "engine/render/Font.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/core/Log.h"

namespace eng {

// Loads a TrueType font into memory and turns UTF-8 text into a white picture whose alpha holds
// the glyph coverage. Default runs Load over a list of candidate files and keeps the first that
// works; Rasterize decodes the text, splits it into lines, measures them to size the picture, then
// draws with the same advances and kerning. stb_truetype does not copy the file: info points into
// data, so data must stay unchanged for as long as info is used.
struct Font::Impl {
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
};

std::u32string DecodeUtf8(const std::string& text) {
  std::u32string out;
  std::size_t i = 0, n = text.size();
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  while (i < n) {
    unsigned char c = byte(i);
    // The lead byte's top bits give the number of continuation bytes; a stray continuation byte
    // (0x80 to 0xBF) or a byte from 0xF8 up gives -1.
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (extra < 0) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    // The lead keeps its payload bits and each continuation adds six: E4 BD A0 goes 0x4, 0x13D,
    // 0x4F60.
    char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      if (i + k >= n || (byte(i + k) & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    if (!ok) {
      out.push_back(0xFFFD);
      // Skips only the lead byte, so the text after a cut sequence survives: E4 41 gives U+FFFD
      // and then 'A'.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

std::unique_ptr<Font> Font::Load(const std::string& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot open font " + file;
    return nullptr;
  }
  std::unique_ptr<Font> f(new Font());
  f->m_impl = std::make_unique<Impl>();
  // The bytes must be complete before stbtt_InitFont, since refilling the vector later could move
  // them away from under info.
  f->m_impl->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  f->m_file = file;
  int offset = stbtt_GetFontOffsetForIndex(f->m_impl->data.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&f->m_impl->info, f->m_impl->data.data(), offset)) {
    error = "not a TrueType font: " + file;
    return nullptr;
  }
  return f;
}

// Defined here because destroying m_impl needs the complete Impl, which the header only declares.
Font::~Font() = default;

const Font* Font::Default() {
  // The static runs its initialiser once, so a failure is remembered too and later calls return
  // null without trying the files again.
  static std::unique_ptr<Font> font = [] {
    std::vector<std::string> candidates;
    if (const char* env = std::getenv("KW_FONT"); env && *env) candidates.push_back(env);
    candidates.push_back("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc");
    candidates.push_back("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    std::string reasons;
    for (const std::string& c : candidates) {
      std::string err;
      if (auto f = Load(c, err)) return f;
      reasons += (reasons.empty() ? "" : "; ") + err;
    }
    Log::Error("no font for 3D text: " + reasons);
    return std::unique_ptr<Font>();
  }();
  return font.get();
}

bool Font::HasGlyph(char32_t cp) const { return stbtt_FindGlyphIndex(&m_impl->info, static_cast<int>(cp)) != 0; }

Image Font::Rasterize(const std::string& utf8, float pixelHeight) const {
  const stbtt_fontinfo& info = m_impl->info;
  float scale = stbtt_ScaleForPixelHeight(&info, std::max(pixelHeight, 1.0f));
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
  // descent is negative below the baseline, so subtracting it adds: ascent 1600, descent -448, gap
  // 0 at scale 1/64 give a line height of 32 and a baseline at 25.
  int lineHeight = static_cast<int>(std::ceil((ascent - descent + gap) * scale));
  int baseline = static_cast<int>(std::ceil(ascent * scale));

  // Starting with one line makes empty text yield a small clear picture, and a trailing '\n' adds
  // an empty line.
  std::vector<std::u32string> lines(1);
  for (char32_t c : DecodeUtf8(utf8)) {
    if (c == U'\n') {
      lines.emplace_back();
    } else {
      lines.back().push_back(c);
    }
  }
  auto lineWidth = [&](const std::u32string& line) {
    float x = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
      int adv = 0, lsb = 0;
      stbtt_GetCodepointHMetrics(&info, static_cast<int>(line[i]), &adv, &lsb);
      x += adv * scale;
      if (i + 1 < line.size())
        x += scale * stbtt_GetCodepointKernAdvance(&info, static_cast<int>(line[i]), static_cast<int>(line[i + 1]));
    }
    return static_cast<int>(std::ceil(x));
  };
  int width = 1;
  for (const auto& l : lines) width = std::max(width, lineWidth(l));
  const int pad = 2;
  Image img(width + 2 * pad, lineHeight * static_cast<int>(lines.size()) + 2 * pad, Color{1, 1, 1, 0});
  std::vector<unsigned char> glyph;
  for (std::size_t li = 0; li < lines.size(); ++li) {
    const std::u32string& line = lines[li];
    float x = pad;
    int y0 = pad + static_cast<int>(li) * lineHeight + baseline;
    for (std::size_t i = 0; i < line.size(); ++i) {
      int cp = static_cast<int>(line[i]);
      int adv = 0, lsb = 0;
      stbtt_GetCodepointHMetrics(&info, cp, &adv, &lsb);
      int bx0, by0, bx1, by1;
      stbtt_GetCodepointBitmapBox(&info, cp, scale, scale, &bx0, &by0, &bx1, &by1);
      int gw = bx1 - bx0, gh = by1 - by0;
      if (gw > 0 && gh > 0) {
        glyph.assign(static_cast<std::size_t>(gw) * gh, 0);
        stbtt_MakeCodepointBitmap(&info, glyph.data(), gw, gh, gw, scale, scale, cp);
        // x stays fractional and is rounded per glyph only, so rounding errors do not add up along
        // the line.
        int ox = static_cast<int>(std::lround(x)) + bx0, oy = y0 + by0;
        for (int gy = 0; gy < gh; ++gy) {
          for (int gx = 0; gx < gw; ++gx) {
            int px = ox + gx, py = oy + gy;
            if (px < 0 || py < 0 || px >= img.width || py >= img.height) continue;
            std::uint8_t& a = img.rgba[(static_cast<std::size_t>(py) * img.width + px) * 4 + 3];
            // Neighbouring glyph boxes can overlap; taking the larger coverage keeps a box's empty
            // corner from erasing ink already drawn.
            a = std::max(a, glyph[static_cast<std::size_t>(gy) * gw + gx]);
          }
        }
      }
      x += adv * scale;
      if (i + 1 < line.size()) x += scale * stbtt_GetCodepointKernAdvance(&info, cp, static_cast<int>(line[i + 1]));
    }
  }
  img.Touch();
  return img;
}

}  // namespace eng
