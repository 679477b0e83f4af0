// Particles, trails, lines and decal paint, checked without a GPU; and the scene-file checks of
// the render components' fields.
#include <gtest/gtest.h>

#include "engine/core/BasicComponents.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/data/SceneFiles.h"
#include "engine/render/DecalPainter.h"
#include "engine/render/Lines.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextLabel3D.h"
#include "engine/ui/Font.h"

namespace {
using eng::Vec3;

// Builds particle systems, trails, lines, painted meshes and text labels in a fresh world for each
// test and checks the state they keep in memory. Time moves only through Frames, so particle
// counts and trail lengths follow from the number of steps times the rates and lifetimes. Decal
// tests read the painted copy back pixel by pixel, and scene-file tests build from JSON between
// BeginCreation and EndCreation, checking either the resulting fields or the exact error text.
struct EffectsTest : ::testing::Test {
  void SetUp() override { eng::Log::SetEcho(false); }
  void Frames(int n) {
    // Fixed steps of a sixtieth of a second keep the timing independent of the machine: Frames(30)
    // is half a second.
    for (int i = 0; i < n; ++i) world.Step(1.0 / 60.0);
  }
  // The preset is in place before any frame runs, so a system that plays on awake starts with the
  // preset's values.
  eng::ParticleSystem& MakeParticles(eng::ParticlePreset preset) {
    eng::SceneObject& o = world.CreateObject("Effect");
    auto& ps = o.AddComponent<eng::ParticleSystem>();
    ps.SetPreset(preset);
    return ps;
  }
  eng::World world;
};
}  // namespace

TEST_F(EffectsTest, a_burst_preset_releases_its_particles_at_once_and_ends_when_they_die) {
  eng::ParticleSystem& blood = MakeParticles(eng::ParticlePreset::Blood);
  Frames(1);  // plays on awake at its first run
  EXPECT_TRUE(blood.IsPlaying());
  EXPECT_EQ(blood.ParticleCount(), 40);
  // 31 frames are about 0.52 s, still inside the 0.8 s lifetime, so drops must be left to measure.
  Frames(30);
  EXPECT_GT(blood.ParticleCount(), 0);
  // Gravity pulls the drops down from where they started.
  float lowest = 1e9f;
  for (const auto& p : blood.Particles()) lowest = std::min(lowest, p.position.y);
  EXPECT_LT(lowest, 0);
  // 91 frames in all make about 1.5 s, while the longest life is 0.96 s. With no loop to refill
  // it, the system ends by itself.
  Frames(60);  // past 1.2 x the 0.8 s lifetime
  EXPECT_EQ(blood.ParticleCount(), 0);
  EXPECT_FALSE(blood.IsPlaying());
  EXPECT_FALSE(blood.IsAlive());
}

TEST_F(EffectsTest, a_looping_preset_keeps_a_steady_population_until_stopped) {
  eng::ParticleSystem& fire = MakeParticles(eng::ParticlePreset::Fire);
  // Two seconds is over twice the particle life, so births and deaths have come into balance
  // before the count is taken.
  Frames(120);
  int settled = fire.ParticleCount();
  // 40 a second living about 0.9 s: some 36 alive at a time.
  EXPECT_GT(settled, 25);
  EXPECT_LT(settled, 50);
  Frames(120);
  EXPECT_NEAR(fire.ParticleCount(), settled, 12);
  EXPECT_TRUE(fire.IsPlaying());
  fire.Stop();
  EXPECT_FALSE(fire.IsEmitting());
  Frames(5);
  EXPECT_GT(fire.ParticleCount(), 0);  // those alive live on
  // With the five frames before, 1.25 s have passed since Stop, longer than the 0.9 s or so that a
  // flame lives.
  Frames(70);
  EXPECT_EQ(fire.ParticleCount(), 0);
  EXPECT_FALSE(fire.IsPlaying());
  fire.Play();
  Frames(10);
  EXPECT_GT(fire.ParticleCount(), 0);
  // Unlike Stop, this empties the system at once: no frame runs before the count.
  fire.StopAndClear();
  EXPECT_EQ(fire.ParticleCount(), 0);
}

TEST_F(EffectsTest, pause_freezes_particles_and_the_cap_holds) {
  eng::ParticleSystem& water = MakeParticles(eng::ParticlePreset::Water);
  water.maxParticles = 50;
  Frames(60);  // 120 a second would make 120
  EXPECT_EQ(water.ParticleCount(), 50);
  water.Pause();
  EXPECT_TRUE(water.IsPaused());
  EXPECT_FALSE(water.IsPlaying());
  // Plain auto takes a copy even where a reference is returned; otherwise the later comparisons
  // would set the list against itself.
  auto before = water.Particles();
  Frames(30);
  ASSERT_EQ(water.Particles().size(), before.size());
  EXPECT_EQ(water.Particles()[0].position, before[0].position);
  water.Play();  // resumes rather than restarting
  EXPECT_TRUE(water.IsPlaying());
  Frames(1);
  EXPECT_NE(water.Particles()[0].position, before[0].position);
}

