// Tween timing on scaled and unscaled time, delays, completion, kill, and the easing curves.
#include "UiFixture.h"
#include "engine/ui/Tween.h"

using eng::Vec2;
using eng::Vec3;
namespace ui = eng::ui;

using TweenTest = kwtest::UiFixture;

// The fade runs on real time and the move on game time, so freezing the clock must stop only the
// second. Both chains drop or merely copy out a handle and the tweens still run, so a tween does
// not depend on the caller keeping its handle.
TEST_F(TweenTest, at_time_scale_zero_unscaled_tweens_run_and_scaled_ones_stand_still) {
  auto& canvas = MakeCanvas("Canvas");
  auto& panel = Element("Panel", canvas.GetObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
  auto& group = panel.GetObject().AddComponent<ui::CanvasGroup>();
  group.alpha = 0;
  auto& other = Element("Other", canvas.GetObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
  world.GetClock().timeScale = 0;

  int fadeDone = 0, moveDone = 0;
  ui::Tween::Alpha(group, 1, 0.3f).Unscaled().Ease(ui::EaseType::Linear).OnComplete([&] { ++fadeDone; });
  auto move = ui::Tween::AnchoredPosition(other, {0, -1100}, 0.5f).OnComplete([&] { ++moveDone; });

  Frames(9);  // 0.15 s of real time
  EXPECT_NEAR(group.alpha, 0.5f, 1e-3f) << "linear, half way";
  // 17 frames are 0.283 s, so the fade must still be short of 1. The two frames after that reach
  // 0.317 s, past the end without resting on an exact sum of sixtieths.
  Frames(8);  // 17 frames: just short of 0.3 s
  EXPECT_LT(group.alpha, 1);
  EXPECT_EQ(fadeDone, 0);
  Frames(2);
  EXPECT_FLOAT_EQ(group.alpha, 1) << "ends exactly at the target";
  EXPECT_EQ(fadeDone, 1);
  Frames(30);
  EXPECT_EQ(fadeDone, 1) << "completes once";

  EXPECT_EQ(other.anchoredPosition, Vec2(0, 0)) << "scaled time does not move while paused";
  EXPECT_TRUE(move.Active());
  world.GetClock().timeScale = 1;
  // 31 frames rather than 30, because 30 steps of 1/60 add up to the 0.5 s duration itself and
  // rounding could leave the tween a hair short. None of the paused frames count towards it.
  Frames(31);
  EXPECT_EQ(other.anchoredPosition, Vec2(0, -1100));
  EXPECT_EQ(moveDone, 1);
  EXPECT_FALSE(move.Active());
}

// At half speed, 60 frames give 0.5 s of the 1 s tween, so the scale goes from 1 to 1.5. The
// further 61 frames bring game time to 121/120 s, just past the end.
TEST_F(TweenTest, scaled_tweens_follow_the_time_scale) {
  auto& o = world.CreateObject("Thing");
  world.GetClock().timeScale = 0.5f;
  bool done = false;
  ui::Tween::Scale(o, {2, 2, 2}, 1).Ease(ui::EaseType::Linear).OnComplete([&] { done = true; });
  Frames(60);  // one real second is half a second of game time
  EXPECT_NEAR(o.GetTransform().LocalScale().x, 1.5f, 1e-3f);
  EXPECT_FALSE(done);
  Frames(61);
  EXPECT_TRUE(done);
  EXPECT_EQ(o.GetTransform().LocalScale(), Vec3(2, 2, 2));
}

TEST_F(TweenTest, a_delayed_tween_reads_its_start_value_when_it_starts) {
  auto& o = world.CreateObject("Form");
  // The panel's scale sequence: each step starts where the one before ended.
  ui::Tween::Scale(o, {1.5f, 1.5f, 1.5f}, 0.1f).Unscaled();
  // The delay equals the length of the first step, and the last step's 0.22 s is 0.1 + 0.12, so
  // the three run one after another and end at 0.32 s. All are created while the scale is still 1.
  // Had the start been read at creation, this step would run from 1 to 0.8 and fail the check for
  // more than 1.3 below.
  ui::Tween::Scale(o, {0.8f, 0.8f, 0.8f}, 0.12f).Unscaled().Delay(0.1f);
  bool done = false;
  ui::Tween::Scale(o, {1, 1, 1}, 0.1f).Unscaled().Delay(0.22f).OnComplete([&] { done = true; });
  world.GetClock().timeScale = 0;
  Frames(7);  // 0.117 s: the second step has just begun from 1.5
  float s = o.GetTransform().LocalScale().x;
  EXPECT_LT(s, 1.5f);
  EXPECT_GT(s, 1.3f);
  // The last step is 0.013 s into its 0.1 s. A start value of 1 taken at creation would hold the
  // scale at 1 and fail the check for less than 1.
  Frames(7);  // 0.233 s: the last step has begun from 0.8
  s = o.GetTransform().LocalScale().x;
  EXPECT_GT(s, 0.8f);
  EXPECT_LT(s, 1.0f);
  Frames(7);
  EXPECT_TRUE(done);
  EXPECT_FLOAT_EQ(o.GetTransform().LocalScale().x, 1.0f);
}

TEST_F(TweenTest, kill_stops_where_it_is_or_completes_and_a_gone_target_ends_quietly) {
  auto& o = world.CreateObject("Thing");
  int completions = 0;
  // The three flags choose the axes the tween writes. Setting x to 5 after the tween is made must
  // survive its updates.
  auto a =
      ui::Tween::LocalPosition(o, {0, -1100, 0}, 1, {false, true, false}).Ease(ui::EaseType::Linear).OnComplete([&] {
        ++completions;
      });
  o.GetTransform().SetLocalPosition({5, 0, 0});
  Frames(30);
  // A plain kill leaves the value at the half-way point, -550 after 30 of 60 frames, and does not
  // run the completion callback.
  a.Kill();
  float y = o.GetTransform().LocalPosition().y;
  EXPECT_NEAR(y, -550, 1);
  EXPECT_FLOAT_EQ(o.GetTransform().LocalPosition().x, 5) << "only the y axis moves";
  Frames(30);
  EXPECT_FLOAT_EQ(o.GetTransform().LocalPosition().y, y);
  EXPECT_EQ(completions, 0);
  EXPECT_FALSE(a.Active());

  auto b = ui::Tween::Scale(o, {0, 0, 0}, 0.3f).OnComplete([&] { ++completions; });
  // Killing by target with true jumps to the end value and runs the callback inside the call, with
  // no frame in between. The count is 1 because the position tween on the same object is already
  // gone.
  EXPECT_EQ(ui::Tween::Kill(o, true), 1);
  EXPECT_EQ(o.GetTransform().LocalScale(), Vec3(0, 0, 0));
  EXPECT_EQ(completions, 1);
  b.Kill(true);
  EXPECT_EQ(completions, 1) << "a finished tween does not complete twice";

  auto& canvas = MakeCanvas("Canvas");
  auto& img = Box("Img", canvas.GetObject(), {0, 0}, {10, 10});
  auto c = ui::Tween::Colour(img, {1, 0, 0, 0}, 1).OnComplete([&] { ++completions; });
  Frames(10);
  world.Destroy(&img.GetObject());
  // 80 frames in all outlast the 1 s tween, so a callback that ignored the loss of its target
  // would have run by now.
  Frames(70);
  EXPECT_FALSE(c.Active());
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(ui::Tween::Count(world), 0u);
}

TEST_F(TweenTest, easing_curves_start_at_zero_end_at_one_and_have_their_shape) {
  using E = ui::EaseType;
  for (E e : {E::Linear,  E::InSine,    E::OutSine,    E::InOutSine, E::InQuad,      E::OutQuad,    E::InOutQuad,
              E::InCubic, E::OutCubic,  E::InOutCubic, E::InQuint,   E::OutQuint,    E::InOutQuint, E::InBack,
              E::OutBack, E::InOutBack, E::InBounce,   E::OutBounce, E::InOutBounce, E::InElastic,  E::OutElastic}) {
    EXPECT_NEAR(ui::Ease(e, 0), 0, 1e-5f) << static_cast<int>(e);
    EXPECT_NEAR(ui::Ease(e, 1), 1, 1e-5f) << static_cast<int>(e);
  }
  EXPECT_FLOAT_EQ(ui::Ease(E::OutQuint, 0.5f), 1 - 0.03125f);
  EXPECT_FLOAT_EQ(ui::Ease(E::InQuad, 0.5f), 0.25f);
  // 0.5 falls in the second arc of the bounce: 7.5625 * (0.5 - 1.5/2.75)^2 + 0.75 = 0.765625.
  EXPECT_FLOAT_EQ(ui::Ease(E::OutBounce, 0.5f), 0.765625f);
  EXPECT_GT(ui::Ease(E::OutBack, 0.7f), 1) << "overshoots";
  EXPECT_FLOAT_EQ(ui::Ease(E::Linear, 2), 1) << "progress is clamped";
}
