// Font discovery, glyph rasterisation into the atlas, and text layout.
#include "engine/ui/Font.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <tuple>

#include "engine/core/Log.h"
#include "engine/data/Content.h"

namespace eng::ui {

namespace {

// Turns text into positioned glyph quads, using font files found on the machine. The constructor
// loads faces into an ordered list, and that order decides both which face supplies a character
// and whose metrics set the line height. Layout looks characters up through that list, breaks them
// into lines and has their bitmaps packed on demand into one atlas shared by the whole process.
// Packing can enlarge or clear the atlas in the middle of a layout, so texture coordinates are
// worked out last, and a cleared atlas makes Layout start over once.
constexpr int kAtlasWidth = 1024;
constexpr int kAtlasStartHeight = 512;
constexpr int kAtlasMaxHeight = 4096;

bool IsCjk(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}
// The ideographic space 0x3000 also passes IsCjk, so it both allows a break and is trimmed at a
// line's end.
bool IsSpace(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }

// stb_truetype keeps a pointer into the file's bytes instead of copying them, so `data` must stay
// unchanged for as long as `info` is used.
struct Face {
  std::string file;
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
};

// A width and height of 0 mark a glyph without ink, such as a space; it is cached too but gives no
// quad.
struct Slot {
  int x = 0, y = 0, w = 0, h = 0;  ///< atlas pixels
  int x0 = 0, y0 = 0;              ///< bitmap offset from the pen on the baseline, y down
};

bool ReadFile(const std::filesystem::path& p, std::vector<unsigned char>& out) {
  std::ifstream f(p, std::ios::binary);
  if (!f) return false;
  out.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  return !out.empty();
}

}  // namespace

struct FontLibrary::Impl {
  std::vector<std::unique_ptr<Face>> faces;
  bool cjk = false;
  eng::Image atlas;
  unsigned long generation = 1;
  // Counted apart from `generation`: growing leaves slots at their pixels, while a reset discards
  // them, and Layout has to repeat its work for the reset alone.
  unsigned long resets = 0;
  // Glyphs are packed left to right on shelves: the next free x, the top of the current shelf, and
  // the height of its tallest glyph so far.
  int shelfX = 0, shelfY = 0, shelfH = 0;
  // Keyed by face index, glyph index and pixel height, so the same letter at two sizes takes two
  // slots.
  std::map<std::tuple<int, int, int>, Slot> slots;
  bool warned = false;
  bool retrying = false;

  bool AddFace(const std::filesystem::path& path) {
    auto face = std::make_unique<Face>();
    face->file = path.string();
    if (!ReadFile(path, face->data)) return false;
    // Index 0 picks the first font of a .ttc collection; a negative offset means the bytes are not
    // a font that stb_truetype recognises.
    int offset = stbtt_GetFontOffsetForIndex(face->data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&face->info, face->data.data(), offset)) {
      Log::Warning("interface font " + face->file + " cannot be read; skipped");
      return false;
    }
    faces.push_back(std::move(face));
    return true;
  }

  // Earlier faces win. When no face has the character the result is glyph 0 of face 0, the font's
  // box for missing characters; with no faces loaded that index is not usable, so Layout returns
  // before getting here.
  void Find(char32_t cp, int& face, int& glyph) const {
    for (std::size_t i = 0; i < faces.size(); ++i) {
      int g = stbtt_FindGlyphIndex(&faces[i]->info, static_cast<int>(cp));
      if (g) {
        face = static_cast<int>(i);
        glyph = g;
        return;
      }
    }
    face = 0;
    glyph = 0;
  }

  void ResetAtlas() {
    atlas = eng::Image(kAtlasWidth, kAtlasStartHeight, Color{1, 1, 1, 0});
    slots.clear();
    shelfX = shelfY = shelfH = 0;
    ++generation;
    ++resets;
  }

