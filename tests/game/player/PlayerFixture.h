// A small world for the player controller: a floor, the player object with its capsule, body,
// animator, probe and grab box as the world scene has them, and helpers that step it by hand.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/SceneFiles.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/OnScreenControls.h"
#include "game/appearance/PlayerModel.h"
#include "game/core/GameMgr.h"
#include "game/core/PositionMgr.h"
#include "game/core/VariableMgr.h"
#include "game/core/WeatherSystem.h"
#include "game/player/Pad.h"
#include "game/player/PickPoint.h"
#include "game/player/PlayerTalk.h"
#include "game/player/PlayerWeapon.h"
#include "game/player/PoliceCar.h"
#include "game/player/TPSPlayer.h"
#include "game/save/SaveData.h"
#include "tests/support/TempContent.h"

namespace player_test {

// Seconds per step, used by both stepping helpers: 50 steps make one second.
constexpr float kStep = 0.02f;
// Layer of the floor. `Box` defaults to layer 0, so a test that adds more ground of the same kind
// has to pass this explicitly.
constexpr int kMapLayer = 13;

/// Just the states and parameters the controller reads and writes.
inline std::shared_ptr<const eng::AnimatorController> TestController() {
  // No transitions are declared, so parameters can be set and read without moving the animator out
  // of its state; a test changes state through `EnterState`. CrouchWalk carries a tag so that code
  // can be tested against the tag as well as the name.
  eng::Json j = eng::Json::parse(R"({
    "parameters": {"speed": "float", "angle": "float", "ground": "bool", "bSit": "bool", "bBed": "bool",
                   "bPush": "bool", "bPickUp": "bool", "bPool": "bool", "WeponNo": "int",
                   "JumpTrigger": "trigger"},
    "layers": [{"name": "Base Layer", "defaultState": "idle",
                "states": [{"name": "idle"}, {"name": "crouch"}, {"name": "CrouchWalk", "tag": "crouch"},
                           {"name": "GiftMain"}]}]
  })");
  eng::LoadError error;
  auto c = eng::AnimatorController::FromJson(j, "player_test", error);
  // EXPECT does not stop the function, so after a parse failure the null pointer is still returned
  // to the caller.
  EXPECT_TRUE(c) << error.Message();
  return c;
}

// The raw pointers refer to objects owned by `world`, so they are valid only from the end of SetUp
// until TearDown destroys it.
struct PlayerFixture : ::testing::Test {
  TempContent content;
  std::unique_ptr<eng::World> world;
  eng::SceneObject* playerObj = nullptr;
  TPSPlayer* player = nullptr;
  eng::Animator* anim = nullptr;
  PickPoint* probe = nullptr;
  eng::SceneObject* grabBox = nullptr;