TEST_F(EffectsTest, particles_follow_scaled_time_and_children_are_counted) {
  eng::ParticleSystem& smoke = MakeParticles(eng::ParticlePreset::Smoke);
  eng::SceneObject& child = world.CreateObject("Sparks", &smoke.GetObject());
  auto& sparks = child.AddComponent<eng::ParticleSystem>();
  sparks.SetPreset(eng::ParticlePreset::Sparks);
  // One frame at normal speed lets both systems start, and the sparks release their burst, before
  // time is stopped.
  Frames(1);
  // The world is still stepped at scale 0, but no scaled time passes, so sixty frames may neither
  // emit nor age a particle.
  world.GetClock().timeScale = 0;
  int smokeCount = smoke.ParticleCount();
  Frames(60);
  EXPECT_EQ(smoke.ParticleCount(), smokeCount);  // paused game, paused smoke
  EXPECT_EQ(smoke.ParticleCountWithChildren(), smokeCount + sparks.ParticleCount());
  EXPECT_EQ(sparks.ParticleCount(), 30);
}

TEST_F(EffectsTest, a_preset_named_in_a_scene_file_wins_over_listed_values) {
  eng::SceneFiles::Install(world);
  eng::LoadError err;
  eng::Json doc = eng::Json::parse(R"({"objects": [{"name": "F", "components": [
      {"type": "ParticleSystem", "preset": "Sparks", "burst": 3, "playOnAwake": false}]}]})");
  world.BeginCreation();
  ASSERT_TRUE(eng::SceneFiles::BuildSceneJson(world, doc, "test.json", err)) << err.Message();
  world.EndCreation();
  auto* ps = world.Find("F")->GetComponent<eng::ParticleSystem>();
  // 30 is the preset's burst; the file's 3 loses although it is listed after the preset.
  EXPECT_EQ(ps->burst, 30);
  Frames(2);
  EXPECT_FALSE(ps->IsPlaying());  // playOnAwake is not part of a preset
  EXPECT_TRUE(ps->CallOperation("Play"));
  // No frame runs between the call and this count, so the burst comes out within Play itself.
  EXPECT_EQ(ps->ParticleCount(), 30);
}

TEST_F(EffectsTest, a_trail_keeps_only_points_younger_than_its_time) {
  eng::SceneObject& o = world.CreateObject("Runner");
  o.AddComponent<eng::Mover>().velocity = {2, 0, 0};
  auto& trail = o.AddComponent<eng::TrailRenderer>();
  trail.time = 0.5f;
  trail.minVertexDistance = 0.1f;
  // Two seconds is four times the trail's time, so its first points must have been dropped by now.
  Frames(120);
  ASSERT_FALSE(trail.Points().empty());
  double now = world.GetClock().time;
  for (const auto& p : trail.Points()) EXPECT_LT(now - p.born, 0.5 + 1e-6);
  // 2 m/s for 0.5 s: the trail reaches about a metre back.
  float span = o.GetTransform().Position().x - trail.Points().front().position.x;
  // The runner covers 0.033 m a frame and leaves a point about every 0.1 m, so the oldest point
  // still young enough may fall short of the full metre by up to about one spacing. The tolerance
  // allows for that.
  EXPECT_NEAR(span, 1.0f, 0.1f);
  // Points are at least the minimum distance apart.
  for (std::size_t i = 1; i < trail.Points().size(); ++i)
    EXPECT_GE(glm::distance(trail.Points()[i].position, trail.Points()[i - 1].position), 0.1f - 1e-5f);
  trail.time = 0;  // what a pool does to wipe a trail
  Frames(1);
  EXPECT_TRUE(trail.Points().empty());
}

TEST_F(EffectsTest, a_line_in_local_space_moves_with_its_object) {
  eng::SceneObject& o = world.CreateObject("Aim");
  auto& line = o.AddComponent<eng::LineRenderer>();
  line.SetPosition(1, {0, 0, 5});  // grows the list, the first point at the same place
  EXPECT_EQ(line.PositionCount(), 2);
  line.SetPosition(0, {0, 1, 0});
  line.useWorldSpace = false;
  o.GetTransform().SetPosition({10, 0, 0});
  o.GetTransform().SetEulerAngles({0, 90, 0});
  std::vector<Vec3> w = line.WorldPositions();
  // Yaw 90 turns local (0, 0, 5) into (5, 0, 0), and the object's place adds 10 in x. The other
  // point lies on the yaw axis, so it is only shifted.
  EXPECT_NEAR(glm::distance(w[1], Vec3{15, 0, 0}), 0, 1e-4);
  EXPECT_NEAR(glm::distance(w[0], Vec3{10, 1, 0}), 0, 1e-4);
  // A negative index is ignored: it neither grows the list nor fails.
  line.SetPosition(-1, {});
  EXPECT_EQ(line.PositionCount(), 2);
}

