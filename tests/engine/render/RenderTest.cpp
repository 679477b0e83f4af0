// Pictures rendered offscreen and checked by their properties: colours where the test objects
// stand, light and shadow, fog, outlines, text, the see-through effect, batching and the
// interface list. No golden images.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/DecalPainter.h"
#include "engine/render/Lines.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/SeeThroughEffect.h"
#include "engine/render/TextLabel3D.h"
#include "engine/ui/Font.h"
#include "tests/engine/render/OffscreenFixture.h"

namespace {
using eng::Color;
using eng::Image;
using eng::Vec3;

// Some tests name pixels or pixel counts outright, such as the panel at (10, 10) to (30, 30) or
// the 60 bright pixels of a label, so a change of size means going over those numbers too.
constexpr int kW = 160, kH = 120;

// Channels are ints from 0 to 255, so tests can add them up and print them as numbers in a failure
// message. Alpha is left out.
struct Pixel {
  int r, g, b;
};
Pixel At(const Image& img, int x, int y) {
  // Rows lie one after another at four bytes a pixel, so (5, 2) in a picture 160 wide starts at
  // byte (2 * 160 + 5) * 4 = 1300. There is no bounds check: x and y must lie inside the picture.
  const std::uint8_t* p = &img.rgba[(static_cast<std::size_t>(y) * img.width + x) * 4];
  return {p[0], p[1], p[2]};
}
// Runs from 0 for black to 765 for white. The limit of 740 used below therefore means nearly pure
// white, and a gap of 300 means 100 levels a channel.
int Brightness(Pixel p) { return p.r + p.g + p.b; }

// The window and renderer are static and shared by the suite, while gtest builds a new fixture
// object, and so a new world, for each test. Objects and settings of one test do not reach the
// next.
class RenderTest : public OffscreenFixture<RenderTest, kW, kH> {
 protected:
  // The renderer is made only if the window was, so this one check covers both pointers; a skip
  // here keeps the test body from running. Shadows start off so that colours can be foretold, and
  // a test that wants them turns them on.
  void SetUp() override {
    if (!s_renderer) GTEST_SKIP() << "no OpenGL 3.3 context in this environment: " << s_error;
    Look().shadows = false;
  }
  /// The look of this test's world.
  eng::RenderSettings& Look() { return eng::RenderSettings::Of(world); }

  // With its default arguments the camera stands ten units back and looks along +Z at the origin.
  // The black clear colour lets a brightness of 0 stand for "nothing was drawn here".
  eng::Camera& AddCamera(Vec3 pos = {0, 0, -10}, Vec3 euler = {0, 0, 0}) {
    eng::SceneObject& o = world.CreateObject("Camera");
    o.GetTransform().SetPosition(pos);
    o.GetTransform().SetEulerAngles(euler);
    auto& c = o.AddComponent<eng::Camera>();
    c.clearMode = eng::ClearMode::Color;
    c.clearColor = {0, 0, 0, 1};
    return c;
  }
  // Unlit by default, so the given colour should reach the picture unchanged: {1, 0, 0} reads as
  // 255, 0, 0. The component belongs to the world; tests keep the reference to alter the material,
  // layer or position between shots.
  eng::MeshRenderer& AddMesh(const char* mesh, Vec3 pos, Color color, bool lit = false, Vec3 scale = {1, 1, 1}) {
    eng::SceneObject& o = world.CreateObject(mesh);
    o.GetTransform().SetPosition(pos);
    o.GetTransform().SetLocalScale(scale);
    auto& r = o.AddComponent<eng::MeshRenderer>();
    r.mesh.name = mesh;
    r.material.color = color;
    r.material.lit = lit;
    return r;
  }
  // The context is made current first, because GL calls act on whichever context is current. Each
  // call draws the world as it stands now, so two shots around a change show its effect.
  Image Shot(const eng::ui::DrawList* ui = nullptr) {
    s_window->MakeCurrent();
    return s_renderer->Capture(world, kW, kH, ui);
  }
  /// The pixel where a world point lands, for the main camera of a kW x kH picture.
  Pixel Where(const Image& img, eng::Camera& cam, Vec3 p) {
    // The projection to pixels depends on the screen size kept for the world, so it has to be set
    // before the point is converted.
    eng::Camera::SetScreenSize(world, kW, kH);
    Vec3 s = cam.WorldToScreenPoint(p);
    // The clamp keeps the read inside the buffer. A point that lands outside the picture gives the
    // colour of the nearest edge pixel, so sample points should be chosen in view.
    return At(img, std::clamp(static_cast<int>(s.x), 0, kW - 1), std::clamp(static_cast<int>(s.y), 0, kH - 1));
  }

  eng::World world;
};
}  // namespace

