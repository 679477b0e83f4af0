// Panels through UIManager: made from "UI/" + type name under the one canvas that survives
// loads, shown once, faded in and out on real time, destroyed when hidden; buttons grow in and
// then swell under the pointer.
#include <gtest/gtest.h>

#include "../../support/TempContent.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/data/SceneFiles.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiSystem.h"
#include "game/ui/BasePanel.h"
#include "game/ui/ButtonAnime.h"
#include "game/ui/UIManager.h"

namespace {

// Builds real panels from templates in a temporary content folder and samples them at chosen
// moments of their animations. UIManager creates a panel on ShowPanel, hands back the same one
// while it is open, and keeps it registered after HidePanel until the fade-out is over. Time moves
// through RealSeconds, which steps the world with the clock's time scale at 0, so an animation
// that ran on scaled time would stand still and fail. Pointer moves and focus are sent straight to
// the event system, because its own reading of input is switched off.
constexpr const char* kPanel = R"({"objects": [{
  "name": "BasePanel",
  "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                 {"type": "BasePanel", "fadeTime": 0.5, "buttons": ["BasePanel/Form/Ok"]}],
  "children": [{
    "name": "Form",
    "components": [{"type": "RectTransform", "sizeDelta": [400, 300]}, {"type": "Image"}],
    "children": [{"name": "Ok", "components": [{"type": "RectTransform", "sizeDelta": [200, 60]},
                                                {"type": "Image"}, {"type": "Button"}]}]
  }]
}]})";

struct PanelTest : ::testing::Test {
  TempContent content;
  eng::World world;
  void SetUp() override {
    eng::Log::SetEcho(false);
    // One test counts log lines, so lines from earlier tests must not be there.
    eng::Log::Clear();
    eng::ui::SetScreenSize(1280, 720);
    content.Write("templates/UI/BasePanel.json", kPanel);
    content.Write("templates/UI/Canvas.json",
                  R"({"objects": [{"name": "PanelCanvas", "components": [{"type": "RectTransform"},
                      {"type": "Canvas", "sortOrder": 100}]}]})");
    // This scene holds no canvas and no panel, so a panel found after loading it must have
    // survived the load.
    content.Write("scenes/empty.json", R"({"objects": [{"name": "Thing"}]})");
    eng::SceneFiles::Install(world);
    eng::ui::UiSystem::Of(world).Events().readInput = false;
  }
  /// Real seconds with the game paused: panels must not care.
  void RealSeconds(float s) {
    // The time scale stays 0 after the call. Adding 0.5 before the cast rounds to the nearest
    // frame: 0.12 s gives 7.2 + 0.5, which is cut to 7 frames.
    world.GetClock().timeScale = 0;
    for (int i = 0, n = static_cast<int>(s * 60 + 0.5f); i < n; ++i) world.Step(1.0 / 60);
  }
  UIManager& Ui() { return UIManager::Of(world); }
  eng::SceneObject& FormOf(BasePanel& p) { return p.formTransForm->GetObject(); }
};

}  // namespace

TEST_F(PanelTest, a_panel_is_made_once_under_the_persistent_canvas_and_survives_a_scene_load) {
  BasePanel* p = Ui().ShowPanel<BasePanel>();
  ASSERT_NE(p, nullptr);
  eng::SceneObject& canvas = Ui().CanvasTrans();
  EXPECT_EQ(canvas.Name(), "PanelCanvas");
  EXPECT_EQ(p->GetTransform().Parent(), &canvas.GetTransform());
  EXPECT_EQ(Ui().GetPanel<BasePanel>(), p);
  RealSeconds(0.1f);
  // Sampled partway through the fade. A fade started again would put alpha back to 0, and no frame
  // runs before the comparison below, so the two values must be equal.
  float alpha = p->panelCanvasGroup->alpha;
  EXPECT_GT(alpha, 0);
  EXPECT_EQ(Ui().ShowPanel<BasePanel>(), p) << "an open panel is returned as it is";
  EXPECT_EQ(p->panelCanvasGroup->alpha, alpha) << "and not faded in again";
  ASSERT_TRUE(world.LoadScene("empty"));
  EXPECT_EQ(Ui().GetPanel<BasePanel>(), p);
  EXPECT_TRUE(p->GetObject().ActiveInHierarchy());
}

TEST_F(PanelTest, the_fade_in_pops_the_form_and_fades_both_groups_in_on_real_time) {
  BasePanel* p = Ui().ShowPanel<BasePanel>();
  ASSERT_NE(p, nullptr);
  // Read before any frame has run: both groups are already clear when ShowPanel returns, so the
  // panel cannot flash up at full strength first.
  EXPECT_EQ(p->panelCanvasGroup->alpha, 0);
  EXPECT_EQ(p->canvasGroup->alpha, 0);
  RealSeconds(0.1f);
  EXPECT_NEAR(FormOf(*p).GetTransform().LocalScale().x, 1.5f, 0.05f) << "out past full size first";
  // The waits add up: 6, then 7, then 9 frames, so the scale is read at about 0.10, 0.22 and 0.37
  // s.
  RealSeconds(0.12f);
  EXPECT_NEAR(FormOf(*p).GetTransform().LocalScale().x, 0.8f, 0.05f) << "then under it";
  RealSeconds(0.15f);
  EXPECT_FLOAT_EQ(FormOf(*p).GetTransform().LocalScale().x, 1);
  EXPECT_FLOAT_EQ(p->panelCanvasGroup->alpha, 1);
  EXPECT_FLOAT_EQ(p->canvasGroup->alpha, 1);
}