TEST_F(EffectsTest, decal_paint_lands_where_it_was_aimed_and_leaves_the_material_alone) {
  eng::SceneObject& wall = world.CreateObject("Wall");
  auto& mr = wall.AddComponent<eng::MeshRenderer>();
  mr.mesh.name = "plane";  // 10 m square, uv (0,0) at its -X, +Z corner
  wall.GetTransform().SetPosition({0, 0, 0});
  ASSERT_EQ(eng::DecalPainter::Paint(wall, {2.5f, 0.01f, -2.5f}, eng::math::Identity, 1, {1, 0, 0}), 1);
  auto paint = mr.PaintImage();
  ASSERT_NE(paint, nullptr);
  EXPECT_EQ(paint->width, eng::DecalPainter::kBlankSize);
  EXPECT_EQ(mr.material.ResolveImage(), nullptr);  // the material still has no picture
  // (2.5, -2.5) is three quarters across in u and three quarters down in v.
  int cx = eng::DecalPainter::kBlankSize * 3 / 4, cy = eng::DecalPainter::kBlankSize * 3 / 4;
  // From the corner at x -5, z +5: u = (2.5 + 5) / 10 = 0.75 and v = (5 + 2.5) / 10 = 0.75.
  eng::Color centre = paint->GetPixel(cx, cy);
  EXPECT_GT(centre.r, 0.95f);
  EXPECT_LT(centre.g, 0.05f);
  // 1 m on a 10 m plane: about 26 texels across; 20 texels off the centre is clean.
  EXPECT_EQ(paint->GetPixel(cx + 20, cy), (eng::Color{1, 1, 1, 1}));
  // This is the spot mirrored in u; paint here would mean the texture coordinate runs the wrong
  // way.
  EXPECT_EQ(paint->GetPixel(eng::DecalPainter::kBlankSize / 4, cy), (eng::Color{1, 1, 1, 1}));
  unsigned long v = paint->version;
  eng::DecalPainter::Paint(wall, {-2.5f, 0, 2.5f}, eng::math::Identity, 1, {0, 0, 1});
  EXPECT_EQ(mr.PaintImage(), paint);  // painting again adds to the same copy
  // The pointer stays the same after a second decal, so the version is what shows that the pixels
  // changed.
  EXPECT_GT(paint->version, v);
  EXPECT_TRUE(eng::DecalPainter::Restore(wall));
  EXPECT_EQ(mr.PaintImage(), nullptr);
}

TEST_F(EffectsTest, decals_on_a_box_mark_one_face_and_paint_copies_a_textured_material) {
  eng::SceneObject& box = world.CreateObject("Box");
  auto& mr = box.AddComponent<eng::MeshRenderer>();
  mr.mesh.name = "box";
  // The box lays its six faces out three across and two down, so on 30 x 20 each face owns a cell
  // of 10 x 10 pixels.
  auto tex = std::make_shared<eng::Image>(30, 20, eng::Color{0, 1, 0, 1});
  mr.material.image = tex;
  // The decal is centred on the +Z face of a 1 m box. At 0.4 m across it stays 0.3 m away from
  // each edge, so no neighbouring face should be reached.
  ASSERT_EQ(eng::DecalPainter::Paint(box, {0, 0, 0.5f}, eng::math::Identity, 0.4f, {1, 0, 0}), 1);
  auto paint = mr.PaintImage();
  ASSERT_NE(paint, nullptr);
  // With a textured material the copy takes the picture's own size, not the blank one's.
  EXPECT_EQ(paint->width, 30);
  EXPECT_EQ(tex->GetPixel(15, 10), (eng::Color{0, 1, 0, 1}));  // the original is untouched
  // The texture has no red of its own, so each pixel above half red was painted.
  int red = 0;
  for (int y = 0; y < paint->height; ++y)
    for (int x = 0; x < paint->width; ++x) red += paint->GetPixel(x, y).r > 0.5f;
  // Without this check the loop below would also pass on a copy that took no paint at all.
  EXPECT_GT(red, 0);
  // Only the +Z face's cell (the third of the top row) took paint.
  for (int y = 0; y < paint->height; ++y)
    for (int x = 0; x < paint->width; ++x)
      if (paint->GetPixel(x, y).r > 0.5f) {
        EXPECT_GE(x, 20);
        EXPECT_LT(y, 10);
      }
  // A child's mesh is painted and restored with its parent.
  eng::SceneObject& hat = world.CreateObject("Hat", &box);
  hat.AddComponent<eng::MeshRenderer>().mesh.name = "sphere";
  hat.GetTransform().SetLocalPosition({0, 1, 0});
  // The call names the box but aims a metre above its top face, so the hat alone takes paint and
  // the result is 1.
  EXPECT_EQ(eng::DecalPainter::Paint(box, {0, 1.5f, 0}, eng::math::Identity, 0.3f, {1, 0, 0}), 1);
  EXPECT_TRUE(eng::DecalPainter::HasPaint(box));
  EXPECT_TRUE(eng::DecalPainter::Restore(box));
  // One Restore on the parent clears both the box's earlier paint and the hat's.
  EXPECT_FALSE(eng::DecalPainter::HasPaint(box));
  // A decal of size zero paints nothing and reports 0.
  EXPECT_EQ(eng::DecalPainter::Paint(box, {0, 0, 0.5f}, eng::math::Identity, 0, {1, 0, 0}), 0);
}