// The three shapes stand off centre in different directions. A picture mirrored left to right
// would show green where red is expected, and one turned upside down would lose the blue at the
// top.
TEST_F(RenderTest, objects_show_in_their_colours_where_the_camera_projects_them) {
  eng::Camera& cam = AddCamera();
  AddMesh("box", {-2, 0, 0}, {1, 0, 0});
  AddMesh("sphere", {2, 0, 0}, {0, 1, 0}, false, {1.5f, 1.5f, 1.5f});
  AddMesh("cylinder", {0, 1.6f, 0}, {0, 0, 1}, false, {0.5f, 0.3f, 0.5f});
  Image img = Shot();
  ASSERT_EQ(img.width, kW);
  ASSERT_EQ(img.height, kH);
  Pixel box = Where(img, cam, {-2, 0, 0}), sphere = Where(img, cam, {2, 0, 0}), cyl = Where(img, cam, {0, 1.6f, 0});
  EXPECT_GT(box.r, 240);
  EXPECT_LT(box.g + box.b, 20);
  EXPECT_GT(sphere.g, 240);
  EXPECT_LT(sphere.r + sphere.b, 20);
  EXPECT_GT(cyl.b, 240);
  EXPECT_LT(cyl.r + cyl.g, 20);
  // Left of the box and right of the sphere is the clear colour: nothing leaks or mirrors.
  EXPECT_EQ(Brightness(Where(img, cam, {-4.5f, 0, 0})), 0);
  EXPECT_EQ(Brightness(Where(img, cam, {0, -2, 0})), 0);
  std::set<int> colours;
  // Packs each pixel into one 24-bit number, so the set counts distinct colours; alpha is skipped.
  for (std::size_t i = 0; i < img.rgba.size(); i += 4)
    colours.insert(img.rgba[i] << 16 | img.rgba[i + 1] << 8 | img.rgba[i + 2]);
  EXPECT_GE(colours.size(), 4u);  // not blank: clear colour and three objects at least
}

TEST_F(RenderTest, the_side_facing_the_sun_is_brighter_than_the_side_away_from_it) {
  eng::Camera& cam = AddCamera();
  // Scaled by 4 the sphere has a radius of 2. The sample points at x = 1.2 and -1.2, z = -1.5 are
  // about 1.92 from its centre, just under the surface on the camera's side.
  AddMesh("sphere", {0, 0, 0}, {1, 1, 1}, true, {4, 4, 4});
  // Sunlight travelling towards -X lights the +X side, which is the right of the picture.
  Look().sunDirection = {-1, 0, 0};
  Look().sunColor = {1, 1, 1};
  Look().ambientColor = {0.2f, 0.2f, 0.2f};
  Image img = Shot();
  Pixel lit = Where(img, cam, {1.2f, 0, -1.5f}), dark = Where(img, cam, {-1.2f, 0, -1.5f});
  // The dark side should come to about 3 * 51 = 153, so the lit side has to pass roughly 453, or
  // 151 a channel.
  EXPECT_GT(Brightness(lit), Brightness(dark) + 300);
  // The dark side gets only ambient light: 0.2 of white.
  EXPECT_NEAR(dark.r, 51, 6);
  // Turning the sun round swaps the sides.
  Look().sunDirection = {1, 0, 0};
  Image flipped = Shot();
  EXPECT_GT(Brightness(Where(flipped, cam, {-1.2f, 0, -1.5f})),
            Brightness(Where(flipped, cam, {1.2f, 0, -1.5f})) + 300);
}

TEST_F(RenderTest, a_box_casts_a_shadow_on_the_floor_only_while_shadows_are_on) {
  // A pitch of 37 degrees from 6 up and 8 back aims at the origin, since atan(6 / 8) is 36.9. The
  // line of sight passes below the box, whose underside is at y = 1.5, so the floor under it can
  // be seen.
  eng::Camera& cam = AddCamera({0, 6, -8}, {37, 0, 0});
  AddMesh("plane", {0, 0, 0}, {1, 1, 1}, true, {3, 1, 3});
  AddMesh("box", {0, 2, 0}, {1, 1, 1}, true);
  // Straight down, so the shadow falls right below the box, on the sampled origin, and the point
  // at x = 3 stays in the open.
  Look().sunDirection = {0, -1, 0};
  Look().ambientColor = {0.2f, 0.2f, 0.2f};
  // At full strength the shadow takes away all the sunlight and leaves the ambient share, which
  // makes the gap to the open floor wide enough to test.
  Look().shadowStrength = 1;
  Look().shadows = true;
  Image on = Shot();
  Pixel under = Where(on, cam, {0, 0, 0}), open = Where(on, cam, {3, 0, 0});
  EXPECT_LT(Brightness(under) + 300, Brightness(open));
  Look().shadows = false;
  Image off = Shot();
  // The floor is flat and the sun shines from one direction, so without shadows both points get
  // the same light.
  EXPECT_NEAR(Brightness(Where(off, cam, {0, 0, 0})), Brightness(Where(off, cam, {3, 0, 0})), 6);
}

