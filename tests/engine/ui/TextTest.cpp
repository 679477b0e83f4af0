// Text layout: Chinese and English glyphs from the atlas, wrapping, alignment and line spacing.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "UiFixture.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"
#include "engine/ui/Utf8.h"

using eng::Vec2;
namespace ui = eng::ui;

namespace {

// Lays out strings with the shared font library and checks the resulting quads, lines and carets,
// then the path from a text component to the frame's draw list. Text is decoded from UTF-8 to code
// points first, so every index in a layout counts code points. Positions in a layout have y
// pointing up, with the rectangle's bottom at 0, while drawn vertices are in window pixels with y
// down. Expected widths are measured from the installed font instead of being fixed numbers. The
// last test needs no fixture and searches a temporary folder tree for font files.
ui::TextLayout Lay(const std::string& text, ui::TextStyle style, Vec2 rect, float ppu = 1) {
  return ui::FontLibrary::Get().Layout(ui::DecodeUtf8Lossy(text), style, rect, ppu);
}

/// Highest coverage inside a quad's part of the atlas.
int MaxAlpha(const eng::Image& atlas, const ui::GlyphQuad& q) {
  // Texture coordinates run from 0 to 1 and become pixel indices by multiplying by the atlas size.
  // The upper bounds are exclusive in the loops below.
  int x0 = static_cast<int>(q.uvMin.x * atlas.width), x1 = static_cast<int>(q.uvMax.x * atlas.width);
  int y0 = static_cast<int>(q.uvMin.y * atlas.height), y1 = static_cast<int>(q.uvMax.y * atlas.height);
  int best = 0;
  for (int y = y0; y < y1; ++y) {
    // Four bytes per pixel with alpha last: in an atlas 512 wide, pixel (2, 1) has its alpha at
    // (512 + 2) * 4 + 3 = 2059.
    for (int x = x0; x < x1; ++x) best = std::max(best, static_cast<int>(atlas.rgba[(y * atlas.width + x) * 4 + 3]));
  }
  return best;
}

struct TextTest : kwtest::UiFixture {
  void SetUp() override {
    kwtest::UiFixture::SetUp();
    // A fatal failure in SetUp keeps the test body from running, so a machine without the font
    // gives this one message and not a series of confusing ones.
    ASSERT_TRUE(ui::FontLibrary::Get().HasCjk()) << "the Chinese font is missing: install fonts-wqy-microhei";
  }
};

}  // namespace

TEST_F(TextTest, a_chinese_and_english_label_produces_a_drawn_quad_per_visible_character) {
  ui::TextLayout l = Lay("开始 Start", {32}, {400, 100});
  // Eight code points, one of them the space. S is the third quad but has index 3, though it
  // starts at byte 7.
  ASSERT_EQ(l.quads.size(), 7u) << "the space draws nothing";
  EXPECT_EQ(l.missingGlyphs, 0);
  EXPECT_EQ(l.quads[0].codePoint, U'开');
  EXPECT_EQ(l.quads[1].codePoint, U'始');
  EXPECT_EQ(l.quads[2].index, 3) << "indices count code points, not bytes";
  ASSERT_NE(l.atlas, nullptr);
  for (const ui::GlyphQuad& q : l.quads) {
    EXPECT_GT(q.max.x - q.min.x, 1) << static_cast<unsigned>(q.codePoint);
    EXPECT_GT(q.max.y - q.min.y, 1) << static_cast<unsigned>(q.codePoint);
    // Coverage goes up to 255. A value above 200 means solid ink, so an empty or misplaced atlas
    // region fails.
    EXPECT_GT(MaxAlpha(*l.atlas, q), 200) << "glyph pixels in the atlas for " << static_cast<unsigned>(q.codePoint);
  }
  // Chinese characters are full width, Latin letters narrower; the pen only moves forward.
  EXPECT_GT(l.quads[0].max.x - l.quads[0].min.x, l.quads[3].max.x - l.quads[3].min.x);
  for (std::size_t i = 1; i < l.quads.size(); ++i) EXPECT_GT(l.quads[i].min.x, l.quads[i - 1].min.x);

  // Glyphs are rasterised at the canvas scale but placed in canvas units.
  ui::TextLayout big = Lay("开始 Start", {32}, {400, 100}, 2);
  // If the raster scale leaked into placement, the width would be about twice as large. The
  // tolerance of 2 leaves room for rounding at different pixel sizes.
  EXPECT_NEAR(big.size.x, l.size.x, 2);
}

