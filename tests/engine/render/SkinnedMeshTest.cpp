// A figure drawn as one skinned mesh: what merges and what draws itself, when it merges again,
// that the picture follows the bones and the colours, the levels of detail, and the counts the
// automation reads.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Statics.h"
#include "engine/core/World.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedMesh.h"
#include "tests/engine/render/OffscreenFixture.h"

namespace {
using eng::Color;
using eng::Image;
using eng::Vec3;

// Checks how the renderers below a figure are folded into one skinned mesh, and how the result
// looks once drawn. The merge tests need no graphics context: they build parts, call Refresh, then
// read the skin's parts, ranges, vertices and version. The version carries the update tests, since
// it rises with a merge and stays put when just a colour or a transform changes. The render tests
// capture a picture of this small size and compare single pixels and the renderer's counts.
constexpr int kW = 160, kH = 120;

struct Pixel {
  int r, g, b;
};
// Pixels lie row by row, four bytes each, so in a picture 160 wide (55, 57) starts at byte (57 *
// 160 + 55) * 4 = 36700. The alpha byte is dropped. The caller keeps x and y inside the picture.
Pixel At(const Image& img, int x, int y) {
  const std::uint8_t* p = &img.rgba[(static_cast<std::size_t>(y) * img.width + x) * 4];
  return {p[0], p[1], p[2]};
}
// The floor of 60 keeps near-black pixels out and the factor of two asks for a clear hue: (230,
// 26, 26) passes, while (200, 120, 26) fails because 200 is not above 240.
bool Reddish(Pixel p) { return p.r > 60 && p.r > 2 * p.g && p.r > 2 * p.b; }
bool Greenish(Pixel p) { return p.g > 60 && p.g > 2 * p.r && p.g > 2 * p.b; }
// Matches the black clear colour with a little slack: (9, 9, 9) sums to 27 and passes, (10, 10,
// 10) does not.
bool Dark(Pixel p) { return p.r + p.g + p.b < 30; }

/// Merging needs no GL: these run everywhere.
class SkinnedMeshMergeTest : public ::testing::Test {
 protected:
  void SetUp() override { eng::Log::SetEcho(false); }
  eng::World world;
  // Has to stay below world: members are initialised in order of declaration, and this one is
  // created from it.
  eng::SceneObject& figure = world.CreateObject("Figure");

