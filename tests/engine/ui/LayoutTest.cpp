// Rectangle layout: anchors, pivot, stretch, nesting, scale and rotation, and canvas scaling.
#include <cmath>

#include "UiFixture.h"
#include "engine/ui/LayoutGroup.h"

using eng::Vec2;
using eng::ui::Rect;

namespace {

// Checks rectangle layout by building small element trees on a canvas, rebuilding, and comparing
// window-space bounds with numbers worked out by hand. Layout input has y pointing up while the
// expected bounds have y pointing down, so a positive y offset lowers the expected window y. Tests
// change anchors, scale, screen size or group settings first and call Rebuild before they read a
// result. The single-element cases run from a table; the later tests cover nesting, canvas
// scaling, resizing through setters and stacking in a layout group.
struct LayoutCase {
  const char* name;
  Vec2 anchorMin, anchorMax, pivot, pos, size;
  Rect window;  ///< expected bounds in window pixels (y down) on a 1280 x 720 canvas at scale 1
};

// Size is added to the span between the anchors, so it is the full size only where the anchors
// coincide. "Stretched with margins" gives 1280 - 40 = 1240 wide, centred at 20..1260, and "left
// half" gets 640 x 720 from a size of zero. "Offset up and right" moves the centre from (640, 360)
// to (740, 310).
const LayoutCase kCases[] = {
    {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {{540, 310}, {740, 410}}},
    {"offset up and right", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {200, 100}, {{640, 260}, {840, 360}}},
    {"bottom left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {{10, 650}, {110, 700}}},
    {"top right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50}, {{1170, 10}, {1270, 60}}},
    {"pivot at the right bottom", {0.5f, 0.5f}, {0.5f, 0.5f}, {1, 0}, {0, 0}, {100, 100}, {{540, 260}, {640, 360}}},
    {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -20}, {{20, 10}, {1260, 710}}},
    {"top bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 80}, {{0, 0}, {1280, 80}}},
    {"left half", {0, 0}, {0.5f, 1}, {0, 0.5f}, {0, 0}, {0, 0}, {{0, 0}, {640, 720}}},
};

// Uses non-fatal checks, so one failing case reports every wrong edge. The tolerance absorbs float
// rounding.
void ExpectRect(const Rect& got, const Rect& want, const std::string& what) {
  EXPECT_NEAR(got.min.x, want.min.x, 1e-3f) << what;
  EXPECT_NEAR(got.min.y, want.min.y, 1e-3f) << what;
  EXPECT_NEAR(got.max.x, want.max.x, 1e-3f) << what;
  EXPECT_NEAR(got.max.y, want.max.y, 1e-3f) << what;
}

}  // namespace

using LayoutTest = kwtest::UiFixture;

TEST_F(LayoutTest, anchors_pivot_and_offsets_place_the_rectangle) {
  auto& canvas = MakeCanvas("Canvas");
  for (const LayoutCase& c : kCases) {
    auto& r = Element(c.name, canvas.GetObject(), c.anchorMin, c.anchorMax, c.pos, c.size, c.pivot);
    Ui().Rebuild();
    ExpectRect(r.WindowRect(), c.window, c.name);
    // Removes the element so that the canvas holds one case at a time.
    world.DestroyImmediate(&r.GetObject());
  }
}

TEST_F(LayoutTest, children_lay_out_in_their_parent_and_follow_its_scale_and_rotation) {
  auto& canvas = MakeCanvas("Canvas");
  auto& panel = Element("Panel", canvas.GetObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200});
  auto& child = Element("Child", panel.GetObject(), {0, 0}, {1, 1}, {0, 0}, {-20, -20});
  auto& corner = Element("Corner", panel.GetObject(), {1, 1}, {1, 1}, {0, 0}, {20, 20}, {1, 1});
  Ui().Rebuild();
  // The panel covers 440..840 by 260..460. The child spans it less 20 each way, 380 x 180 about
  // the same centre.
  ExpectRect(child.WindowRect(), {{450, 270}, {830, 450}}, "stretched child");
  ExpectRect(corner.WindowRect(), {{820, 260}, {840, 280}}, "corner child");

  // The panel's transform scale and local position are part of the layout.
  panel.SetScale({2, 2});
  panel.GetTransform().SetLocalPosition({10, 0, 0});
  Ui().Rebuild();
  // The centre moves to (650, 360) and the panel doubles to 800 x 400. The child's margins double
  // too: 760 x 360, so x runs 270..1030. The panel's own offset of 10 is not doubled.
  ExpectRect(child.WindowRect(), {{270, 180}, {1030, 540}}, "child of a scaled panel");
  ExpectRect(corner.WindowRect(), {{1010, 160}, {1050, 200}}, "corner of a scaled panel");

  // A quarter turn swaps the bounds' width and height; points are tested against the turned shape.
  panel.SetScale({1, 1});
  // Scale and position go back to neutral so that the numbers below come from the rotation alone.
  panel.GetTransform().SetLocalPosition({0, 0, 0});
  panel.SetRotation(90);
  Ui().Rebuild();
  ExpectRect(panel.WindowRect(), {{540, 160}, {740, 560}}, "turned panel");
  // This point is 180 above the centre: inside the turned half height of 200, outside the unturned
  // 100. The next point is 160 to the right, where the opposite holds.
  EXPECT_TRUE(panel.ContainsWindowPoint({640, 180}));
  EXPECT_FALSE(panel.ContainsWindowPoint({800, 360})) << "inside the unturned shape only";
  // Counter-clockwise on screen: the top-right corner goes to the top left.
  ExpectRect(corner.WindowRect(), {{540, 160}, {560, 180}}, "corner of the turned panel");
}

TEST_F(LayoutTest, a_zero_scale_leaves_nothing_to_hit) {
  auto& canvas = MakeCanvas("Canvas");
  auto& box = Element("Box", canvas.GetObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
  box.SetScale({0, 0});
  Ui().Rebuild();
  // Tests the box's own centre, the one point that a rectangle collapsed to nothing still touches.
  EXPECT_FALSE(box.ContainsWindowPoint({640, 360}));
}

struct ScaleCase {
  int width, height;
  // 0 follows the width, 1 the height. Between them the two ratios blend geometrically: 1920 x 720
  // at 0.5 gives sqrt(1.5 * 1), about 1.225, not the average 1.25.
  float match;
  float scale;
};

TEST_F(LayoutTest, canvas_scales_its_reference_resolution_to_the_screen) {
  const ScaleCase cases[] = {
      {1280, 720, 0, 1},    {2560, 1440, 0, 2}, {2560, 1440, 1, 2},
      {1920, 720, 0, 1.5f}, {1920, 720, 1, 1},  {1920, 720, 0.5f, std::sqrt(1.5f)},
      {1280, 1440, 0, 1},   {1280, 1440, 1, 2},
  };
  auto& canvas = MakeCanvas("Canvas");
  auto& centred = Element("Centred", canvas.GetObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
  auto& right = Element("Right", canvas.GetObject(), {1, 0.5f}, {1, 0.5f}, {0, 0}, {100, 100}, {1, 0.5f});
  auto& full = Element("Full", canvas.GetObject(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
  for (const ScaleCase& c : cases) {
    std::string what = std::to_string(c.width) + "x" + std::to_string(c.height) + " match " + std::to_string(c.match);
    // Screen size and match are both set before the rebuild; the same three elements are laid out
    // again for each case.
    eng::ui::SetScreenSize(c.width, c.height);
    canvas.matchWidthOrHeight = c.match;
    Ui().Rebuild();
    EXPECT_NEAR(canvas.CurrentScale(), c.scale, 1e-4f) << what;
    float w = static_cast<float>(c.width), h = static_cast<float>(c.height);
    // A size of 100 canvas units reaches 50 * scale pixels to each side of the screen's centre. At
    // 1920 x 720 with match 0 that is 75 pixels, so x runs 885..1035.
    ExpectRect(centred.WindowRect(),
               {{w / 2 - 50 * c.scale, h / 2 - 50 * c.scale}, {w / 2 + 50 * c.scale, h / 2 + 50 * c.scale}},
               what + " centred");
    EXPECT_NEAR(right.WindowRect().max.x, w, 1e-3f) << what << ": anchored to the right edge";
    EXPECT_NEAR(right.WindowRect().Width(), 100 * c.scale, 1e-3f) << what;
    // A stretched element fills the screen at any scale, because the canvas measures screen /
    // scale units. 1280 x 1440 at scale 2 is 640 x 720 units.
    ExpectRect(full.WindowRect(), {{0, 0}, {w, h}}, what + " stretched");
  }
}

TEST_F(LayoutTest, constant_pixel_size_ignores_the_screen_and_bad_references_are_reported) {
  auto& canvas = MakeCanvas("Canvas");
  canvas.scaleMode = eng::ui::ScaleMode::ConstantPixelSize;
  canvas.scaleFactor = 1.5f;
  // A size whose ratios to 1280 x 720 are about 2.34 and 2.78, so 1.5 can only come from
  // scaleFactor.
  eng::ui::SetScreenSize(3000, 2000);
  Ui().Rebuild();
  EXPECT_FLOAT_EQ(canvas.CurrentScale(), 1.5f);

  canvas.scaleMode = eng::ui::ScaleMode::ScaleWithScreenSize;
  // A zero width cannot serve as a divisor. The expected result is a logged message and a scale of
  // 1, not the 1.5 left from before.
  canvas.referenceResolution = {0, 720};
  Ui().Rebuild();
  EXPECT_FLOAT_EQ(canvas.CurrentScale(), 1.0f);
  EXPECT_TRUE(eng::Log::Contains("Canvas Canvas: reference resolution must be positive"));
}

TEST_F(LayoutTest, set_size_keeps_the_anchors) {
  auto& canvas = MakeCanvas("Canvas");
  auto& bar = Element("Bar", canvas.GetObject(), {0.25f, 0.5f}, {0.75f, 0.5f}, {0, 0}, {0, 40});
  Ui().Rebuild();
  EXPECT_FLOAT_EQ(bar.Size().x, 640);
  // The anchors span half of 1280, which is 640 units, so a width of 700 has to be held as 60
  // beyond the span. The vertical anchors coincide, so the height of 50 is held as it is.
  bar.SetSize({700, 50});
  Ui().Rebuild();
  EXPECT_FLOAT_EQ(bar.Size().x, 700);
  EXPECT_FLOAT_EQ(bar.Size().y, 50);
  EXPECT_EQ(bar.anchorMin, Vec2(0.25f, 0.5f));
}

TEST_F(LayoutTest, corner_offsets_move_one_corner_of_a_stretched_rectangle) {
  auto& canvas = MakeCanvas("Canvas");
  // A form fitted to a safe area: stretched, then the top and the left pulled in.
  auto& form = Element("Form", canvas.GetObject(), {0, 0}, {1, 1}, {0, 0}, {0, 0}, {0.3f, 0.7f});
  // Offsets are measured from the anchored corners with y up: -60 lowers the top edge to window y
  // 60. The uneven pivot shows whether moving one corner disturbs the other.
  form.SetOffsetMax({0, -60});
  form.SetOffsetMin({80, 0});
  Ui().Rebuild();
  ExpectRect(form.WindowRect(), {{80, 60}, {1280, 720}}, "pulled in at the top and the left");
  EXPECT_EQ(form.OffsetMin(), Vec2(80, 0));
  EXPECT_EQ(form.OffsetMax(), Vec2(0, -60));
}

TEST_F(LayoutTest, a_layout_group_stacks_its_children_and_fits_its_content) {
  auto& canvas = MakeCanvas("Canvas");
  // The height of 10 is only a starting value; fitContent replaces it.
  auto& list = Element("List", canvas.GetObject(), {0.5f, 1}, {0.5f, 1}, {0, 0}, {300, 10}, {0.5f, 1});
  auto& group = list.GetObject().AddComponent<eng::ui::LayoutGroup>();
  group.padding = {10, 10, 5, 5};
  group.spacing = 4;
  group.fitContent = true;
  std::vector<eng::ui::RectTransform*> rows;
  for (int i = 0; i < 3; ++i) {
    // The pivots differ on purpose: rows must be placed by their edges, not by their pivots. The
    // width of 50 gives way to 300 - 10 - 10 = 280.
    auto& r = Element("Row" + std::to_string(i), list.GetObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {50, 40},
                      i == 1 ? Vec2(0.5f, 0.5f) : Vec2(0, 0));
    rows.push_back(&r);
  }
  // The preferred height wins over the element's own 40.
  rows[2]->GetObject().AddComponent<eng::ui::LayoutElement>().preferredHeight = 60;
  auto& loose = Element("Badge", list.GetObject(), {1, 1}, {1, 1}, {0, 0}, {20, 20}, {1, 1});
  // An ignored child is neither moved nor counted, so its 20 units are absent from the fitted
  // height of 158.
  loose.GetObject().AddComponent<eng::ui::LayoutElement>().ignoreLayout = true;
  Ui().Rebuild();

  // The list hangs from the top centre: window x 490..790, from y 0 down.
  EXPECT_FLOAT_EQ(list.Size().y, 5 + 40 + 4 + 40 + 4 + 60 + 5);
  ExpectRect(rows[0]->WindowRect(), {{500, 5}, {780, 45}}, "first row, stretched across");
  ExpectRect(rows[1]->WindowRect(), {{500, 49}, {780, 89}}, "second row, whatever its pivot");
  ExpectRect(rows[2]->WindowRect(), {{500, 93}, {780, 153}}, "third row, its own height");
  ExpectRect(loose.WindowRect(), {{770, 0}, {790, 20}}, "left where it was put");

  rows[1]->GetObject().SetActive(false);
  Ui().Rebuild();
  // An inactive row takes one spacing with it: 158 - 40 - 4 = 114.
  EXPECT_FLOAT_EQ(list.Size().y, 5 + 40 + 4 + 60 + 5);
  ExpectRect(rows[2]->WindowRect(), {{500, 49}, {780, 109}}, "closes the gap");
}