TEST_F(TextTest, wrapping_breaks_between_words_and_between_chinese_characters) {
  struct Case {
    const char* text;
    float width;
    std::vector<int> lineStarts;  ///< code point index where each line starts
  };
  // Widths chosen from the measured single-line sizes below.
  float word = Lay("three", {20}, {0, 0}).size.x;
  // The cases rely on a zero-sized rectangle giving the whole text on one line, so that its width
  // is the natural one.
  float han = Lay("学", {20}, {0, 0}).size.x;
  float start = Lay("Start", {20}, {0, 0}).size.x;
  // One unit of slack keeps rounding from splitting text that just fits. In "one two three" the
  // words start at 0, 4 and 8, and a line as wide as "three" holds one word. Six Chinese
  // characters at a width of four break at index 4. A newline counts as a code point, so b starts
  // at 2.
  const Case cases[] = {
      {"one two three", word + 1, {0, 4, 8}}, {"one two three", 10000, {0}}, {"学校学校学校", han * 4 + 1, {0, 4}},
      {"开始Start", start + 1, {0, 2}},       {"a\nb", 10000, {0, 2}},
  };
  for (const Case& c : cases) {
    ui::TextLayout l = Lay(c.text, {20}, {c.width, 200});
    std::vector<int> starts;
    for (const ui::TextLine& line : l.lines) {
      starts.push_back(line.first);
      EXPECT_LE(line.width, c.width) << c.text;
    }
    EXPECT_EQ(starts, c.lineStarts) << c.text;
  }
  // A word longer than the line is cut between letters rather than overflowing.
  ui::TextLayout l = Lay("abcdefghij", {20}, {word, 200});
  EXPECT_GT(l.lines.size(), 1u);
  for (const ui::TextLine& line : l.lines) EXPECT_LE(line.width, word);
  // Without wrapping one line runs past the rectangle.
  ui::TextStyle noWrap{20};
  noWrap.wrap = false;
  EXPECT_EQ(Lay("one two three", noWrap, {word, 200}).lines.size(), 1u);
}

TEST_F(TextTest, alignment_places_the_lines_in_the_rectangle) {
  const Vec2 rect{400, 200};
  struct Case {
    ui::TextAnchor anchor;
    int col, row;  ///< 0 left/top, 1 centre, 2 right/bottom
  };
  const Case cases[] = {{ui::TextAnchor::UpperLeft, 0, 0},
                        {ui::TextAnchor::MiddleCenter, 1, 1},
                        {ui::TextAnchor::LowerRight, 2, 2},
                        {ui::TextAnchor::UpperRight, 2, 0},
                        {ui::TextAnchor::LowerCenter, 1, 2}};
  for (const Case& c : cases) {
    ui::TextStyle style{24, c.anchor};
    ui::TextLayout l = Lay("Hello 你好", style, rect);
    ASSERT_FALSE(l.quads.empty());
    // The first caret marks where the line begins. The first glyph's ink may start slightly beside
    // it, so it would not do for a tolerance this tight.
    float left = l.carets.front().position.x;
    float right = left + l.lines[0].width;
    std::string what = "anchor " + std::to_string(static_cast<int>(c.anchor));
    float wantLeft = c.col == 0 ? 0 : c.col == 1 ? (rect.x - l.lines[0].width) / 2 : rect.x - l.lines[0].width;
    EXPECT_NEAR(left, wantLeft, 0.01f) << what;
    EXPECT_LE(right, rect.x + 0.01f) << what;
    // Start beyond any glyph, so the first quad replaces both. With y up, the top is the largest
    // value.
    float inkTop = -1e9f, inkBottom = 1e9f;
    for (const ui::GlyphQuad& q : l.quads) {
      inkTop = std::max(inkTop, q.max.y);
      inkBottom = std::min(inkBottom, q.min.y);
    }
    // Ink does not fill the line's height, so the vertical position is only compared within 35
    // percent of a line.
    float slack = l.lineHeight * 0.35f;
    float inkAt = c.row == 0 ? inkTop : c.row == 1 ? (inkTop + inkBottom) / 2 : inkBottom;
    // Top, centre and bottom of the rectangle are y 200, 100 and 0.
    float wantAt = c.row == 0 ? rect.y : c.row == 1 ? rect.y / 2 : 0;
    EXPECT_NEAR(inkAt, wantAt, slack) << what;
    for (const ui::GlyphQuad& q : l.quads) {
      EXPECT_GE(q.min.y, -0.5f) << what;
      EXPECT_LE(q.max.y, rect.y + 0.5f) << what;
    }
  }
}