  // The width stays the same, so existing rows keep their place and new ones follow as transparent
  // white. Pixel positions survive, but v coordinates do not: row 256 is 0.5 at height 512 and
  // 0.25 at 1024.
  void Grow() {
    int newH = atlas.height * 2;
    std::size_t old = atlas.rgba.size();
    atlas.rgba.resize(static_cast<std::size_t>(atlas.width) * newH * 4);
    for (std::size_t i = old; i < atlas.rgba.size(); i += 4) {
      atlas.rgba[i] = atlas.rgba[i + 1] = atlas.rgba[i + 2] = 255;
      atlas.rgba[i + 3] = 0;
    }
    atlas.height = newH;
    atlas.Touch();
    ++generation;
  }

  // The returned reference lasts until a reset clears the slots, which a later call may do, so
  // copy the slot before asking for another glyph.
  const Slot& Glyph(int face, int glyph, int px) {
    auto key = std::make_tuple(face, glyph, px);
    if (auto it = slots.find(key); it != slots.end()) return it->second;
    const stbtt_fontinfo& info = faces[face]->info;
    float scale = stbtt_ScaleForPixelHeight(&info, static_cast<float>(px));
    Slot s;
    int x1, y1;
    stbtt_GetGlyphBitmapBox(&info, glyph, scale, scale, &s.x0, &s.y0, &x1, &y1);
    // The limit of two pixels under the atlas width lets the widest glyph and its one-pixel gap
    // fit on an empty shelf.
    s.w = std::min(x1 - s.x0, kAtlasWidth - 2);
    s.h = std::min(y1 - s.y0, kAtlasMaxHeight / 2);
    if (s.w > 0 && s.h > 0) {
      if (shelfX + s.w + 1 > kAtlasWidth) {
        shelfX = 0;
        // The extra pixel, like the one after each glyph's width, keeps neighbours from touching
        // in the atlas.
        shelfY += shelfH + 1;
        shelfH = 0;
      }
      // With the shelf at 400 and a glyph 150 high, 551 exceeds 512, so the atlas doubles to 1024.
      // Doubling ends at 4096.
      while (shelfY + s.h + 1 > atlas.height) {
        if (atlas.height * 2 > kAtlasMaxHeight) {
          ResetAtlas();  // full: start again; the layouts of this frame are redone
          break;
        }
        Grow();
      }
      s.x = shelfX;
      s.y = shelfY;
      shelfX += s.w + 1;
      shelfH = std::max(shelfH, s.h);
      std::vector<unsigned char> bitmap(static_cast<std::size_t>(s.w) * s.h);
      stbtt_MakeGlyphBitmap(&info, bitmap.data(), s.w, s.h, s.w, scale, scale, glyph);
      for (int y = 0; y < s.h; ++y) {
        for (int x = 0; x < s.w; ++x) {
          // Coverage goes into alpha alone; the colour stays white, so a tint multiplied in gives
          // the text its colour.
          atlas.rgba[(static_cast<std::size_t>(s.y + y) * atlas.width + s.x + x) * 4 + 3] =
              bitmap[static_cast<std::size_t>(y) * s.w + x];
        }
      }
      atlas.Touch();
    } else {
      s.w = s.h = 0;
    }
    return slots[key] = s;
  }
};

std::vector<std::string> FindFontFiles(const std::vector<std::string>& folders) {
  // Matched against lower-case names with hyphens removed. A hint affects the order only, since
  // the constructor tests the glyphs themselves.
  static const char* const kCjkHints[] = {
      "wqy", "cjk", "droidsansfallback", "han", "hei", "ming", "song", "kai", "gothic", "mincho", "uming", "ukai"};
  std::vector<std::string> cjk, other;
  for (const std::string& folder : folders) {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) continue;
    auto it = std::filesystem::recursive_directory_iterator(
        folder, std::filesystem::directory_options::skip_permission_denied, ec);
    for (; !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      if (!it->is_regular_file(ec)) continue;
      std::string ext = it->path().extension().string();
      // The unsigned char parameter matters: std::tolower is undefined for negative values, which
      // bytes of non-ASCII names can be.
      std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
      if (ext != ".ttf" && ext != ".ttc" && ext != ".otf") continue;
      std::string name = it->path().filename().string();
      std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
      name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
      const bool hinted = std::any_of(std::begin(kCjkHints), std::end(kCjkHints),
                                      [&](const char* h) { return name.find(h) != std::string::npos; });
      (hinted ? cjk : other).push_back(it->path().string());
    }
  }
  // Directory order is unspecified; sorting makes the choice of fonts repeatable.
  std::sort(cjk.begin(), cjk.end());
  std::sort(other.begin(), other.end());
  cjk.insert(cjk.end(), other.begin(), other.end());
  return cjk;
}

