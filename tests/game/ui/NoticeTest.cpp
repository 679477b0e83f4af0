// The play screen's slide-in notice: one at a time, a quarter second down from its rest place,
// two seconds still, a quarter second back up and gone, on real time.
#include <gtest/gtest.h>

#include "../../support/TempContent.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/SceneFiles.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/NoticeUI.h"

namespace {

// content is declared before world, so it is created first and destroyed last, and the template
// outlives the objects made from it.
struct NoticeTest : ::testing::Test {
  TempContent content;
  eng::World world;
  NoticeUI* notice = nullptr;
  void SetUp() override {
    eng::Log::SetEcho(false);
    eng::Log::Clear();
    content.Write(
        "templates/UI/Note.json",
        R"({"objects": [{"name": "Note", "components": [{"type": "RectTransform", "sizeDelta": [400, 70]}]}]})");
    eng::SceneFiles::Install(world);
    eng::SceneObject& canvas = world.CreateObject("Canvas_UI");
    canvas.AddComponent<eng::ui::RectTransform>();
    notice = &canvas.AddComponent<NoticeUI>();
    // The index is the notice kind: 0 has a template, 1 is empty, and other numbers lie outside
    // the list.
    notice->obj = {"UI/Note", ""};
  }
  /// Real seconds with the game paused.
  void RealSeconds(float s) {
    // With game time stopped, any movement must come from real time.
    world.GetClock().timeScale = 0;
    // Adding a half rounds to the nearest frame instead of cutting off, so 0.3 s gives 18 steps.
    for (int i = 0, n = static_cast<int>(s * 60 + 0.5f); i < n; ++i) world.Step(1.0 / 60);
  }
  float Y() const { return notice->rt->anchoredPosition.y; }
};

}  // namespace

TEST_F(NoticeTest, a_notice_slides_down_holds_slides_back_and_goes_while_the_game_is_paused) {
  notice->OnDispUI(0);
  ASSERT_TRUE(notice->IsActive());
  EXPECT_EQ(notice->CanvasObj->GetTransform().Parent(), &notice->GetTransform()) << "made under the canvas";
  EXPECT_FLOAT_EQ(Y(), 400) << "starts at its rest place";
  RealSeconds(0.3f);
  EXPECT_EQ(notice->TaskIndex, 2);
  EXPECT_FLOAT_EQ(Y(), 250) << "150 down";
  // Now at 2.1 s; the hold lasts until 0.25 + 2 = 2.25 s.
  RealSeconds(1.8f);
  EXPECT_EQ(notice->TaskIndex, 2) << "still holding";
  // At 2.4 s the notice is partway back up, so only a lower bound is checked. The last wait ends
  // at 2.7 s, past the finish at 2.5 s.
  RealSeconds(0.3f);
  EXPECT_EQ(notice->TaskIndex, 3);
  EXPECT_GT(Y(), 250);
  RealSeconds(0.3f);
  EXPECT_FALSE(notice->IsActive());
  EXPECT_EQ(notice->TaskIndex, 0);
}

TEST_F(NoticeTest, a_request_while_a_notice_is_up_is_dropped_and_an_unknown_kind_is_logged) {
  notice->OnDispUI(0);
  eng::SceneObject* first = notice->CanvasObj.Get();
  RealSeconds(1);
  notice->OnDispUI(0);
  EXPECT_EQ(notice->CanvasObj.Get(), first);
  EXPECT_EQ(notice->TaskIndex, 2) << "the first one carries on";
  // Lets the first notice finish; while it was still up, the requests below would be dropped
  // instead of logged.
  RealSeconds(3);
  for (int kind : {1, 5, -1}) {
    notice->OnDispUI(kind);
    EXPECT_FALSE(notice->IsActive()) << kind;
    // SetUp cleared the log, so a count of one means one message for each refused request.
    EXPECT_EQ(eng::Log::Count("NoticeUI: no notice " + std::to_string(kind)), 1u);
  }
}