TEST_F(RenderTest, fog_hides_far_objects_in_its_colour_and_leaves_near_ones) {
  eng::Camera& cam = AddCamera({0, 0, 0});
  // The far box reaches beyond z = 150; the wide clip distance makes sure that fog, not clipping,
  // is what changes it.
  cam.farClip = 500;
  AddMesh("box", {-1, 0, 3}, {1, 1, 1}, false, {0.5f, 0.5f, 0.5f});
  AddMesh("box", {40, 0, 150}, {1, 1, 1}, false, {30, 30, 30});
  Look().fog = true;
  Look().fogColor = {1, 0, 0};
  Look().fogStart = 10;
  Look().fogEnd = 100;
  Image img = Shot();
  // The far sample lies on the front face, at 150 - 30 / 2 = 135. That is past the fog end of 100,
  // so the white box turns wholly red, while the near box at 3 lies before the start of 10 and
  // keeps its white.
  Pixel near = Where(img, cam, {-1, 0, 3}), far = Where(img, cam, {40, 0, 135});
  EXPECT_GT(Brightness(near), 740);
  EXPECT_GT(far.r, 245);
  EXPECT_LT(far.g + far.b, 10);
}

TEST_F(RenderTest, two_worlds_in_one_process_are_drawn_each_in_its_own_fog) {
  // This test's world is fogged in red; a second world with the same far box is not.
  eng::Camera& cam = AddCamera({0, 0, 0});
  cam.farClip = 500;
  AddMesh("box", {40, 0, 150}, {1, 1, 1}, false, {30, 30, 30});
  Look().fog = true;
  Look().fogColor = {1, 0, 0};
  Look().fogStart = 10;
  Look().fogEnd = 100;
  eng::World other;
  // The fixture's helpers work on its own world, so the second world's camera, box and settings
  // are set up by hand. This camera keeps its starting position, to match the one placed at the
  // origin above.
  eng::SceneObject& o = other.CreateObject("Camera");
  auto& otherCam = o.AddComponent<eng::Camera>();
  otherCam.clearMode = eng::ClearMode::Color;
  otherCam.clearColor = {0, 0, 0, 1};
  otherCam.farClip = 500;
  eng::SceneObject& box = other.CreateObject("box");
  box.GetTransform().SetPosition({40, 0, 150});
  box.GetTransform().SetLocalScale({30, 30, 30});
  auto& r = box.AddComponent<eng::MeshRenderer>();
  r.mesh.name = "box";
  r.material.color = {1, 1, 1};
  r.material.lit = false;
  eng::RenderSettings::Of(other).shadows = false;
  s_window->MakeCurrent();
  for (int round = 0; round < 2; ++round) {  // drawn in turns, neither leaves its fog to the other
    Image fogged = Shot();
    Image clear = s_renderer->Capture(other, kW, kH);
    Pixel far = Where(fogged, cam, {40, 0, 135});
    EXPECT_GT(far.r, 245) << "round " << round;
    EXPECT_LT(far.g + far.b, 10) << "round " << round;
    // Where() projects through the fixture's world, so the same steps are repeated here for the
    // other one: set the size, project, clamp, read.
    eng::Camera::SetScreenSize(other, kW, kH);
    Vec3 s = otherCam.WorldToScreenPoint({40, 0, 135});
    Pixel white = At(clear, std::clamp(static_cast<int>(s.x), 0, kW - 1), std::clamp(static_cast<int>(s.y), 0, kH - 1));
    EXPECT_GT(Brightness(white), 740) << "round " << round << ": the other world has no fog";
  }
}

TEST_F(RenderTest, the_sky_runs_from_horizon_colour_to_top_colour) {
  eng::Camera& cam = AddCamera({0, 0, 0}, {-60, 0, 0});  // looking up
  cam.clearMode = eng::ClearMode::Sky;
  Look().skyTopColor = {0, 0, 1};
  Look().skyHorizonColor = {1, 1, 0};
  AddMesh("box", {6, 17, 10}, {1, 1, 1});  // in view, off the sampled column: a drawn mesh leaves its state
  // The sky of every frame, not only the first: a game draws it over and over.
  for (int frame = 0; frame < 3; ++frame) {
    Image img = Shot();
    // Row 0 is the top of the picture. The tilted camera need not see either end of the gradient,
    // so the rows are compared with each other by a margin of 40 instead of with the two set
    // colours.
    Pixel top = At(img, kW / 2, 0), bottom = At(img, kW / 2, kH - 1);
    EXPECT_GT(top.b, bottom.b + 40) << "frame " << frame;
    EXPECT_LT(top.r + 40, bottom.r) << "frame " << frame;
  }
}

