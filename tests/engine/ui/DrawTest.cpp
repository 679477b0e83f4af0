// What the interface hands the renderer: drawing order across canvases, group alpha, mask clip
// rectangles, sliced images, and textures from files.
#include <stb_image_write.h>

#include <unistd.h>

#include <filesystem>

#include "UiFixture.h"
#include "engine/data/Content.h"
#include "engine/ui/ScrollView.h"

using eng::Vec2;
namespace ui = eng::ui;

namespace {

// Builds small canvases, runs a frame and checks the vertices, indices and commands that come out
// for the renderer. Each plain quad takes six indices, so the size of the index list tells how
// many were drawn, and their order in it is the drawing order. Commands split that list wherever
// the clip rectangle changes. Expected positions are window pixels with y down, on a screen whose
// centre is (640, 360). Tests that call Draw again change the scene in between, so later checks
// depend on the earlier edits.
struct DrawTest : kwtest::UiFixture {
  // Runs a frame first, since the list reflects the scene as of the last frame. It comes back by
  // reference and the next call may refill it, so read what you need before drawing again.
  const ui::DrawList& Draw() {
    Frames(1);
    return ui::FrameDrawList();
  }
  /// Colour of the first vertex of the quad that starts at index `quad * 6`.
  eng::Color QuadColor(const ui::DrawList& l, int quad) { return l.vertices[l.indices[quad * 6]].color; }
};

}  // namespace

TEST_F(DrawTest, canvases_draw_in_sort_order_and_children_after_their_parents) {
  auto& top = MakeCanvas("Top", 5);
  auto& bottom = MakeCanvas("Bottom", -5);
  Box("Red", top.GetObject(), {0, 0}, {10, 10}).color = {1, 0, 0, 1};
  auto& green = Box("Green", bottom.GetObject(), {0, 0}, {10, 10});
  green.color = {0, 1, 0, 1};
  Box("Blue", green.GetObject(), {0, 0}, {10, 10}).color = {0, 0, 1, 1};
  const ui::DrawList& l = Draw();
  // Three quads of six indices. The lower sort order goes first, so the order is Green, its child
  // Blue, then Red, although Top was created first.
  ASSERT_EQ(l.indices.size(), 18u);
  EXPECT_EQ(QuadColor(l, 0), eng::Color(0, 1, 0, 1));
  EXPECT_EQ(QuadColor(l, 1), eng::Color(0, 0, 1, 1));
  EXPECT_EQ(QuadColor(l, 2), eng::Color(1, 0, 0, 1));
  EXPECT_EQ(l.commands.size(), 1u) << "untextured quads without clipping share one command";
  // Window pixels, y down: the first vertex of a quad is its top-left corner.
  EXPECT_EQ(l.vertices[0].position, Vec2(635, 355));
  // Vertex 2 is the corner opposite vertex 0: a 10 by 10 box around (640, 360) runs from (635,
  // 355) to (645, 365).
  EXPECT_EQ(l.vertices[2].position, Vec2(645, 365));
}

TEST_F(DrawTest, group_alpha_multiplies_down_and_inactive_or_invisible_parts_draw_nothing) {
  auto& canvas = MakeCanvas("Canvas");
  auto& panel = Box("Panel", canvas.GetObject(), {0, 0}, {100, 100});
  panel.color = {1, 1, 1, 0.5f};
  auto& outer = panel.GetObject().AddComponent<ui::CanvasGroup>();
  outer.alpha = 0.5f;
  auto& child = Box("Child", panel.GetObject(), {0, 0}, {50, 50});
  child.GetObject().AddComponent<ui::CanvasGroup>().alpha = 0.5f;
  const ui::DrawList& l = Draw();
  ASSERT_EQ(l.indices.size(), 12u);
  // The panel's own 0.5 times its group's 0.5.
  EXPECT_FLOAT_EQ(QuadColor(l, 0).a, 0.25f);
  // Two groups of 0.5 each. The panel's colour is not handed down, or this would be 0.125.
  EXPECT_FLOAT_EQ(QuadColor(l, 1).a, 0.25f);
  outer.alpha = 0;
  EXPECT_TRUE(Draw().indices.empty());
  outer.alpha = 1;
  // The edits add up: the child stays inactive from here, so switching off the panel below leaves
  // nothing to draw.
  child.GetObject().SetActive(false);
  EXPECT_EQ(Draw().indices.size(), 6u);
  panel.SetEnabled(false);
  EXPECT_TRUE(Draw().indices.empty());
}

