// Hit-testing and click routing: canvases in sort order, canvas groups that block or let
// pointers through, bubbling to the handler, masks, drags, and the automation's click.
#include "UiFixture.h"
#include "engine/core/Automation.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

using eng::Vec2;
namespace ui = eng::ui;

namespace {

struct RoutingTest : kwtest::UiFixture {
  ui::Button& MakeButton(const std::string& name, eng::SceneObject& parent, Vec2 pos, Vec2 size) {
    auto& img = Box(name, parent, pos, size);
    return img.GetObject().AddComponent<ui::Button>();
  }
  std::string Click(eng::SceneObject& o) { return o.GetWorld().Automation().click(o); }
  void Tap(Vec2 p) {
    Ui().Events().PointerDown(ui::kMousePointer, p);
    Ui().Events().PointerUp(ui::kMousePointer, p);
  }
};

}  // namespace

TEST_F(RoutingTest, the_canvas_with_the_higher_sort_order_takes_the_pointer_whatever_the_scene_order) {
  // The upper canvas is made first, so scene order alone would put it below.
  auto& high = MakeCanvas("High", 10);
  auto& low = MakeCanvas("Low", 0);
  auto& button = MakeButton("Start", low.GetObject(), {0, 0}, {200, 80});
  auto& cover = Box("Cover", high.GetObject(), {0, 0}, {400, 400});
  Ui().Rebuild();
  ASSERT_EQ(Ui().Canvases().size(), 2u);
  EXPECT_EQ(Ui().Canvases()[0], &low) << "drawn first, below";
  EXPECT_EQ(Ui().Raycast({640, 360}), &cover.GetObject());

  std::string err = Click(button.GetObject());
  EXPECT_EQ(err,
            "the click on Low/Start at (640, 360) was taken by High/Cover on the canvas High (sort order 10) above it");
  EXPECT_EQ(button.clicks, 0);

  // Swapping the order hands the pointer back.
  high.sortOrder = -1;
  EXPECT_EQ(Click(button.GetObject()), "");
  EXPECT_EQ(button.clicks, 1);

  // Raycast targets and canvases that do not take raycasts let the pointer through.
  high.sortOrder = 10;
  cover.raycastTarget = false;
  EXPECT_EQ(Click(button.GetObject()), "");
  cover.raycastTarget = true;
  high.receivesRaycasts = false;
  EXPECT_EQ(Click(button.GetObject()), "");
  EXPECT_EQ(button.clicks, 3);
}

