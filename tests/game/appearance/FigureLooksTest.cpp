// How the figures wear and move: skirts bend with the legs, side locks stay off the face, the bag
// hangs clear of the skirt, and a crowd does not step in lockstep.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMesh.h"
#include "game/appearance/AppearanceLibrary.h"
#include "game/appearance/NpcModel.h"

namespace {
using eng::Vec3;
using eng::Vec4;

/// Where a merged vertex is drawn for the bones as they stand now.
Vec3 Skinned(const eng::SkinnedMesh& skin, const eng::SkinnedMesh::Vertex& v) {
  std::vector<Vec4> rows;
  skin.BoneRows(rows);
  Vec4 p(v.position, 1);
  Vec3 out(0);
  for (int k = 0; k < 4; ++k) {
    if (v.weights[k] <= 0) continue;
    auto b = static_cast<std::size_t>(v.bones[k] + 0.5f) * 3;
    out += v.weights[k] * Vec3(glm::dot(rows[b], p), glm::dot(rows[b + 1], p), glm::dot(rows[b + 2], p));
  }
  return out;
}

/// The vertices of every renderer below `root` whose object's name starts with `prefix`, in world
/// space, as the parts stand now.
std::vector<Vec3> WorldVertices(eng::SceneObject& root, const std::string& prefix, bool skinnedOnly = false) {
  std::vector<Vec3> out;
  for (eng::MeshRenderer* r : root.GetComponentsInChildren<eng::MeshRenderer>(true)) {
    auto m = r->GetMesh();
    if (!m || r->GetObject().Name().rfind(prefix, 0) != 0 || (skinnedOnly && !m->HasSkin())) continue;
    const eng::Mat4& w = r->GetTransform().LocalToWorld();
    for (const Vec3& p : m->positions) out.push_back(Vec3(w * Vec4(p, 1)));
  }
  return out;
}

struct FigureLooksTest : ::testing::Test {
  void SetUp() override { eng::Log::SetEcho(false); }
  eng::SceneObject& Model(const PartTemplate& t) {
    return t.Instantiate(world, {0, 0, 0}, eng::math::Identity, nullptr);
  }
  eng::World world;
};

TEST_F(FigureLooksTest, a_skirt_bends_with_the_thigh_that_swings_and_keeps_its_waistband_on_the_hips) {
  // The pleated sailor skirt and the long kendo skirt.
  for (int costume : {0, 12}) {
    SCOPED_TRACE(costume);
    eng::SceneObject& model = Model(Appearance::FemaleModels()[static_cast<std::size_t>(costume)]);
    auto* skin = model.GetComponent<eng::SkinnedMesh>();
    ASSERT_NE(skin, nullptr);
    ASSERT_TRUE(skin->Refresh());
    // The skirt's vertices: those of the part whose mesh is skinned.
    std::vector<std::size_t> skirt;
    for (std::size_t i = 0; i < skin->Vertices().size(); ++i) {
      const auto part = static_cast<std::size_t>(skin->Vertices()[i].part + 0.5f);
      if (skin->Parts()[part].mesh->HasSkin()) skirt.push_back(i);
    }
    ASSERT_GT(skirt.size(), 50u) << "the skirt is skinned";
    std::vector<Vec3> before;
    for (std::size_t i : skirt) before.push_back(Skinned(*skin, skin->Vertices()[i]));
    eng::Transform* leg = model.GetTransform().FindDeep("LeftUpperLeg");
    ASSERT_NE(leg, nullptr);
    const Vec3 joint = leg->Position();
    leg->SetLocalEulerAngles({-50, 0, 0});
    // The hem over the swung (left, -X) leg follows it about the hip joint; the hem over the
    // right leg and the waistband stay.
    float leftMoved = 0, rightMoved = 0, topMoved = 0;
    float lowest = 1e9f, highest = -1e9f;
    for (const Vec3& p : before) {
      lowest = std::min(lowest, p.y);
      highest = std::max(highest, p.y);
    }
    for (std::size_t k = 0; k < skirt.size(); ++k) {
      const Vec3 now = Skinned(*skin, skin->Vertices()[skirt[k]]);
      const float moved = glm::distance(now, before[k]);
      if (before[k].y < lowest + 0.02f) {
        if (before[k].x < -0.12f) leftMoved = std::max(leftMoved, moved);
        if (before[k].x > 0.12f) rightMoved = std::max(rightMoved, moved);
      }
      if (before[k].y > highest - 0.01f) topMoved = std::max(topMoved, moved);
    }
    // A point of the thigh as far from the joint as the hem moves 2 sin(25) times that far.
    const float reach = glm::distance(joint, Vec3(joint.x, lowest, joint.z));
    EXPECT_GT(leftMoved, 0.6f * 2 * std::sin(glm::radians(25.0f)) * reach);
    EXPECT_LT(rightMoved, 0.5f * leftMoved);
    EXPECT_LT(topMoved, 0.01f);
  }
}

TEST_F(FigureLooksTest, side_locks_hang_outside_the_cheeks_and_behind_the_face) {
  int styles = 0;
  for (const PartTemplate& hair : Appearance::HairStyles(0, false)) {
    eng::SceneObject& root = Model(hair);
    for (const char* side : {"Hair Lock L", "Hair Lock R"}) {
      std::vector<Vec3> lock = WorldVertices(root, side);
      if (lock.empty()) continue;
      ++styles;
      for (const Vec3& p : lock) {
        // The head of the body models: centre (0, 0.1, 0.005), radius 0.118; its face looks to +Z.
        const Vec3 d = p - Vec3{0, 0.1f, 0.005f};
        ASSERT_LT(d.z, 0.03f) << hair.name << ": " << side << " reaches over the cheek";
        if (d.y > -0.09f) {
          ASSERT_GT(std::hypot(d.x, d.z), 0.105f) << hair.name << ": " << side << " lies inside the head";
        }
      }
    }
    world.DestroyImmediate(&root);
  }
  EXPECT_GT(styles, 20) << "most girls' styles have side locks";
}

TEST_F(FigureLooksTest, the_school_bag_hangs_clear_of_every_skirt) {
  const auto& girls = Appearance::NpcModels(Appearance::Wearer::Girl);
  int skirts = 0;
  for (const PartTemplate& t : girls) {
    eng::SceneObject& model = Model(t);
    std::vector<Vec3> skirt = WorldVertices(model, "Hips", true);
    eng::Transform* shoulder = model.GetTransform().FindDeep("LeftShoulder");
    ASSERT_NE(shoulder, nullptr);
    const PartTemplate& bag = Appearance::SchoolBag();
    eng::SceneObject& held = bag.Instantiate(world, shoulder->Position(), shoulder->Rotation(), &shoulder->GetObject());
    bag.ApplyLocalPose(held);
    std::vector<Vec3> box = WorldVertices(held, "");
    ASSERT_FALSE(box.empty());
    Vec3 lo(1e9f), hi(-1e9f);
    // The bag's body: the strap is left out (it runs over the shoulder).
    for (const Vec3& p : box) {
      if (p.y > shoulder->Position().y - 0.2f) continue;
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
    if (!skirt.empty()) ++skirts;
    for (const Vec3& p : skirt) {
      const bool inside = glm::all(glm::greaterThan(p, lo)) && glm::all(glm::lessThan(p, hi));
      ASSERT_FALSE(inside) << t.name << ": the skirt enters the bag at " << p.x << " " << p.y << " " << p.z;
    }
    world.DestroyImmediate(&model);
  }
  EXPECT_GT(skirts, 8);
}

TEST_F(FigureLooksTest, people_keep_their_own_phase_and_pace_and_a_club_shows_several_actions) {
  struct Person {
    float offset, rate;
    int action;
  };
  auto make = [&](const std::string& name) {
    eng::SceneObject& body = world.CreateObject(name);
    world.BeginCreation();
    auto& m = body.AddComponent<NpcModel>();
    m.wearer = Appearance::Wearer::Girl;
    world.EndCreation();
    m.Create(&body, 0);
    eng::Animator* a = m.GetAnimator();
    EXPECT_NE(a, nullptr);
    Person p{a->cycleOffset, a->cycleRate, a->GetInteger("ClubAction")};
    world.DestroyImmediate(&body);
    return p;
  };
  std::set<int> offsets, actions;
  for (int i = 0; i < 12; ++i) {
    Person p = make("Girl " + std::to_string(i));
    EXPECT_GE(p.offset, 0);
    EXPECT_LT(p.offset, 1);
    EXPECT_GE(p.rate, 0.9f);
    EXPECT_LE(p.rate, 1.1f);
    offsets.insert(static_cast<int>(p.offset * 100));
    actions.insert(p.action);
  }
  EXPECT_GE(offsets.size(), 10u) << "neighbours step apart";
  EXPECT_EQ(actions.size(), 3u);
  // The same person gets the same again (a day replays alike).
  Person a = make("Girl 3"), b = make("Girl 3");
  EXPECT_EQ(a.offset, b.offset);
  EXPECT_EQ(a.rate, b.rate);

  // A gardening club member digs or sweeps by her action; a looping state starts at her phase.
  struct Case {
    int action;
    const char* state;
  };
  for (const Case& c : {Case{0, "club dig"}, Case{1, "club sweep"}, Case{2, "club dig"}}) {
    SCOPED_TRACE(c.state);
    eng::SceneObject& model = Model(Appearance::NpcModels(Appearance::Wearer::Girl)[7]);
    auto* anim = model.GetComponent<eng::Animator>();
    ASSERT_NE(anim, nullptr);
    anim->cycleOffset = 0.25f;
    ASSERT_TRUE(anim->SetController("npc"));
    EXPECT_NEAR(anim->GetCurrentStateInfo(0).normalizedTime, 0.25f, 1e-4f) << "idle loops from her phase";
    anim->SetInteger("ClubNo", 11);
    anim->SetInteger("ClubAction", c.action);
    anim->SetBool("bClub", true);
    for (int i = 0; i < 40; ++i) anim->Step(1.0f / 60);
    EXPECT_TRUE(anim->GetCurrentStateInfo(0).IsName(c.state));
    world.DestroyImmediate(&model);
  }
}

}  // namespace