// An outline needs both the material's own flag and the switch in the world's settings. The test
// turns off only the switch, and the ring must go although the material still asks for it.
TEST_F(RenderTest, outlines_ring_outlined_materials_while_the_switch_is_on) {
  eng::Camera& cam = AddCamera();
  eng::MeshRenderer& r = AddMesh("sphere", {0, 0, 0}, {1, 1, 1}, false, {4, 4, 4});
  r.material.outline = true;
  r.material.outlineColor = {0, 0, 1};
  r.material.outlineWidth = 0.3f;
  // A sphere of radius 2 seen from 10 away has its visible edge at about x = 2.04 in the plane z =
  // 0, a little beyond its radius. At 2.12 the point clears that edge and still falls in the ring
  // of width 0.3.
  Vec3 justOutside{2.12f, 0, 0};
  Image on = Shot();
  Pixel ring = Where(on, cam, justOutside);
  EXPECT_GT(ring.b, 200);
  EXPECT_LT(ring.r + ring.g, 20);
  EXPECT_GT(Brightness(Where(on, cam, {0, 0, 0})), 740);  // the outline stays behind the object
  Look().outline = false;
  EXPECT_EQ(Brightness(Where(Shot(), cam, justOutside)), 0);
}

TEST_F(RenderTest, transparent_materials_blend_with_what_is_behind) {
  eng::Camera& cam = AddCamera();
  AddMesh("box", {0, 0, 2}, {1, 0, 0}, false, {4, 4, 0.1f});
  // An alpha of 0.5 takes half of each colour: red 0.5 * 255 and blue 0.5 * 255, both about 128.
  eng::MeshRenderer& glass = AddMesh("box", {0, 0, 0}, {0, 0, 1, 0.5f}, false, {2, 2, 0.1f});
  glass.material.transparent = true;
  Image img = Shot();
  Pixel mix = Where(img, cam, {0, 0, 0});
  EXPECT_NEAR(mix.r, 128, 8);
  EXPECT_NEAR(mix.b, 128, 8);
  // This point on the red box is seen past the glass. The line from the camera to it crosses z = 0
  // at x = 1.6 * 10 / 12 = 1.33, and the glass ends at 1.
  Pixel red = Where(img, cam, {1.6f, 0, 2});
  EXPECT_GT(red.r, 245);
}

TEST_F(RenderTest, text_labels_draw_chinese_and_latin_text) {
  // A missing CJK font fails the test instead of skipping it.
  ASSERT_TRUE(eng::ui::FontLibrary::Get().HasCjk()) << "no CJK font found for 3D text";
  AddCamera();
  eng::SceneObject& o = world.CreateObject("Label");
  auto& label = o.AddComponent<eng::TextLabel3D>();
  label.text = "学校 ABC";
  label.size = 1.5f;
  label.color = {1, 1, 1};
  Image img = Shot();
  int bright = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) bright += Brightness(At(img, x, y)) > 600;
  // Glyph strokes, not a filled box: some pixels lit, most of the label's area still dark.
  EXPECT_GT(bright, 60);
  // The upper limit is 160 * 120 / 8 = 2400 pixels; glyphs drawn as solid blocks would tend to go
  // past it.
  EXPECT_LT(bright, kW * kH / 8);
  // The component stays in the world with an empty text, which must draw nothing at all.
  label.text.clear();
  int after = 0;
  Image none = Shot();
  for (std::size_t i = 0; i < none.rgba.size(); i += 4) after += none.rgba[i] > 200;
  EXPECT_EQ(after, 0);
}