TEST_F(RoutingTest, a_blocking_canvas_group_takes_clicks_and_a_non_blocking_one_lets_them_through) {
  auto& canvas = MakeCanvas("Canvas");
  auto& button = MakeButton("Start", canvas.GetObject(), {0, 0}, {200, 80});
  auto& modal = Element("Modal", canvas.GetObject(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
  auto& group = modal.GetObject().AddComponent<ui::CanvasGroup>();
  auto& dim = Box("Dim", modal.GetObject(), {0, 0}, {1280, 720});

  EXPECT_EQ(Click(button.GetObject()), "the click on Canvas/Start at (640, 360) was taken by Canvas/Modal/Dim");
  EXPECT_EQ(button.clicks, 0);

  // An invisible group still blocks: only blocksRaycasts lets the pointer through.
  group.alpha = 0;
  EXPECT_EQ(Click(button.GetObject()), "the click on Canvas/Start at (640, 360) was taken by Canvas/Modal/Dim");
  group.blocksRaycasts = false;
  EXPECT_EQ(Click(button.GetObject()), "");
  EXPECT_EQ(button.clicks, 1);

  // The flag reaches everything below the group, not only the group's own object.
  EXPECT_EQ(Ui().Raycast({640, 360}), &button.GetObject());
  (void)dim;
}

TEST_F(RoutingTest, a_group_that_disallows_interaction_keeps_the_click_but_not_the_effect) {
  auto& canvas = MakeCanvas("Canvas");
  auto& panel = Element("Panel", canvas.GetObject(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
  auto& group = panel.GetObject().AddComponent<ui::CanvasGroup>();
  auto& button = MakeButton("Start", panel.GetObject(), {0, 0}, {200, 80});
  group.interactable = false;
  EXPECT_EQ(Click(button.GetObject()), "Canvas/Panel/Start is not interactable");
  EXPECT_EQ(button.clicks, 0);
  Frames(1);
  EXPECT_EQ(button.GetObject().GetComponent<ui::Image>()->Tint(), button.disabledColor);

  // A nested group that ignores its parents is interactable again.
  auto& inner = button.GetObject().AddComponent<ui::CanvasGroup>();
  inner.ignoreParentGroups = true;
  EXPECT_EQ(Click(button.GetObject()), "");
  EXPECT_EQ(button.clicks, 1);
}

TEST_F(RoutingTest, clicks_bubble_from_a_label_to_its_button_and_need_press_and_release_on_it) {
  auto& canvas = MakeCanvas("Canvas");
  auto& a = MakeButton("A", canvas.GetObject(), {-200, 0}, {200, 80});
  auto& b = MakeButton("B", canvas.GetObject(), {200, 0}, {200, 80});
  auto& label = Element("Label", a.GetObject(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
  label.GetObject().AddComponent<ui::Text>().text = "A";
  Ui().Rebuild();
  EXPECT_EQ(Ui().Raycast({440, 360}), &label.GetObject()) << "the label is drawn on top";

  Tap({440, 360});
  EXPECT_EQ(a.clicks, 1) << "the label has no click handler; its button takes it";

  auto& ev = Ui().Events();
  ev.PointerDown(ui::kMousePointer, {440, 360});
  ev.PointerUp(ui::kMousePointer, {840, 360});
  EXPECT_EQ(a.clicks, 1) << "released over another button";
  EXPECT_EQ(b.clicks, 0) << "pressed elsewhere";

  ev.PointerDown(ui::kMousePointer, {440, 360});
  ev.PointerUp(ui::kMousePointer, {100, 100});
  EXPECT_EQ(a.clicks, 1) << "released over nothing";

  // Two fingers at once each click their own button.
  ev.PointerDown(ui::kFirstTouchPointer, {440, 360});
  ev.PointerDown(ui::kFirstTouchPointer + 1, {840, 360});
  ev.PointerUp(ui::kFirstTouchPointer + 1, {840, 360});
  ev.PointerUp(ui::kFirstTouchPointer, {440, 360});
  EXPECT_EQ(a.clicks, 2);
  EXPECT_EQ(b.clicks, 1);
}

TEST_F(RoutingTest, hover_and_press_tint_the_button) {
  auto& canvas = MakeCanvas("Canvas");
  auto& a = MakeButton("A", canvas.GetObject(), {0, 0}, {200, 80});
  auto& img = *a.GetObject().GetComponent<ui::Image>();
  auto& ev = Ui().Events();
  ev.PointerMove(ui::kMousePointer, {640, 360});
  Frames(1);
  EXPECT_EQ(img.Tint(), a.highlightedColor);
  ev.PointerDown(ui::kMousePointer, {640, 360});
  Frames(1);
  EXPECT_EQ(img.Tint(), a.pressedColor);
  ev.PointerUp(ui::kMousePointer, {640, 360});
  ev.PointerMove(ui::kMousePointer, {10, 10});
  Frames(1);
  EXPECT_EQ(img.Tint(), a.normalColor);
}

TEST_F(RoutingTest, a_mask_clips_hits_and_a_drag_scrolls_instead_of_clicking) {
  auto& canvas = MakeCanvas("Canvas");
  // A 300 x 200 viewport at the centre with a 300 x 600 list whose top sits at the viewport's top.
  auto& view = Box("View", canvas.GetObject(), {0, 0}, {300, 200});
  view.GetObject().AddComponent<ui::Mask>();
  auto& scroll = view.GetObject().AddComponent<ui::ScrollView>();
  auto& content = Element("Content", view.GetObject(), {0, 1}, {1, 1}, {0, 0}, {0, 600}, {0.5f, 1});
  scroll.content = &content;
  scroll.horizontal = false;
  auto& first = MakeButton("First", content.GetObject(), {0, 250}, {300, 100});
  auto& hidden = MakeButton("Hidden", content.GetObject(), {0, -250}, {300, 100});
  Frames(1);

  EXPECT_EQ(Ui().Raycast(first.GetObject().GetComponent<ui::RectTransform>()->WindowCenter()), &first.GetObject());
  Vec2 hiddenAt = hidden.GetObject().GetComponent<ui::RectTransform>()->WindowCenter();
  EXPECT_EQ(Ui().Raycast(hiddenAt), nullptr) << "outside the mask";
  EXPECT_NE(Click(hidden.GetObject()), "");
  EXPECT_EQ(hidden.clicks, 0);
  EXPECT_FLOAT_EQ(scroll.NormalizedPosition().y, 1) << "at the top";

  // Drag up by 150 pixels from the first entry: the list moves, the entry is not clicked.
  auto& ev = Ui().Events();
  ev.PointerDown(ui::kMousePointer, {640, 310});
  for (int i = 1; i <= 10; ++i) ev.PointerMove(ui::kMousePointer, {640, 310.0f - 15 * i});
  ev.PointerUp(ui::kMousePointer, {640, 160});
  EXPECT_EQ(first.clicks, 0);
  EXPECT_FLOAT_EQ(content.anchoredPosition.y, 150);

  // Dragging past the end stops at the end: 400 units of room.
  ev.PointerDown(ui::kMousePointer, {640, 400});
  for (int i = 1; i <= 20; ++i) ev.PointerMove(ui::kMousePointer, {640, 400.0f - 30 * i});
  ev.PointerUp(ui::kMousePointer, {640, -200});
  EXPECT_FLOAT_EQ(content.anchoredPosition.y, 400);
  EXPECT_FLOAT_EQ(scroll.NormalizedPosition().y, 0) << "at the bottom";
  EXPECT_EQ(Click(hidden.GetObject()), "") << "now inside the mask";
  EXPECT_EQ(hidden.clicks, 1);

  // The wheel turned away from the player shows what lies above.
  ev.Scroll({640, 360}, {0, 1});
  EXPECT_FLOAT_EQ(content.anchoredPosition.y, 380);
  EXPECT_TRUE(ev.TakesScroll({640, 360})) << "over the list, the wheel is the list's";
  EXPECT_FALSE(ev.TakesScroll({50, 50})) << "beside it, the game may zoom";
  scroll.SetNormalizedPosition({0, 1});
  EXPECT_FLOAT_EQ(content.anchoredPosition.y, 0);
}

TEST_F(RoutingTest, automation_click_reports_elements_it_cannot_reach) {
  auto& canvas = MakeCanvas("Canvas");
  auto& off = MakeButton("Off", canvas.GetObject(), {2000, 0}, {100, 100});
  EXPECT_EQ(Click(off.GetObject()), "the centre of Canvas/Off (2640, 360) is outside the screen");
  auto& plain = world.CreateObject("Plain");
  EXPECT_EQ(Click(plain), "Plain is not an interface element on an active canvas");
  auto& bare = Element("Bare", canvas.GetObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10});
  EXPECT_EQ(Click(bare.GetObject()), "nothing at the centre of Canvas/Bare (640, 360) takes pointers");
}