TEST_F(EffectsTest, scene_files_name_bad_meshes_textures_and_values) {
  eng::SceneFiles::Install(world);
  struct Case {
    const char* component;
    const char* error;
  };
  // Each message is compared whole: file, JSON path, then the fault. For a material the path ends
  // at the material itself, and the text after it names the field inside.
  const Case cases[] = {
      {R"({"type": "MeshRenderer", "mesh": "teapot"})",
       "test.json: /objects/0/components/0/mesh: unknown mesh \"teapot\" (built-in meshes: box, sphere, capsule, "
       "cylinder, cone, plane, torus, quad)"},
      {R"({"type": "MeshRenderer", "material": {"texture": "Textures/none.png"}})",
       "test.json: /objects/0/components/0/material: texture: no texture file \"Textures/none.png\" under the content "
       "folder"},
      {R"({"type": "MeshRenderer", "material": {"shiny": true}})",
       "test.json: /objects/0/components/0/material: unknown field \"shiny\" of Material"},
      {R"({"type": "Camera", "projection": "Fisheye"})",
       "test.json: /objects/0/components/0/projection: unknown value \"Fisheye\""},
      {R"({"type": "ParticleSystem", "preset": "Confetti"})",
       "test.json: /objects/0/components/0/preset: unknown value \"Confetti\""},
  };
  // Each component is wrapped in a scene of one object, which is why each expected path begins
  // with /objects/0/components/0.
  for (const Case& c : cases) {
    eng::Json doc =
        eng::Json::parse(std::string(R"({"objects": [{"name": "X", "components": [)") + c.component + "]}]}");
    eng::LoadError err;
    world.BeginCreation();
    EXPECT_FALSE(eng::SceneFiles::BuildSceneJson(world, doc, "test.json", err)) << c.component;
    // Creation is closed after a failed build too, as the same world takes the next case.
    world.EndCreation();
    EXPECT_EQ(err.Message(), c.error);
  }
}

TEST_F(EffectsTest, a_label_lays_out_its_glyphs_centred_in_metres) {
  eng::SceneObject& o = world.CreateObject("Name");
  auto& label = o.AddComponent<eng::TextLabel3D>();
  EXPECT_TRUE(label.Layout().quads.empty());
  ASSERT_TRUE(eng::ui::FontLibrary::Get().Available()) << "no font found";
  label.text = "Hi 你好";
  label.size = 0.5f;
  const eng::ui::TextLayout& one = label.Layout();
  // Five characters less the space leave four quads. The Chinese characters take several bytes
  // each in UTF-8, so counting bytes would give more.
  EXPECT_EQ(one.quads.size(), 4u);  // the space draws nothing
  EXPECT_EQ(one.missingGlyphs, 0);
  // The limits start far outside any real value, so the first quad sets them all.
  float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
  for (const auto& q : one.quads) {
    minX = std::min(minX, q.min.x), maxX = std::max(maxX, q.max.x);
    minY = std::min(minY, q.min.y), maxY = std::max(maxY, q.max.y);
  }
  // Centred on the object, and about one line of half a metre high.
  EXPECT_NEAR(minX + maxX, 0, 0.1f);
  EXPECT_LT(maxY - minY, 0.55f);
  EXPECT_GT(maxY - minY, 0.25f);
  float oneLine = label.WorldSize().y;
  label.text = "Hi\n你好";
  // The height grows by whole lines: two lines are twice as high as one.
  EXPECT_NEAR(label.WorldSize().y, 2 * oneLine, 1e-4);
  label.size = 1;
  // Doubling the size from 0.5 to 1 doubles both lines again, so 2 x 2 = 4 times the first height.
  EXPECT_NEAR(label.WorldSize().y, 4 * oneLine, 1e-3);
}
