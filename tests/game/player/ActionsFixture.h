// A player on a small stage: the controller with its held-item holder and giant-mode scaler, the
// model (rig, the player's animator controller and the event relay) and the probe as children,
// and the time-of-day system the bed speeds up.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/HumanoidRig.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/core/VariableMgr.h"
#include "game/core/WeatherSystem.h"
#include "game/player/AoiAnimationEvent.h"
#include "game/player/BigMode.h"
#include "game/player/PickPoint.h"
#include "game/player/PlayerTalk.h"
#include "game/player/PlayerWeapon.h"
#include "game/player/SmoothLookAnim.h"
#include "game/player/TPSPlayer.h"
#include "game/save/SaveData.h"
#include "game/save/SaveManager.h"

struct ActionsFixture : ::testing::Test {
  std::unique_ptr<eng::World> world;
  eng::SceneObject* playerObj = nullptr;
  eng::SceneObject* model = nullptr;
  TPSPlayer* player = nullptr;
  PickPoint* probe = nullptr;
  eng::Animator* anim = nullptr;
  AoiAnimationEvent* relay = nullptr;
  SmoothLookAnim* look = nullptr;
  WeatherSystem* weather = nullptr;

  void SetUp() override {
    eng::Log::SetEcho(false);
    eng::Log::Clear();
    SaveData::ResetToDefaults();
    SaveManager::ResetForTests();
    world = std::make_unique<eng::World>();
    eng::SceneObject& w = world->CreateObject("WeatherSystem");
    weather = &w.AddComponent<WeatherSystem>();
    VariableMgr::weatherSystem = weather;

    playerObj = &world->CreateObject("Player");
    playerObj->SetTag("Player");
    playerObj->AddComponent<PlayerWeapon>();
    playerObj->AddComponent<PlayerTalk>();
    playerObj->AddComponent<BigMode>();
    model = &world->CreateObject("Model", playerObj);
    eng::HumanoidRig::Build(*model);
    anim = &model->AddComponent<eng::Animator>();
    EXPECT_TRUE(anim->SetController("player"));
    look = &model->AddComponent<SmoothLookAnim>();
    relay = &model->AddComponent<AoiAnimationEvent>();
    eng::SceneObject& probeObj = world->CreateObject("PickPoint", playerObj);
    probeObj.GetTransform().SetLocalPosition({0, 1, 0.6f});
    probe = &probeObj.AddComponent<PickPoint>();
    player = &playerObj->AddComponent<TPSPlayer>();
    player->playerTalk = playerObj->GetComponent<PlayerTalk>();
    player->WeaponData = playerObj->GetComponent<PlayerWeapon>();
    VariableMgr::PlayerObj = playerObj;
    VariableMgr::PlayerScript = player;
    world->Step(1.0 / 60);  // first run: the controller gathers its parts
  }

  void TearDown() override {
    world.reset();
    VariableMgr::PlayerScript.Reset();
    VariableMgr::PlayerObj.Reset();
    VariableMgr::weatherSystem.Reset();
    SaveManager::ResetForTests();
    SaveData::ResetToDefaults();
  }

  /// An animation event as the animator delivers it: a message to every component of the model.
  void Event(const std::string& function, const eng::Json& arg = nullptr) { model->SendMessage(function, arg); }

  /// An empty marker object (a seat or bed anchor) at `p` turned by `yaw` degrees.
  eng::SceneObject& Anchor(const std::string& name, eng::Vec3 p, float yaw) {
    eng::SceneObject& o = world->CreateObject(name);
    o.GetTransform().SetPositionAndRotation(p, eng::math::Euler(0, yaw, 0));
    return o;
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) world->Step(1.0 / 60);
  }
};
