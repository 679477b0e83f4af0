// The demo scene loads from its file, draws text and images, and takes clicks by path.
#include "UiFixture.h"
#include "engine/core/Automation.h"
#include "engine/data/SceneFiles.h"
#include "engine/ui/Font.h"
#include "engine/ui/Selectable.h"

namespace ui = eng::ui;

using DemoSceneTest = kwtest::UiFixture;

TEST_F(DemoSceneTest, the_demo_scene_draws_its_panel_and_its_button_takes_a_scripted_click) {
  eng::SceneFiles::Install(world);
  std::string err;
  ASSERT_TRUE(world.LoadScene("ui_demo", &err)) << err;
  // With real input switched off, the click counts checked below can come only from the scripted
  // clicks.
  Ui().Events().readInput = false;
  Frames(1);

  const ui::DrawList& list = ui::FrameDrawList();
  int textQuads = 0, imageQuads = 0;
  // A quad is two triangles, so six indices: a command with 120 indices adds 20. Commands that
  // draw with the font atlas count as text, and those with another texture, or none, count as
  // images.
  for (const ui::DrawCommand& c : list.commands) {
    (c.texture == &ui::FontLibrary::Get().Atlas() ? textQuads : imageQuads) += static_cast<int>(c.indexCount / 6);
  }
  EXPECT_GE(textQuads, 20) << "the labels' glyphs";
  EXPECT_GE(imageQuads, 10) << "the panel, the button and the controls";
  EXPECT_EQ(list.indices.size() % 6, 0u);
  // ASSERT stops at the first index outside the vertex list, where EXPECT would report every bad
  // one.
  for (std::uint32_t i : list.indices) ASSERT_LT(i, list.vertices.size());

  eng::SceneObject* start = world.Find("Canvas/Panel/Start");
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(eng::AutomationHooks::Global().click(*start), "");
  EXPECT_EQ(start->GetComponent<ui::Button>()->clicks, 1);

  eng::SceneObject* subtitles = world.Find("Canvas/Panel/Subtitles");
  ASSERT_NE(subtitles, nullptr);
  EXPECT_EQ(eng::AutomationHooks::Global().click(*subtitles), "");
  // One click flips the toggle, so this proves something only while the scene file starts it
  // switched on.
  EXPECT_FALSE(subtitles->GetComponent<ui::Toggle>()->isOn);
}