  // Returns the renderer so that a test can change its material, or use its object as the parent
  // of a deeper part.
  eng::MeshRenderer& AddPart(const char* name, eng::SceneObject& parent, Vec3 local, const char* mesh = "box") {
    eng::SceneObject& o = world.CreateObject(name, &parent);
    o.GetTransform().SetLocalPosition(local);
    auto& r = o.AddComponent<eng::MeshRenderer>();
    r.mesh.name = mesh;
    return r;
  }
};

TEST_F(SkinnedMeshMergeTest, every_ordinary_part_below_the_figure_merges_and_the_odd_ones_draw_themselves) {
  auto& skin = figure.AddComponent<eng::SkinnedMesh>();
  auto& a = AddPart("A", figure, {0, 1, 0});
  // B hangs below A, not directly below the figure, so the merge has to reach deeper than the
  // direct children.
  auto& b = AddPart("B", a.GetObject(), {0, 1, 0}, "sphere");
  // From here to OtherLayer each part differs from an ordinary one in a single property, so a
  // failure points at one rule.
  auto& glass = AddPart("Glass", figure, {0, 2, 0});
  glass.material.transparent = true;
  auto& flat = AddPart("Flat", figure, {0, 2, 0});
  flat.material.lit = false;
  auto& painted = AddPart("Painted", figure, {0, 2, 0});
  painted.SetPaintImage(std::make_shared<Image>(4, 4));
  auto& fixed = AddPart("Fixed", figure, {0, 2, 0});
  fixed.isStatic = true;
  auto& other = AddPart("OtherLayer", figure, {0, 2, 0});
  other.GetObject().SetLayer(5);
  // A figure carried by this one draws itself.
  eng::SceneObject& carried = world.CreateObject("Carried", &figure);
  auto& inner = carried.AddComponent<eng::SkinnedMesh>();
  // Not among the outer skin's two parts, although it is below that figure too: the nearer skin
  // takes it, on its own Refresh.
  auto& innerPart = AddPart("InnerPart", carried, {0, 0, 0});

  ASSERT_TRUE(skin.Refresh());
  EXPECT_EQ(skin.Parts().size(), 2u);
  EXPECT_EQ(a.DrawnBy(), &skin);
  EXPECT_EQ(b.DrawnBy(), &skin);
  for (eng::MeshRenderer* r : {&glass, &flat, &painted, &fixed, &other})
    EXPECT_EQ(r->DrawnBy(), nullptr) << r->GetObject().Name();
  ASSERT_TRUE(inner.Refresh());
  EXPECT_EQ(innerPart.DrawnBy(), &inner);
  // One picture range holding both parts, all their triangles at the full level.
  ASSERT_EQ(skin.Ranges().size(), 1u);
  // Adds up indices, three to a triangle, which is also the unit of the range's count.
  const std::size_t tris = a.GetMesh()->indices.size() + b.GetMesh()->indices.size();
  EXPECT_EQ(skin.Ranges()[0].level[0].count, tris);
}

TEST_F(SkinnedMeshMergeTest, it_merges_again_when_parts_change_but_not_for_a_colour_or_a_move) {
  auto& skin = figure.AddComponent<eng::SkinnedMesh>();
  auto& a = AddPart("A", figure, {0, 1, 0});
  auto& b = AddPart("B", figure, {1, 1, 0});
  ASSERT_TRUE(skin.Refresh());
  unsigned long v = skin.Version();
  a.material.color = {0, 1, 0, 1};
  b.GetTransform().SetLocalPosition({2, 0, 0});
  skin.Refresh();
  EXPECT_EQ(skin.Version(), v) << "colours and bones are read each frame";

  struct Change {
    const char* what;
    std::function<void()> apply;
  };
  // Set by the third change and used by the fourth, hence declared outside the table and captured
  // by reference.
  eng::SceneObject* bag = nullptr;
  // The changes build on one another and must run in this order: B is hidden before it is shown
  // again, and the bag is put on before it is dropped.
  const Change changes[] = {
      {"a part hidden", [&] { b.GetObject().SetActive(false); }},
      {"a part shown again", [&] { b.GetObject().SetActive(true); }},
      {"an item put on",
       [&] {
         bag = &AddPart("Bag", figure, {0, 0, 1}).GetObject();
       }},
      {"an item dropped", [&] { bag->GetTransform().SetParent(nullptr); }},
      {"a mesh swapped", [&] { a.SetMesh(eng::Mesh::Primitive("sphere")); }},
      {"the outline switched on", [&] { a.material.outline = true; }},
      {"a part painted", [&] { a.SetPaintImage(std::make_shared<Image>(2, 2)); }},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    c.apply();
    skin.Refresh();
    EXPECT_GT(skin.Version(), v);
    // Moves the baseline along, so that each change has to raise the version by itself and cannot
    // pass on an earlier merge.
    v = skin.Version();
  }
  EXPECT_EQ(a.DrawnBy(), nullptr) << "painted, it draws itself";
  ASSERT_TRUE(bag);
  EXPECT_EQ(bag->GetComponent<eng::MeshRenderer>()->DrawnBy(), nullptr) << "dropped, it draws itself";
  // Disabling the figure hands every part back.
  figure.GetComponent<eng::SkinnedMesh>()->SetEnabled(false);
  // B is the part to ask: A left the merge when it was painted and the bag when it was dropped.
  EXPECT_EQ(b.DrawnBy(), nullptr);
}

TEST_F(SkinnedMeshMergeTest, skin_weights_bend_a_vertex_with_the_bone_it_names) {
  auto& skin = figure.AddComponent<eng::SkinnedMesh>();
  eng::SceneObject& hips = world.CreateObject("Hips", &figure);
  eng::SceneObject& leg = world.CreateObject("Leg", &hips);
  leg.GetTransform().SetLocalPosition({0, -1, 0});
  // A strip from the hips down past the leg's joint: the top stays with the hips, the bottom
  // goes wholly with the leg.
  auto mesh = std::make_shared<eng::Mesh>();
  mesh->positions = {{0, 0, 0}, {1, 0, 0}, {0, -2, 0}};
  mesh->indices = {0, 1, 2};
  // Takes a point from the mesh's space to the leg's. The joint lies at (0, -1, 0), so the tip (0,
  // -2, 0) becomes (0, -1, 0), one unit below the joint.
  mesh->skinBones = {{"Leg", glm::translate(eng::Mat4(1.0f), Vec3{0, 1, 0})}};
  mesh->skinIndices = {eng::Vec4(0), eng::Vec4(0), eng::Vec4(0)};
  // Zero weights leave the first two vertices with the renderer's own object, the hips. The third
  // gives its whole weight to entry 0 of skinBones, the leg.
  mesh->skinWeights = {eng::Vec4(0), eng::Vec4(0), eng::Vec4(1, 0, 0, 0)};
  auto& r = hips.AddComponent<eng::MeshRenderer>();
  r.SetMesh(mesh);
  ASSERT_TRUE(skin.Refresh());
  // Swing the leg forward by 90 degrees about its joint.
  leg.GetTransform().SetLocalEulerAngles({-90, 0, 0});
  std::vector<eng::Vec4> rows;
  // Read after the swing without another Refresh, so the rows must come from the bones as they
  // stand now.
  skin.BoneRows(rows);
  // Does on the CPU what skinning amounts to: moves the vertex by each bone that has weight and
  // adds up the weighted results.
  auto skinned = [&](const eng::SkinnedMesh::Vertex& v) {
    eng::Vec4 p(v.position, 1);
    Vec3 out(0);
    for (int k = 0; k < 4; ++k) {
      if (v.weights[k] <= 0) continue;
      // Bone numbers are stored as floats, so adding 0.5 before the cast rounds to the nearest.
      // Each bone has three rows, one each for x, y and z: bone 2 starts at row 6.
      auto b = static_cast<std::size_t>(v.bones[k] + 0.5f) * 3;
      out += v.weights[k] * Vec3(glm::dot(rows[b], p), glm::dot(rows[b + 1], p), glm::dot(rows[b + 2], p));
    }
    return out;
  };
  const auto& verts = skin.Vertices();
  ASSERT_EQ(verts.size(), 3u);
  EXPECT_NEAR(glm::distance(skinned(verts[0]), Vec3(0, 0, 0)), 0, 1e-4f);
  const Vec3 tip = skinned(verts[2]);
  const Vec3 joint = leg.GetTransform().Position();
  EXPECT_NEAR(glm::distance(tip, joint), 1, 1e-4f) << "keeps its distance from the joint";
  // The quarter turn carries the tip from one unit below the joint to one unit along z. The
  // absolute value leaves open which way it swings.
  EXPECT_GT(std::abs(tip.z - joint.z), 0.99f) << "and swings round it: " << tip.x << " " << tip.y << " " << tip.z;
  // The world box follows the bones too.
  eng::Bounds box = skin.WorldBounds();
  EXPECT_LE(box.min.z, tip.z + 1e-3f);
  EXPECT_GE(box.max.z, tip.z - 1e-3f);
}

TEST_F(SkinnedMeshMergeTest, the_coarser_levels_keep_a_dense_part_recognisable_with_far_fewer_triangles) {
  auto& skin = figure.AddComponent<eng::SkinnedMesh>();
  auto dense = std::make_shared<eng::Mesh>(eng::Mesh::Sphere(0.12f, 48, 32));
  AddPart("Head", figure, {0, 1.5f, 0}).SetMesh(dense);
  ASSERT_TRUE(skin.Refresh());
  const auto& range = skin.Ranges().at(0);
  const std::uint32_t full = range.level[0].count;
  EXPECT_EQ(full, dense->indices.size());
  for (int l = 1; l < eng::SkinnedMesh::kLevels; ++l) {
    SCOPED_TRACE(l);
    // Strictly less than half: after a level of 3000 indices the next may have 1499 but not 1500.
    EXPECT_LT(range.level[l].count * 2, range.level[l - 1].count) << "each level at most half the last";
    // Counts are indices, so this asks for more than 20 triangles.
    EXPECT_GT(range.level[l].count, 3u * 20) << "still a shape";
    for (std::uint32_t i = 0; i < range.level[l].count; ++i) {
      // A level is a slice of the shared index list, starting at first. An index past the vertices
      // would make the draw read outside them.
      ASSERT_LT(skin.Indices()[range.level[l].first + i], skin.Vertices().size());
    }
  }
  EXPECT_EQ(eng::SkinnedMesh::LevelAt(2), 0);
  EXPECT_EQ(eng::SkinnedMesh::LevelAt(60), eng::SkinnedMesh::kLevels - 1);
}

// Draws through the renderer and window that the offscreen fixture holds. The world is a member,
// so each test starts with a fresh one.
class SkinnedMeshRenderTest : public OffscreenFixture<SkinnedMeshRenderTest, kW, kH> {
 protected:
  void SetUp() override {
    // Skipping in SetUp keeps the test body from running, so the bodies can use s_renderer without
    // a check.
    if (!s_renderer) GTEST_SKIP() << "no OpenGL 3.3 context in this environment: " << s_error;
    s_window->MakeCurrent();
    eng::RenderSettings& look = eng::RenderSettings::Of(world);
    look.shadows = false;
    look.ambientColor = {1, 1, 1, 1};  // lit parts show their colour as it is
    look.sunIntensity = 0;
    eng::SceneObject& o = world.CreateObject("Camera");
    // With no rotation the camera looks along +Z, so parts at z = 0 are ten units in front of it.
    o.GetTransform().SetPosition({0, 0, -10});
    auto& c = o.AddComponent<eng::Camera>();
    c.clearMode = eng::ClearMode::Color;
    c.clearColor = {0, 0, 0, 1};
  }
  eng::MeshRenderer& AddPart(eng::SceneObject& parent, Vec3 local, Color color) {
    eng::SceneObject& o = world.CreateObject("Part", &parent);
    o.GetTransform().SetLocalPosition(local);
    auto& r = o.AddComponent<eng::MeshRenderer>();
    r.mesh.name = "box";
    r.material.color = color;
    return r;
  }
  Image Shot() { return s_renderer->Capture(world, kW, kH); }