TEST_F(RenderTest, the_see_through_effect_shows_hidden_layers_in_proportion_to_its_transparency) {
  eng::Camera& cam = AddCamera();
  auto& fx = cam.GetObject().AddComponent<eng::SeeThroughEffect>();
  // Layers are given as a bit mask, so bit 8 here matches the SetLayer(8) of the hidden sphere.
  fx.seeThroughLayers = 1 << 8;
  fx.highlightColor = {0, 1, 0, 1};
  fx.tint = {0, 0, 0, 0};
  AddMesh("box", {0, 0, 0}, {0.5f, 0.5f, 0.5f}, false, {4, 4, 0.2f});  // the wall
  eng::MeshRenderer& hidden = AddMesh("sphere", {0, 0, 3}, {1, 0, 0});
  hidden.GetObject().SetLayer(8);
  AddMesh("sphere", {1.4f, 0, 3}, {1, 1, 1}).GetObject().SetLayer(2);  // hidden too, but not on the layer
  struct Case {
    float transparency;
    int green;
  };
  // The wall's grey of 128 is blended towards the highlight colour by the transparency. At 0.5
  // green becomes 128 + 127 * 0.5 = 191 and red 128 * 0.5 = 64. The sphere's own red does not
  // show, as at 1 the expected red is 0.
  for (Case c : {Case{0, 128}, Case{0.5f, 191}, Case{1, 255}}) {
    fx.transparency = c.transparency;
    Image img = Shot();
    Pixel p = Where(img, cam, {0, 0, 0});
    EXPECT_NEAR(p.g, c.green, 6) << "transparency " << c.transparency;
    EXPECT_NEAR(p.r, static_cast<int>(128 * (1 - c.transparency)), 6);
    // This pixel lies over the sphere on layer 2, which seen from the camera covers about x = 0.69
    // to 1.46 at the wall. It must stay plain wall grey at each transparency.
    EXPECT_NEAR(Where(img, cam, {1.4f, 0, 0}).g, 128, 6);
  }
  // Disabling the component must bring the plain wall back, even though transparency was left at 1
  // by the last case.
  fx.SetEnabled(false);
  EXPECT_NEAR(Where(Shot(), cam, {0, 0, 0}).g, 128, 6);
}

TEST_F(RenderTest, static_meshes_draw_in_one_batch_and_look_as_they_do_one_by_one) {
  // All inside one cell of the batching grid, which starts at the origin.
  eng::Camera& cam = AddCamera({11.5f, 8, -8}, {35, 0, 0});
  std::vector<eng::MeshRenderer*> all;
  for (int i = 0; i < 200; ++i) {
    Color c = i % 3 == 0 ? Color{1, 0, 0} : i % 3 == 1 ? Color{0, 1, 0} : Color{0, 0, 1};
    // Lays the boxes out in 10 rows of 20: index 0 stands at (2, 0, 2) and index 199 at (21, 0,
    // 11). The camera's x of 11.5 is the middle of that span.
    Vec3 p{static_cast<float>(i % 20) + 2, 0, static_cast<float>(i / 20) + 2};
    all.push_back(&AddMesh("box", p, c, true, {0.6f, 0.6f, 0.6f}));
  }
  // The reference picture has to be taken before the boxes are marked static; it also shows the
  // cost without batching, at least one draw call a box.
  Image dynamic = Shot();
  EXPECT_EQ(s_renderer->Stats().meshesDrawn, 200);
  EXPECT_GE(s_renderer->Stats().drawCalls, 200);
  for (auto* r : all) r->isStatic = true;
  // Marking them static after creation counts as a change of the set.
  Image batched = Shot();
  const eng::RenderStats& st = s_renderer->Stats();
  EXPECT_EQ(st.staticObjects, 200);
  // The boxes have three different colours and still share one batch, so colour alone must not
  // split it.
  EXPECT_EQ(st.staticBatches, 1);
  EXPECT_EQ(st.meshesDrawn, 0);
  EXPECT_LE(st.drawCalls, 2);
  long diff = 0;
  // Mean difference over all bytes, alpha included. The picture has 160 * 120 * 4 = 76800 bytes,
  // so a limit of 0.5 allows a total of 38400 levels: small rounding differences pass, a misplaced
  // or miscoloured box field does not.
  for (std::size_t i = 0; i < dynamic.rgba.size(); ++i) diff += std::abs(dynamic.rgba[i] - batched.rgba[i]);
  EXPECT_LT(static_cast<double>(diff) / static_cast<double>(dynamic.rgba.size()), 0.5);
  // Moving one static object rebuilds the batch with it in its new place.
  all[0]->GetTransform().SetPosition({11, 4, 5});
  Image moved = Shot();
  // The box with index 0 is a red one, and its new place is above the others, so red here can only
  // come from the move.
  EXPECT_GT(Where(moved, cam, {11, 4, 5}).r, 150);
  EXPECT_EQ(s_renderer->Stats().staticBatches, 1);
}