std::vector<std::string> SystemFontFolders() {
  std::vector<std::string> out;
  const char* xdg = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  // An empty variable counts as unset; otherwise the folder would become "/fonts" at the root.
  if (xdg && *xdg) {
    out.push_back(std::string(xdg) + "/fonts");
  } else if (home && *home) {
    out.push_back(std::string(home) + "/.local/share/fonts");
  }
  if (home && *home) out.push_back(std::string(home) + "/.fonts");
  out.push_back("/usr/local/share/fonts");
  out.push_back("/usr/share/fonts");
  return out;
}

FontLibrary::FontLibrary() : m_impl(std::make_unique<Impl>()) {
  Impl& m = *m_impl;
  // Built directly instead of through ResetAtlas, so the counters keep their starting values.
  m.atlas = eng::Image(kAtlasWidth, kAtlasStartHeight, Color{1, 1, 1, 0});
  for (const char* own : {"fonts/ui.ttf", "fonts/ui.ttc", "fonts/ui.otf"}) {
    if (Content::Exists(own) && m.AddFace(Content::Path(own))) break;
  }
  const char* cjkFiles[] = {"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
                            "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc"};
  const char* latinFiles[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                              "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
                              "/usr/share/fonts/truetype/freefont/FreeSans.ttf"};
  // Loaded before the Latin files, so Latin letters that this face has come from it, and the later
  // face fills gaps.
  for (const char* f : cjkFiles) {
    if (std::filesystem::exists(f) && m.AddFace(f)) break;
  }
  for (const char* f : latinFiles) {
    if (std::filesystem::exists(f) && m.AddFace(f)) break;
  }
  auto has = [&](char32_t cp) {
    return std::any_of(m.faces.begin(), m.faces.end(),
                       [&](auto& f) { return stbtt_FindGlyphIndex(&f->info, static_cast<int>(cp)) != 0; });
  };
  // Not the usual files: whatever the font folders hold. Only faces adding what is missing
  // (Chinese "开", Latin "A") are kept.
  if (!has(0x5F00) || !has('A')) {
    int opened = 0;  // each try reads a whole file: a machine with hundreds of fonts is not read through
    for (const std::string& file : FindFontFiles(SystemFontFolders())) {
      // Taken before AddFace: afterwards the new face would count as well and hide what it was
      // needed for.
      const bool needCjk = !has(0x5F00), needLatin = !has('A');
      if ((!needCjk && !needLatin) || ++opened > 40) break;
      if (!m.AddFace(file)) continue;
      const stbtt_fontinfo& info = m.faces.back()->info;
      if (!(needCjk && stbtt_FindGlyphIndex(&info, 0x5F00)) && !(needLatin && stbtt_FindGlyphIndex(&info, 'A'))) {
        m.faces.pop_back();
      }
    }
  }
  m.cjk = has(0x5F00);
  // With no face at all Layout logs its own error, so this warning is left out.
  if (!m.cjk && !m.faces.empty()) {
    Log::Warning("no Chinese font found (install fonts-wqy-microhei); Chinese text shows empty boxes");
  }
}

FontLibrary::~FontLibrary() = default;

FontLibrary& FontLibrary::Get() {
  static FontLibrary library;
  return library;
}