TEST_F(DrawTest, children_of_a_mask_carry_its_clip_rectangle) {
  auto& canvas = MakeCanvas("Canvas");
  auto& view = Box("View", canvas.GetObject(), {0, 0}, {200, 100});
  auto& mask = view.GetObject().AddComponent<ui::Mask>();
  auto& inner = Box("Inner", view.GetObject(), {0, 0}, {400, 400});
  inner.color = {1, 0, 0, 1};
  auto& nested = Box("Nested", inner.GetObject(), {0, 0}, {50, 50});
  nested.GetObject().AddComponent<ui::Mask>();
  Box("Deep", nested.GetObject(), {0, 0}, {100, 100});
  const ui::DrawList& l = Draw();
  // Split by clip: View without one, then Inner and Nested under View's, then Deep under both
  // masks. Nested's own graphic is not cut by its own mask, just by the outer one.
  ASSERT_EQ(l.commands.size(), 3u);
  EXPECT_EQ(l.commands[0].clip.width, 0) << "the mask's own graphic is not clipped";
  // View is 200 by 100 around (640, 360), so its left edge is 640 - 100 = 540 and its top 360 - 50
  // = 310.
  EXPECT_FLOAT_EQ(l.commands[1].clip.x, 540);
  EXPECT_FLOAT_EQ(l.commands[1].clip.y, 310);
  EXPECT_FLOAT_EQ(l.commands[1].clip.width, 200);
  EXPECT_FLOAT_EQ(l.commands[1].clip.height, 100);
  EXPECT_EQ(l.commands[1].indexCount, 12u) << "Inner and Nested";
  EXPECT_FLOAT_EQ(l.commands[2].clip.width, 50) << "nested masks intersect";
  EXPECT_FLOAT_EQ(l.commands[2].clip.height, 50);
  mask.showMaskGraphic = false;
  // With View's quad gone the first command is the one for Inner, which carries the clip.
  EXPECT_EQ(Draw().commands[0].clip.width, 200) << "the hidden mask graphic is left out";
}

TEST_F(DrawTest, a_sliced_image_keeps_its_borders_and_stretches_its_middle) {
  auto& canvas = MakeCanvas("Canvas");
  auto& img = Box("Panel", canvas.GetObject(), {0, 0}, {200, 100});
  img.texture = "builtin:rounded";
  img.imageType = ui::ImageType::Sliced;
  const ui::DrawList& l = Draw();
  // Three rows of three pieces, one quad each.
  ASSERT_EQ(l.indices.size(), 9u * 6u);
  ASSERT_EQ(l.commands.size(), 1u);
  ASSERT_NE(l.commands[0].texture, nullptr);
  float tw = static_cast<float>(l.commands[0].texture->width);
  // The bottom-left corner piece comes first: 16 units of rectangle for 16 texels of texture.
  const ui::UiVertex& tl = l.vertices[0];
  const ui::UiVertex& br = l.vertices[2];
  // The panel covers x 540 to 740 and y 310 to 410, so a 16 unit corner at the bottom left spans
  // (540, 394) to (556, 410).
  EXPECT_EQ(tl.position, Vec2(540, 394));
  EXPECT_EQ(br.position, Vec2(556, 410));
  EXPECT_FLOAT_EQ(tl.uv.x, 0);
  EXPECT_FLOAT_EQ(br.uv.x, 16 / tw);
  // Smaller than its borders, the image shrinks them instead of overlapping.
  img.GetRect().sizeDelta = {20, 20};
  const ui::DrawList& small = Draw();
  EXPECT_EQ(small.indices.size(), 4u * 6u) << "no middle row or column";
  // Two borders of 16 need 32 but have 20, so each shrinks to 10. The bottom-left piece then runs
  // from (630, 360) to (640, 370).
  EXPECT_EQ(small.vertices[2].position, Vec2(640, 370));
}

TEST_F(DrawTest, textures_come_from_content_files_and_missing_ones_are_reported) {
  namespace fs = std::filesystem;
  // The content root is shared by the whole process, so it is kept here and put back at the end
  // for the tests that follow.
  fs::path old = eng::Content::Root();
  // The process number keeps test runs going on at the same time out of each other's folder.
  fs::path dir = fs::temp_directory_path() / ("kw_ui_draw_" + std::to_string(::getpid()));
  fs::create_directories(dir / "UI");
  unsigned char px[2 * 2 * 4] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
  // The last argument is the length of a row in bytes: two pixels of four bytes.
  ASSERT_TRUE(stbi_write_png((dir / "UI" / "tiny.png").string().c_str(), 2, 2, 4, px, 8));
  eng::Content::SetRoot(dir);

  auto& canvas = MakeCanvas("Canvas");
  auto& img = Box("Icon", canvas.GetObject(), {0, 0}, {64, 64});
  img.texture = "UI/tiny.png";
  const eng::Image* tex = img.Texture();
  ASSERT_NE(tex, nullptr);
  EXPECT_EQ(tex->width, 2);
  EXPECT_EQ(tex->GetPixel(1, 0), eng::Color(0, 1, 0, 1));
  EXPECT_EQ(Draw().commands[0].texture, tex);

  img.texture = "UI/none.png";
  EXPECT_EQ(img.Texture(), nullptr);
  EXPECT_TRUE(eng::Log::Contains("Image Canvas/Icon: texture \"UI/none.png\" is not under content/"));
  // A missing texture costs the picture, not the quad: its six indices are still there.
  EXPECT_EQ(Draw().indices.size(), 6u) << "drawn in plain colour instead";
  img.texture = "builtin:star";
  EXPECT_EQ(img.Texture(), nullptr);
  EXPECT_TRUE(
      eng::Log::Contains("Image Canvas/Icon: no builtin texture \"star\" (circle, ring, rounded, outline, gradient)"));

  eng::Content::SetRoot(old);
  fs::remove_all(dir);
}