TEST_F(RenderTest, culling_leaves_out_hidden_layers_and_objects_past_their_layer_distance) {
  eng::Camera& cam = AddCamera();
  eng::MeshRenderer& a = AddMesh("box", {-2, 0, 0}, {1, 1, 1});
  eng::MeshRenderer& b = AddMesh("box", {2, 0, 0}, {1, 1, 1});
  AddMesh("box", {0, 0, -20}, {1, 1, 1});  // behind the camera
  a.GetObject().SetLayer(3);
  b.GetObject().SetLayer(4);
  // Clears only bit 3, so the camera sees the other layers, b's layer 4 among them.
  cam.cullingMask = ~(1 << 3);
  cam.layerCullDistances[4] = 5;  // b is about 10 m away
  Image img = Shot();
  EXPECT_EQ(Brightness(Where(img, cam, {-2, 0, 0})), 0);
  EXPECT_EQ(Brightness(Where(img, cam, {2, 0, 0})), 0);
  // Three boxes, each left out for its own reason: a by the mask, b by its distance of about 10.2
  // against a limit of 5, and the third by standing behind the camera.
  EXPECT_EQ(s_renderer->Stats().meshesCulled, 3);
  cam.layerCullDistances[4] = 20;
  EXPECT_GT(Brightness(Where(Shot(), cam, {2, 0, 0})), 700);
}

// The number and order of the shots matter here, because each picture uses the visibility answers
// asked for by the one before it. An extra Shot() between two checks would shift the expected
// counts.
TEST_F(RenderTest, occlusion_culling_skips_what_was_hidden_last_frame_and_brings_it_back) {
  eng::Camera& cam = AddCamera();
  eng::MeshRenderer& wall = AddMesh("box", {0, 0, 0}, {0.5f, 0.5f, 0.5f}, false, {6, 6, 0.2f});
  AddMesh("sphere", {0, 0, 4}, {1, 0, 0});
  Shot();  // first sight: drawn, and asked about
  EXPECT_EQ(s_renderer->Stats().meshesOccluded, 0);
  EXPECT_EQ(s_renderer->Stats().meshesDrawn, 2);
  Shot();
  EXPECT_EQ(s_renderer->Stats().meshesOccluded, 1);
  EXPECT_EQ(s_renderer->Stats().meshesDrawn, 1);
  wall.GetTransform().SetPosition({20, 0, 0});
  // One frame late by design: the box test of this frame lets it back in the next.
  EXPECT_EQ(Brightness(Where(Shot(), cam, {0, 0, 4})), 0);
  EXPECT_GT(Where(Shot(), cam, {0, 0, 4}).r, 240);
  EXPECT_EQ(s_renderer->Stats().meshesOccluded, 0);
  // Switched off, nothing is ever skipped.
  wall.GetTransform().SetPosition({0, 0, 0});
  cam.useOcclusionCulling = false;
  // Two shots, because with culling on it was the second one that began to skip the sphere; a
  // single shot would prove nothing.
  Shot();
  Shot();
  EXPECT_EQ(s_renderer->Stats().meshesOccluded, 0);
  EXPECT_EQ(s_renderer->Stats().meshesDrawn, 2);
}

TEST_F(RenderTest, hidden_neighbours_are_asked_about_by_one_box_and_all_come_back_together) {
  eng::Camera& cam = AddCamera();
  eng::MeshRenderer& wall = AddMesh("box", {0, 0, 0}, {0.5f, 0.5f, 0.5f}, false, {8, 8, 0.2f});
  const Vec3 spots[] = {{1, 0.5f, 4}, {2, 0.5f, 4.5f}, {3, 0.5f, 4}};  // in one cell of the probe grid
  for (const Vec3& p : spots) AddMesh("sphere", p, {1, 0, 0});
  // The first shot draws the spheres and asks about them, the second acts on the answers.
  Shot();
  Shot();
  EXPECT_EQ(s_renderer->Stats().meshesOccluded, 3);
  // The wall, and one box round the three behind it.
  EXPECT_EQ(s_renderer->Stats().drawCalls, 2);
  // A third shot checks that the answer of the shared box, and not only the spheres' own first
  // answers, keeps them hidden.
  Shot();
  EXPECT_EQ(s_renderer->Stats().meshesOccluded, 3) << "the shared answer keeps them hidden";
  wall.GetTransform().SetPosition({30, 0, 0});
  Shot();  // one frame late, as for one
  Image img = Shot();
  for (const Vec3& p : spots) EXPECT_GT(Where(img, cam, p).r, 240) << p.x;
  EXPECT_EQ(s_renderer->Stats().meshesOccluded, 0);
}