  void SetUp() override {
    eng::Log::SetEcho(false);
    eng::Log::Clear();
    // Save data and pad state are static and outlive a test, so they are reset here and again in
    // TearDown to keep one test from affecting the next.
    SaveData::ResetToDefaults();
    Pad::Clear();
    world = std::make_unique<eng::World>();
    eng::SceneFiles::Install(*world);
    eng::Physics::SetGravity({0, -9.81f, 0});
    // Centred at y = -0.5 with a height of 1, so the walkable surface lies at y = 0.
    Box("Floor", {0, -0.5f, 0}, {200, 1, 200}, kMapLayer);

    eng::SceneObject& p = world->CreateObject("Player");
    p.SetTag("Player");
    p.SetLayer(8);
    auto& cap = p.AddComponent<eng::CapsuleCollider>();
    cap.center = {0, 1, 0};
    cap.height = 1.4f;
    cap.radius = 0.3f;
    auto& rb = p.AddComponent<eng::Rigidbody>();
    rb.mass = 50;
    // The engine applies no gravity to this body, so falling has to come from the controller.
    // Frozen rotation keeps contacts from tipping the capsule over.
    rb.useGravity = false;
    rb.freezeRotation = true;
    anim = &p.AddComponent<eng::Animator>();
    anim->SetController(TestController());
    p.AddComponent<PlayerWeapon>();
    p.AddComponent<PlayerTalk>();

    eng::SceneObject& look = world->CreateObject("LookCollider", &p);
    look.SetTag("LookPlayer");
    look.SetLayer(26);
    auto& lc = look.AddComponent<eng::CapsuleCollider>();
    // A trigger with the same shape as the body capsule, on its own object so that it can have a
    // separate tag and layer without pushing anything.
    lc.isTrigger = true;
    lc.center = {0, 1, 0};
    lc.height = 1.4f;
    lc.radius = 0.3f;

    eng::SceneObject& probeObj = world->CreateObject("PickPoint", &p);
    probeObj.SetLayer(8);
    probeObj.GetTransform().SetLocalPosition({0, 0.7f, 0.55f});
    auto& pb = probeObj.AddComponent<eng::BoxCollider>();
    pb.isTrigger = true;
    // With the offset above, the probe reaches from z = 0.1 to z = 1.0 in front of the player and
    // from just below the floor up to y = 1.45.
    pb.size = {0.9f, 1.5f, 0.9f};
    probe = &probeObj.AddComponent<PickPoint>();

    eng::SceneObject& push = world->CreateObject("PushPoint", &p);
    push.GetTransform().SetLocalPosition({0, 1.0f, 0.6f});
    grabBox = &world->CreateObject("GrabBox", &push);
    grabBox->SetLayer(8);
    // Kinematic, so forces and contacts do not move the box away from the push point it hangs
    // from.
    grabBox->AddComponent<eng::Rigidbody>().isKinematic = true;
    auto& gs = grabBox->AddComponent<eng::SphereCollider>();
    gs.isTrigger = true;
    gs.radius = 0.05f;
    probe->grabBox = grabBox;
    p.GetComponent<PlayerWeapon>()->PushPoint = &push;

    // Added after the other components and children, so that they all exist when the controller
    // first runs.
    player = &p.AddComponent<TPSPlayer>();
    player->LookCollider = &lc;
    playerObj = &p;
    // Game code reaches the player through these static handles, so they must be set before the
    // first step below.
    VariableMgr::PlayerObj = &p;
    VariableMgr::PlayerScript = player;
    world->Step(kStep);  // first run and a first physics step, so the floor is in the world
  }

  void TearDown() override {
    Pad::Clear();
    // The static handles are cleared before the world goes, so none is left referring to a
    // destroyed object. The last two are not set in SetUp; resetting them covers tests that do set
    // them.
    VariableMgr::PlayerObj.Reset();
    VariableMgr::PlayerScript.Reset();
    VariableMgr::posmgr.Reset();
    VariableMgr::weatherSystem.Reset();
    world.reset();
    SaveData::ResetToDefaults();
  }

  // `pos` is the centre of the box. The size goes to the collider and not to the transform's
  // scale, and no body is added, so the box stays put unless a test gives it one.
  eng::SceneObject& Box(const std::string& name, const eng::Vec3& pos, const eng::Vec3& size, int layer = 0,
                        const std::string& tag = "Untagged") {
    auto& o = world->CreateObject(name);
    o.GetTransform().SetPosition(pos);
    o.SetLayer(layer);
    o.SetTag(tag);
    o.AddComponent<eng::BoxCollider>().size = size;
    return o;
  }

  /// `n` controller physics steps of the fixed step, without the rest of the world.
  void PlayerSteps(int n) {
    for (int i = 0; i < n; ++i) player->PhysicsStep(kStep);
  }
  /// `n` whole frames of the world, one physics step each.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world->Step(kStep);
  }
  eng::Vec3 Pos() const { return playerObj->GetTransform().Position(); }
  float PlanarDistanceFrom(const eng::Vec3& start) const {
    eng::Vec3 d = Pos() - start;
    // Height is dropped so that falling or climbing does not count: moving from (0, 0, 0) to (3,
    // 1, 4) gives 5.
    d.y = 0;
    return glm::length(d);
  }
  /// Puts the animator into a state and lets the controller see it.
  void EnterState(const std::string& state) {
    ASSERT_TRUE(anim->Play(state));
    // Zero-length steps: the animator takes up the new state without advancing its clip, and then
    // the controller reads it. The order matters, as the controller would otherwise see the old
    // state. A failed ASSERT leaves only this helper, and the calling test runs on.
    anim->Step(0);
    player->FrameStep(0);
    ASSERT_TRUE(player->GetAnimState().IsName("Base Layer." + state));
  }
};

}  // namespace player_test