TEST_F(TextTest, line_spacing_multiplies_the_distance_between_baselines) {
  ui::TextStyle one{20};
  ui::TextStyle two{20};
  two.lineSpacing = 2;
  ui::TextLayout a = Lay("x\ny", one, {200, 200});
  ui::TextLayout b = Lay("x\ny", two, {200, 200});
  // Carets stand before x, before the newline and before y, so index 2 is the start of the second
  // line. The first line lies higher, which makes the gap positive.
  float gapA = a.carets[0].position.y - a.carets[2].position.y;
  float gapB = b.carets[0].position.y - b.carets[2].position.y;
  // Without this, two gaps of zero would satisfy the ratio check below.
  EXPECT_GT(gapA, 15);
  EXPECT_NEAR(gapB, 2 * gapA, 0.01f);
}

TEST_F(TextTest, a_text_component_draws_its_glyphs_from_the_atlas_into_the_frame_list) {
  auto& canvas = MakeCanvas("Canvas");
  auto& r = Element("Label", canvas.GetObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 60});
  auto& text = r.GetObject().AddComponent<ui::Text>();
  text.text = "开始 Start";
  text.fontSize = 30;
  text.color = {1, 0, 0, 1};
  Frames(1);
  eng::ui::DrawList& list = eng::ui::FrameDrawList();
  // All glyphs share the atlas texture, so they fit in a single draw command. Each of the seven
  // quads takes two triangles, six indices.
  ASSERT_EQ(list.commands.size(), 1u);
  EXPECT_EQ(list.commands[0].texture, &ui::FontLibrary::Get().Atlas());
  EXPECT_EQ(list.commands[0].indexCount, 7u * 6u);
  for (const auto& v : list.vertices) {
    // The rectangle covers y 330..390. Vertices below y 370 also pass, which leaves room for parts
    // of letters that hang under the bottom edge.
    EXPECT_TRUE(r.WindowRect().Contains(v.position) || v.position.y > r.WindowRect().max.y - 20)
        << v.position.x << ", " << v.position.y;
    EXPECT_EQ(v.color, eng::Color(1, 0, 0, 1));
  }
  // Invalid UTF-8 draws as replacement characters rather than failing.
  text.text = std::string("ok\xff");
  Frames(1);
  // The bad byte becomes one code point, making three, with a caret before each and one at the
  // end.
  EXPECT_EQ(text.CurrentLayout().carets.size(), 4u);
}

TEST(FontSearch, font_folders_are_searched_deeply_with_chinese_looking_names_first) {
  namespace fs = std::filesystem;
  // The process id keeps test runs at the same time out of each other's folder; leftovers under
  // that name are deleted first.
  const fs::path root = fs::temp_directory_path() / ("kw-fonts-" + std::to_string(::getpid()));
  fs::remove_all(root);
  for (const char* f : {"a/DejaVuSans.ttf", "a/deep/er/NotoSansCJK-Regular.ttc", "b/wqy-microhei.TTC", "b/Arial.otf",
                        "b/readme.txt", "b/Hei.ttf.bak"}) {
    // Opening a file for writing does not create its folders, so they have to be there first.
    fs::create_directories((root / f).parent_path());
    std::ofstream(root / f) << "x";
  }
  const std::vector<std::string> found =
      eng::ui::FindFontFiles({(root / "a").string(), (root / "b").string(), (root / "missing").string()});
  std::vector<std::string> names;
  for (const std::string& f : found) names.push_back(fs::path(f).filename().string());
  // The files hold one byte each, so names alone decide. The extension matches in either case, and
  // Hei.ttf.bak is out because its last extension is .bak. Within each group the folder order
  // holds, a before b, and the missing folder adds nothing.
  EXPECT_EQ(names,
            (std::vector<std::string>{"NotoSansCJK-Regular.ttc", "wqy-microhei.TTC", "DejaVuSans.ttf", "Arial.otf"}));
  fs::remove_all(root);
  const std::vector<std::string> system = eng::ui::SystemFontFolders();
  // Only the last folder is fixed here; others may come before it.
  EXPECT_EQ(system.back(), "/usr/share/fonts");
}