TEST_F(RenderTest, an_answer_of_occlusion_hides_nothing_once_the_world_or_the_camera_has_moved_on) {
  // A sphere hidden behind a wall, then the wall taken away: the picture drawn next shows the
  // sphere at once unless it follows the last one within a frame and from about the same view.
  eng::Camera& cam = AddCamera();
  eng::MeshRenderer& wall = AddMesh("box", {0, 0, 0}, {0.5f, 0.5f, 0.5f}, false, {6, 6, 0.2f});
  AddMesh("sphere", {0, 0, 4}, {1, 0, 0});
  const struct {
    const char* what;
    int framesBetween;  ///< world frames run between the hidden picture and the next
    // Camera pose for the picture taken after the wall has gone. The first case keeps the starting
    // pose and changes only the time; the others run a single frame and change only the pose.
    Vec3 camPos, camEuler;
  } cases[] = {
      {"a picture taken seconds later (a headless screenshot)", 120, {0, 0, -10}, {0, 0, 0}},
      {"the camera jumped to the other side", 1, {0, 0, 14}, {0, 180, 0}},
      {"the camera swung aside", 1, {0, 0, -10}, {0, 20, 0}},
      {"the camera stepped back", 1, {0, 0, -12}, {0, 0, 0}},
  };
  // The cases share one world, so each begins by putting the camera and wall back where the last
  // one moved them from.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    cam.GetTransform().SetPosition({0, 0, -10});
    cam.GetTransform().SetEulerAngles({0, 0, 0});
    wall.GetTransform().SetPosition({0, 0, 0});
    Shot();
    world.Step(1.0 / 60);
    Shot();
    world.Step(1.0 / 60);
    Shot();
    // Makes sure the sphere really is hidden before the change; without this, the zero expected
    // below could pass with no old answer to throw away.
    ASSERT_EQ(s_renderer->Stats().meshesOccluded, 1);
    wall.GetTransform().SetPosition({20, 0, 0});
    cam.GetTransform().SetPosition(c.camPos);
    cam.GetTransform().SetEulerAngles(c.camEuler);
    // 120 steps of 1/60 are two seconds of world time, while one step is the ordinary gap between
    // two pictures.
    for (int i = 0; i < c.framesBetween; ++i) world.Step(1.0 / 60);
    Image img = Shot();
    EXPECT_EQ(s_renderer->Stats().meshesOccluded, 0);
    // The sphere must be there in the very first picture, unlike in the tests above, where it
    // comes back one frame late.
    EXPECT_GT(Where(img, cam, {0, 0, 4}).r, 240);
  }
}

// No meshes are needed: each camera is known by its clear colour, which must fill its own rect and
// nothing outside it.
TEST_F(RenderTest, cameras_draw_in_depth_order_into_their_viewport_rects) {
  eng::Camera& left = AddCamera();
  left.rect = {0, 0, 0.5f, 1};
  left.clearColor = {1, 0, 0, 1};
  eng::Camera& right = AddCamera();
  right.rect = {0.5f, 0, 0.5f, 1};
  right.clearColor = {0, 0, 1, 1};
  eng::Camera& over = AddCamera();
  // Rects are fractions of the picture as x, y, width and height, so this one covers pixels 40 to
  // 120 across and 30 to 90 down, over parts of both halves.
  over.rect = {0.25f, 0.25f, 0.5f, 0.5f};
  over.clearColor = {0, 1, 0, 1};
  over.depth = 10;
  Image img = Shot();
  EXPECT_GT(At(img, 5, 5).r, 250);
  EXPECT_GT(At(img, kW - 5, 5).b, 250);
  EXPECT_GT(At(img, kW / 2, kH / 2).g, 250);
  over.depth = -10;  // now drawn first, and covered by the other two
  EXPECT_LT(At(Shot(), kW / 2, kH / 2).g, 5);
}

TEST_F(RenderTest, painted_decals_show_and_a_restore_takes_them_all_off) {
  eng::Camera& cam = AddCamera({0, 5, 0}, {90, 0, 0});  // looking down at the floor
  eng::MeshRenderer& floor = AddMesh("plane", {0, 0, 0}, {1, 1, 1}, false);
  EXPECT_EQ(eng::DecalPainter::Paint(floor.GetObject(), {0, 0, 0}, eng::math::Identity, 1.5f, {1, 0, 0}), 1);
  // A brush held 0.2 above the floor still reaches it with a size of 1, while the one 3 above does
  // not; Paint returns 1 for the hits and 0 for the miss.
  EXPECT_EQ(eng::DecalPainter::Paint(floor.GetObject(), {2, 0.2f, 2}, eng::math::Identity, 1, {0, 0, 1}), 1);
  EXPECT_EQ(eng::DecalPainter::Paint(floor.GetObject(), {0, 3, 0}, eng::math::Identity, 1, {0, 0, 1}), 0);  // too far
  Image painted = Shot();
  Pixel red = Where(painted, cam, {0, 0, 0}), blue = Where(painted, cam, {2, 0, 2});
  EXPECT_GT(red.r, 200);
  EXPECT_LT(red.g, 40);
  EXPECT_GT(blue.b, 200);
  // This point lies opposite the blue mark, so a mark mirrored through the centre would be caught
  // here.
  EXPECT_GT(Brightness(Where(painted, cam, {-2, 0, -2})), 740);  // untouched floor stays white
  EXPECT_TRUE(eng::DecalPainter::Restore(floor.GetObject()));
  EXPECT_FALSE(eng::DecalPainter::HasPaint(floor.GetObject()));
  Image clean = Shot();
  EXPECT_GT(Brightness(Where(clean, cam, {0, 0, 0})), 740);
  EXPECT_GT(Brightness(Where(clean, cam, {2, 0, 2})), 740);
  // Restore reports whether there was paint to take off, so a second call right after the first
  // returns false.
  EXPECT_FALSE(eng::DecalPainter::Restore(floor.GetObject()));
}