  eng::World world;
};

TEST_F(SkinnedMeshRenderTest, a_figure_of_many_parts_is_one_draw_that_follows_its_bones_and_colours) {
  eng::SceneObject& figure = world.CreateObject("Figure");
  figure.AddComponent<eng::SkinnedMesh>();
  std::vector<eng::MeshRenderer*> parts;
  // Lays out four columns and three rows: part 7 is in column 3, row 1, at (-2.1, 0.3, 0).
  for (int i = 0; i < 12; ++i)
    parts.push_back(&AddPart(figure, {static_cast<float>(i % 4) * 0.3f - 3, static_cast<float>(i / 4) * 0.3f, 0},
                             {0.9f, 0.1f, 0.1f, 1}));
  eng::MeshRenderer& arm = AddPart(figure, {2, 0, 0}, {0.1f, 0.9f, 0.1f, 1});
  Image img = Shot();
  const eng::RenderStats& s = s_renderer->Stats();
  EXPECT_EQ(s.skinnedDrawn, 1);
  EXPECT_EQ(s.skinnedParts, 13);
  EXPECT_EQ(s.meshesDrawn, 0) << "no part drew itself";
  EXPECT_LE(s.drawCalls, 2) << "one draw, and at most one outline";
  // The parts show where they are: red on the left of the picture, the green arm on the right.
  const Pixel left = At(img, kW / 2 - 25, kH / 2 - 3), right = At(img, kW / 2 + 15, kH / 2);
  EXPECT_TRUE(Reddish(left)) << left.r << " " << left.g << " " << left.b;
  EXPECT_TRUE(Greenish(right)) << right.r << " " << right.g << " " << right.b;
  // A bone moves the arm and a colour change shows, without a merge.
  auto* skin = figure.GetComponent<eng::SkinnedMesh>();
  // Kept before the edits, so that an equal version after the next shot proves that the new
  // picture came without a merge.
  const unsigned long version = skin->Version();
  arm.GetTransform().SetLocalPosition({2, 2, 0});
  parts[0]->material.color = {0.1f, 0.1f, 0.9f, 1};
  img = Shot();
  EXPECT_EQ(skin->Version(), version);
  EXPECT_TRUE(Dark(At(img, kW / 2 + 15, kH / 2))) << "the arm left its old place";
  // Rows count downwards, so an arm raised by two units is looked for 20 rows higher.
  const Pixel moved = At(img, kW / 2 + 15, kH / 2 - 20);
  EXPECT_TRUE(Greenish(moved)) << moved.r << " " << moved.g << " " << moved.b;
  // Hidden, a part is gone from the picture.
  arm.GetObject().SetActive(false);
  img = Shot();
  EXPECT_TRUE(Dark(At(img, kW / 2 + 15, kH / 2 - 20)));
  EXPECT_EQ(s_renderer->Stats().skinnedParts, 12);
}

TEST_F(SkinnedMeshRenderTest, the_counts_of_the_last_frame_are_read_as_statics_of_the_world_drawn) {
  eng::SceneObject& figure = world.CreateObject("Figure");
  figure.AddComponent<eng::SkinnedMesh>();
  AddPart(figure, {0, 0, 0}, {0.9f, 0.1f, 0.1f, 1});
  // Its parent has no SkinnedMesh, so this box draws itself and gives the one in meshesDrawn.
  AddPart(world.CreateObject("Loose"), {1, 0, 0}, {0.9f, 0.1f, 0.1f, 1});
  // The names below resolve to the current world, so it must be the one that is drawn.
  ASSERT_EQ(&eng::World::Current(), &world);
  Shot();
  const eng::RenderStats& s = s_renderer->Stats();
  struct Case {
    const char* name;
    int expected;
  };
  // Four values are compared with the renderer's own record. The other three follow from the
  // scene: one figure, one loose box, one camera.
  const Case cases[] = {{"RenderStats.drawCalls", s.drawCalls},
                        {"RenderStats.triangles", s.triangles},
                        {"RenderStats.skinnedDrawn", 1},
                        {"RenderStats.meshesDrawn", 1},
                        {"RenderStats.culled", s.meshesCulled},
                        {"RenderStats.batches", s.staticBatches},
                        {"RenderStats.cameras", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const eng::FieldInfo* f = eng::StaticRegistry::Find(c.name);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->get(nullptr), eng::Json(c.expected));
    // set answers with an error text, empty on success, so a non-empty answer means the write was
    // refused.
    EXPECT_NE(f->set(nullptr, eng::Json(3), nullptr), "") << "read-only";
  }
  // The figure and the loose box cannot share a draw, which makes at least two.
  EXPECT_GT(s.drawCalls, 1);
  // Another world has its own counts: none drawn yet.
  eng::World other;
  // This world is made last because a new world becomes the current one, and the names above would
  // then read its counts.
  EXPECT_EQ(eng::RenderStats::Of(other).drawCalls, 0);
}

}  // namespace