bool FontLibrary::Available() const { return !m_impl->faces.empty(); }
bool FontLibrary::HasCjk() const { return m_impl->cjk; }
std::vector<std::string> FontLibrary::FontFiles() const {
  std::vector<std::string> out;
  for (auto& f : m_impl->faces) out.push_back(f->file);
  return out;
}
bool FontLibrary::HasGlyph(char32_t cp) const {
  int face, glyph;
  m_impl->Find(cp, face, glyph);
  return glyph != 0;
}
const eng::Image& FontLibrary::Atlas() const { return m_impl->atlas; }
unsigned long FontLibrary::AtlasGeneration() const { return m_impl->generation; }

// Works in atlas pixels with y up from the rectangle's bottom, and divides by the scale on output.
// It changes the shared atlas and slots without a lock, so calls must not overlap.
TextLayout FontLibrary::Layout(std::u32string_view text, const TextStyle& style, Vec2 rectSize, float pixelsPerUnit) {
  Impl& m = *m_impl;
  TextLayout out;
  out.atlas = &m.atlas;
  const int n = static_cast<int>(text.size());
  // Sized before the early return, so caret indices 0 to n exist even without a font.
  out.carets.resize(n + 1);
  if (m.faces.empty()) {
    if (!m.warned) {
      Log::Error("no interface font found (install fonts-wqy-microhei or fonts-dejavu-core); text is not drawn");
      m.warned = true;
    }
    return out;
  }
  float ppu = pixelsPerUnit > 0 ? pixelsPerUnit : 1.0f;
  // Rounding to whole pixels limits how many sizes are cached: 24 units at 1.5 pixels per unit
  // give 36.
  int px = std::max(1, static_cast<int>(std::lround(style.fontSize * ppu)));
  const stbtt_fontinfo& primary = m.faces[0]->info;
  float scale0 = stbtt_ScaleForPixelHeight(&primary, static_cast<float>(px));
  int ascent, descent, gap;
  stbtt_GetFontVMetrics(&primary, &ascent, &descent, &gap);
  // The descent is negative, so subtracting it adds. The first face sets this for all lines, even
  // those with glyphs from other faces.
  float lineH = (ascent - descent + gap) * scale0 * std::max(0.0f, style.lineSpacing);
  // Infinity makes the overflow test below fail, leaving only '\n' to break lines.
  float maxW = style.wrap && rectSize.x > 0 ? rectSize.x * ppu : std::numeric_limits<float>::infinity();

  struct G {
    int face = 0, glyph = 0;
    float adv = 0;
  };
  std::vector<G> gs(n);
  for (int i = 0; i < n; ++i) {
    char32_t cp = text[i];
    if (cp == '\n') continue;
    G& g = gs[i];
    m.Find(cp == '\t' ? U' ' : cp, g.face, g.glyph);
    if (!g.glyph) ++out.missingGlyphs;
    const stbtt_fontinfo& info = m.faces[g.face]->info;
    int adv, lsb;
    stbtt_GetGlyphHMetrics(&info, g.glyph, &adv, &lsb);
    // Uses the scale of the glyph's own face; a tab is a space four times as wide.
    g.adv = adv * stbtt_ScaleForPixelHeight(&info, static_cast<float>(px)) * (cp == '\t' ? 4.0f : 1.0f);
  }

  // Greedy line breaking: between words, and before or after any CJK character.
  std::vector<std::pair<int, int>> ranges;
  // `lastBreak` is the index where the next line could start, usable only when past `lineStart`.
  // With advances of 10 and a limit of 45, "ab cd" overflows at 'd'; the line ends at index 3 and
  // the pen restarts at 10 for the carried 'c'.
  int lineStart = 0, lastBreak = -1;
  float pen = 0;
  for (int i = 0; i < n; ++i) {
    char32_t cp = text[i];
    if (cp == '\n') {
      ranges.emplace_back(lineStart, i);
      lineStart = i + 1;
      pen = 0;
      lastBreak = -1;
      continue;
    }
    if (IsCjk(cp) && i > lineStart) lastBreak = i;
    // Spaces may hang over the edge, and a line's first character is accepted however wide, so no
    // wrapped line is empty.
    if (pen + gs[i].adv > maxW && i > lineStart && !IsSpace(cp)) {
      // A word longer than the line has no earlier break and is split at this character.
      int at = lastBreak > lineStart ? lastBreak : i;
      ranges.emplace_back(lineStart, at);
      lineStart = at;
      lastBreak = -1;
      pen = 0;
      for (int k = at; k < i; ++k) pen += gs[k].adv;
    }
    pen += gs[i].adv;
    if (IsSpace(cp) || IsCjk(cp)) lastBreak = i + 1;
  }
  // Added even when empty, so empty text or text ending in '\n' still has a line for the caret.
  ranges.emplace_back(lineStart, n);

  float rectW = rectSize.x * ppu, rectH = rectSize.y * ppu;
  float totalH = lineH * static_cast<float>(ranges.size());
  // Relies on TextAnchor's order, three columns to a row: MiddleRight is 5, giving row 1 and
  // column 2.
  int row = static_cast<int>(style.alignment) / 3, col = static_cast<int>(style.alignment) % 3;
  // For a rectangle 100 high and text 40 high this gives 100, 70 or 40.
  float top = row == 0 ? rectH : row == 1 ? (rectH + totalH) * 0.5f : totalH;

  struct Pending {
    Slot slot;
    Vec2 min, max;
    char32_t cp;
    int index;
  };
  std::vector<Pending> pending;
  // Must be read before the first Glyph call below, so that a reset during placement shows.
  unsigned long resetsBefore = m.resets;
  float widest = 0;
  for (std::size_t li = 0; li < ranges.size(); ++li) {
    auto [a, b] = ranges[li];
    int end = b;
    while (end > a && IsSpace(text[end - 1])) --end;
    float w = 0;
    for (int k = a; k < end; ++k) w += gs[k].adv;
    widest = std::max(widest, w);
    float x = col == 0 ? 0 : col == 1 ? (rectW - w) * 0.5f : rectW - w;
    float baseline = top - lineH * static_cast<float>(li) - ascent * scale0;
    out.lines.push_back({a, b - a, w / ppu});
    for (int k = a; k < b; ++k) {
      // A wrapped line starts at the index where the previous one ended, so this replaces that
      // line's end caret. After '\n' the next line starts one further on, and both carets remain.
      out.carets[k] = {Vec2(x, baseline) / ppu, static_cast<int>(li)};
      const Slot& s = m.Glyph(gs[k].face, gs[k].glyph, px);
      if (s.w > 0 && !IsSpace(text[k])) {
        // Slot offsets run downwards: y0 = -20 and h = 24 put the top 20 above the baseline and
        // the bottom 4 below.
        pending.push_back({s, {x + s.x0, baseline - (s.y0 + s.h)}, {x + s.x0 + s.w, baseline - s.y0}, text[k], k});
      }
      x += gs[k].adv;
    }
    // The caret after the line's last character, and at a line break.
    out.carets[b] = {Vec2(x, baseline) / ppu, static_cast<int>(li)};
  }
  if (m.resets != resetsBefore && !m.retrying) {
    // The atlas was reset while this text was placed: its earlier glyphs are gone, so once more.
    m.retrying = true;
    // `retrying` limits this to one repeat, so text that keeps filling the atlas cannot recurse
    // without end.
    TextLayout again = Layout(text, style, rectSize, pixelsPerUnit);
    m.retrying = false;
    return again;
  }
  // Read after the last Glyph call, because growth changes the height that v is divided by.
  float aw = static_cast<float>(m.atlas.width), ah = static_cast<float>(m.atlas.height);
  for (const Pending& p : pending) {
    out.quads.push_back({p.min / ppu,
                         p.max / ppu,
                         {p.slot.x / aw, p.slot.y / ah},
                         {(p.slot.x + p.slot.w) / aw, (p.slot.y + p.slot.h) / ah},
                         p.cp,
                         p.index});
  }
  out.lineHeight = lineH / ppu;
  out.size = Vec2(widest, totalH) / ppu;
  return out;
}

}  // namespace eng::ui