TEST_F(RenderTest, particles_lines_and_the_interface_list_draw_over_the_scene) {
  eng::Camera& cam = AddCamera();
  eng::SceneObject& fire = world.CreateObject("Fire");
  fire.GetTransform().SetPosition({-2, -1, 0});
  auto& ps = fire.AddComponent<eng::ParticleSystem>();
  ps.SetPreset(eng::ParticlePreset::Fire);
  ps.Play();
  // Runs the system one second ahead on its own, so there are flames to draw without stepping the
  // world.
  ps.Simulate(1);
  ASSERT_GT(ps.ParticleCount(), 10);
  eng::SceneObject& line = world.CreateObject("Line");
  auto& lr = line.AddComponent<eng::LineRenderer>();
  lr.positions = {{1, -2, 0}, {1, 2, 0}};
  lr.startWidth = lr.endWidth = 0.3f;
  lr.startColor = lr.endColor = {0, 1, 0, 1};
  eng::ui::DrawList ui;
  ui.vertices = {{{10, 10}, {0, 0}, {1, 1, 0, 1}},
                 {{30, 10}, {1, 0}, {1, 1, 0, 1}},
                 {{30, 30}, {1, 1}, {1, 1, 0, 1}},
                 {{10, 30}, {0, 1}, {1, 1, 0, 1}}};
  // Two triangles over the four corners make the square from (10, 10) to (30, 30), in pixels from
  // the top left. The single command draws these 6 indices, with an empty clip that leaves the
  // panel whole.
  ui.indices = {0, 1, 2, 0, 2, 3};
  ui.commands = {{nullptr, 0, 6, {}}};
  Image img = Shot(&ui);
  Pixel flame = Where(img, cam, {-2, -0.6f, 0});
  EXPECT_GT(flame.r, 100);
  Pixel green = Where(img, cam, {1, 0, 0});
  EXPECT_GT(green.g, 240);
  Pixel panel = At(img, 20, 20);
  EXPECT_GT(panel.r, 250);
  EXPECT_GT(panel.g, 250);
  EXPECT_EQ(Brightness(At(img, 40, 40)), 0);
  // A clip rectangle cuts the panel.
  ui.commands[0].clip = {10, 10, 10, 10};
  // The clip is x, y, width and height, so it keeps pixels 10 to 20 both ways: (15, 15) stays lit,
  // and (25, 25), inside the panel but outside the clip, goes back to black.
  Image clipped = Shot(&ui);
  EXPECT_GT(At(clipped, 15, 15).r, 250);
  EXPECT_EQ(Brightness(At(clipped, 25, 25)), 0);
}

TEST_F(RenderTest, screenshots_round_trip_through_png) {
  eng::Camera& cam = AddCamera();
  AddMesh("box", {0, 0, 0}, {1, 0.5f, 0});
  Image img = Shot();
  // The process id in the name keeps test runs going on at the same time from writing over each
  // other's file.
  auto file = std::filesystem::temp_directory_path() / ("kw-shot-" + std::to_string(::getpid()) + ".png");
  // WritePng returns an empty string on success and the error text otherwise.
  ASSERT_EQ(eng::WritePng(img, file.string()), "");
  int w = 0, h = 0, n = 0;
  // The final 4 asks for RGBA whatever the file holds, so the bytes line up with img.rgba. The
  // buffer belongs to stb_image and has to be given back with stbi_image_free.
  unsigned char* px = stbi_load(file.string().c_str(), &w, &h, &n, 4);
  ASSERT_NE(px, nullptr);
  EXPECT_EQ(w, kW);
  EXPECT_EQ(h, kH);
  // PNG loses nothing, so the bytes must match exactly, with no margin as in the colour checks.
  EXPECT_TRUE(std::equal(img.rgba.begin(), img.rgba.end(), px));
  stbi_image_free(px);
  std::filesystem::remove(file);
  EXPECT_EQ(eng::WritePng(Image(), file.string()), "the picture is empty");
  EXPECT_NE(eng::WritePng(img, "/nonexistent-folder/x.png"), "");
  (void)cam;
}
