// The demo scene loads from its file, draws text and images, and takes clicks by path.
#include <sstream>

#include "UiFixture.h"
#include "app/ScriptRunner.h"
#include "engine/audio/AudioSource.h"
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
  // With input reading off, the clicks counted below come only from the calls to Automation().
  Ui().Events().readInput = false;
  // The draw list is filled by running a frame, so one must pass before it is read.
  Frames(1);

  const ui::DrawList& list = ui::FrameDrawList();
  // A quad is two triangles, or six indices, so a command with 120 indices adds 20. Commands that
  // use the font atlas count as text and the others as images.
  int textQuads = 0, imageQuads = 0;
  for (const ui::DrawCommand& c : list.commands) {
    (c.texture == &ui::FontLibrary::Get().Atlas() ? textQuads : imageQuads) += static_cast<int>(c.indexCount / 6);
  }
  EXPECT_GE(textQuads, 20) << "the labels' glyphs";
  EXPECT_GE(imageQuads, 10) << "the panel, the button and the controls";
  EXPECT_EQ(list.indices.size() % 6, 0u);
  // An index at or past the vertex count would read outside the vertex array. ASSERT stops at the
  // first bad one instead of reporting each.
  for (std::uint32_t i : list.indices) ASSERT_LT(i, list.vertices.size());

  eng::SceneObject* start = world.Find("Canvas/Panel/Start");
  ASSERT_NE(start, nullptr);
  // click returns an empty string when the target took the click, so a failure prints the reason.
  EXPECT_EQ(world.Automation().click(*start), "");
  EXPECT_EQ(start->GetComponent<ui::Button>()->clicks, 1);

  eng::SceneObject* subtitles = world.Find("Canvas/Panel/Subtitles");
  ASSERT_NE(subtitles, nullptr);
  EXPECT_EQ(world.Automation().click(*subtitles), "");
  // One click leaves the toggle off, so the scene must load with it on.
  EXPECT_FALSE(subtitles->GetComponent<ui::Toggle>()->isOn);
}

// Runs the same kind of click through a script, where a miss ends the run with an error instead of
// returning a message.
TEST_F(DemoSceneTest, a_script_clicks_by_path_and_a_click_that_lands_elsewhere_stops_it_naming_the_line) {
  eng::SceneFiles::Install(world);
  std::ostringstream out;
  eng::ScriptRunner runner(world, out);
  EXPECT_TRUE(runner.Run({"scene ui_demo", "frames 1", "click Canvas/Panel/Start", "click Canvas/Panel/Start"}))
      << runner.Error();
  // Both clicks of the script land on the same button, so its counter shows that neither was lost.
  EXPECT_EQ(world.Find("Canvas/Panel/Start")->GetComponent<ui::Button>()->clicks, 2);
  // The title takes no pointers, so its centre belongs to the panel behind it.
  EXPECT_FALSE(runner.Run({"frames 1", "click Canvas/Panel/Title"}));
  EXPECT_NE(runner.Error().find("line 2"), std::string::npos) << runner.Error();
  EXPECT_NE(runner.Error().find("was taken by Canvas/Panel"), std::string::npos) << runner.Error();
}

// The output stream is shared by the runs, so the later check searches for the new line instead of
// comparing the whole text.
TEST_F(DemoSceneTest, the_demo_buttons_play_their_sounds_and_the_chime_is_made_up_when_it_has_no_file) {
  eng::SceneFiles::Install(world);
  std::ostringstream out;
  eng::ScriptRunner runner(world, out);

  ASSERT_TRUE(runner.Run({"scene render_demo", "frames 2", "get Bell:AudioSource.isPlaying"})) << runner.Error();
  EXPECT_EQ(out.str(), "Bell:AudioSource.isPlaying = false\n") << "the bell waits for the button";
  ASSERT_TRUE(runner.Run({"click Canvas/Ring", "frames 30", "get Bell:AudioSource.isPlaying"})) << runner.Error();
  EXPECT_NE(out.str().find("Bell:AudioSource.isPlaying = true"), std::string::npos) << out.str();
  auto* bell = world.Find("Bell")->GetComponent<eng::AudioSource>();
  ASSERT_NE(bell->clip, nullptr);
  EXPECT_EQ(bell->clip->name, "chime");
  // The 30 frames after the click make about half a second, and the bound of 0.4 leaves room for
  // the frames in which the click is handled.
  EXPECT_GT(bell->Time(), 0.4f) << "half a second of the melody has played";
  EXPECT_TRUE(bell->clip->synthesized) << "no chime file ships: the melody is made up";
  EXPECT_FALSE(eng::Log::Contains("has the operation")) << "the button reached the bell";

  ASSERT_TRUE(runner.Run({"scene ui_demo", "frames 1", "click Canvas/Panel/Start"})) << runner.Error();
  auto* click = world.Find("Canvas/Panel/Start")->GetComponent<eng::AudioSource>();
  ASSERT_NE(click, nullptr);
  EXPECT_EQ(click->OneShotCount(), 1);
  EXPECT_TRUE(click->IsPlaying());
  // The count covers sounds still playing, so it must fall from 1 to 0 once the click has run out.
  ASSERT_TRUE(runner.Run({"frames 120"})) << runner.Error();
  EXPECT_EQ(click->OneShotCount(), 0) << "a click is short";
}