TEST_F(PanelTest, hiding_takes_input_away_at_once_and_destroys_the_panel_when_the_fade_out_ends) {
  BasePanel* p = Ui().ShowPanel<BasePanel>();
  ASSERT_NE(p, nullptr);
  // Long enough for the fade-in to be over, so the hide starts from a panel at rest.
  RealSeconds(0.5f);
  // The raw pointer cannot tell whether its panel still exists. The Ref turns false once the panel
  // is destroyed, so it is what gets tested after the fade.
  eng::Ref<BasePanel> ref = p;
  Ui().HidePanel<BasePanel>();
  // No frame has run since HidePanel, so the call itself must switch input off. Otherwise a button
  // could still be pressed during the fade.
  EXPECT_FALSE(p->panelCanvasGroup->interactable);
  EXPECT_TRUE(p->Hiding());
  RealSeconds(0.25f);
  EXPECT_EQ(Ui().GetPanel<BasePanel>(), p) << "registered until its fade-out ends";
  EXPECT_LT(FormOf(*p).GetTransform().LocalPosition().y, -500) << "the form drops away";
  // The 0.25 s before this line and the 0.35 s after it make 0.6 s, which is past the template's
  // fadeTime of 0.5 s.
  RealSeconds(0.35f);
  EXPECT_FALSE(ref) << "destroyed after the fade";
  EXPECT_EQ(Ui().GetPanel<BasePanel>(), nullptr);
  Ui().HidePanel<BasePanel>();  // nothing open: nothing happens
  // Shown again: a new one.
  BasePanel* again = Ui().ShowPanel<BasePanel>();
  // Newness is shown by alpha being 0 and not by comparing addresses, since a new panel may be
  // given the memory of the old one.
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->panelCanvasGroup->alpha, 0);
}

TEST_F(PanelTest, a_missing_template_or_one_without_its_panel_is_logged_and_shows_nothing) {
  // This template exists but its root lacks the ButtonAnime component, so it fails after its
  // objects are made. "NoSuchPanel" fails earlier, when no template is found.
  content.Write("templates/UI/ButtonAnime.json",
                R"({"objects": [{"name": "X", "components": [{"type": "RectTransform"}]}]})");
  EXPECT_EQ(Ui().ShowPanel("NoSuchPanel"), nullptr);
  EXPECT_EQ(Ui().ShowPanel("ButtonAnime"), nullptr);
  int found = 0;
  for (const auto& l : eng::Log::Lines()) {
    if (l.text.find("no panel template UI/NoSuchPanel") != std::string::npos) ++found;
    if (l.text.find("UI/ButtonAnime has no ButtonAnime panel") != std::string::npos) ++found;
  }
  EXPECT_EQ(found, 2);
  // The children are counted after a frame, which leaves room for a removal that takes effect at
  // the end of the frame.
  world.Step(1.0 / 60);
  EXPECT_EQ(Ui().CanvasTrans().GetTransform().Children().size(), 0u) << "the half-made panel is gone";
}

TEST_F(PanelTest, listed_buttons_grow_in_then_swell_under_the_pointer_and_settle_when_it_leaves) {
  BasePanel* p = Ui().ShowPanel<BasePanel>();
  ASSERT_NE(p, nullptr);
  eng::SceneObject* ok = world.Find("PanelCanvas/BasePanel/Form/Ok");
  ASSERT_NE(ok, nullptr);
  world.Step(1.0 / 60);  // first run: the grow-in starts from nothing
  EXPECT_LT(ok->GetTransform().LocalScale().x, 0.2f);
  // The grow-in and ButtonAnime both drive the button's scale, so the component is added after the
  // grow-in has finished with it.
  EXPECT_EQ(ok->GetComponent<ButtonAnime>(), nullptr);
  RealSeconds(0.55f);
  EXPECT_FLOAT_EQ(ok->GetTransform().LocalScale().x, 1);
  ButtonAnime* anime = ok->GetComponent<ButtonAnime>();
  ASSERT_NE(anime, nullptr) << "added when the grow-in completes";
  RealSeconds(0.05f);
  auto& events = eng::ui::UiSystem::Of(world).Events();
  // (640, 360) is the middle of the 1280 by 720 screen, where the button lies. (10, 10) is a
  // corner outside the form.
  events.PointerMove(eng::ui::kMousePointer, {640, 360});
  RealSeconds(0.3f);
  EXPECT_NEAR(ok->GetTransform().LocalScale().x, ButtonAnime::kGrow, 1e-3);
  events.PointerMove(eng::ui::kMousePointer, {10, 10});
  RealSeconds(0.3f);
  EXPECT_NEAR(ok->GetTransform().LocalScale().x, 1, 1e-3);
  // The keyboard and pad focus swells it too.
  events.SetSelected(ok);
  // The pointer is still in the corner, so this swelling comes from the focus alone.
  RealSeconds(0.3f);
  EXPECT_NEAR(ok->GetTransform().LocalScale().x, ButtonAnime::kGrow, 1e-3);
}
