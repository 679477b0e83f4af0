// The generated world with its roster, and helpers to put people where a test needs them and
// to count what the police leave behind.
#pragma once

#include <gtest/gtest.h>

#include "SchoolDayFixture.h"

#include "engine/core/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/core/PositionMgr.h"
#include "game/core/VariableMgr.h"
#include "game/npc/KeisatsuAI.h"
#include "game/npc/PoliceBullet.h"
#include "game/npc/PoliceMgr.h"
#include "game/player/DollObj.h"
#include "game/player/TPSPlayer.h"

namespace npctest {

struct PoliceFixture : SchoolDayFixture {
  void SetUp() override {
    SchoolDayFixture::SetUp();
    if (HasFatalFailure()) return;
    police = VariableMgr::policeMgr.Get();
    player = VariableMgr::PlayerScript.Get();
    ASSERT_NE(police, nullptr);
    ASSERT_NE(player, nullptr);
    ASSERT_NE(VariableMgr::posmgr->PoliceObj.Get(), nullptr) << "the world has a police station";
    // Out of everyone's way: the far east of the field.
    player->SetPosition(kPlayerAside);
  }
  /// Puts a walker (agent and transform) at `pos`, facing `yaw` degrees.
  static void Put(eng::SceneObject& o, const eng::Vec3& pos, float yaw) {
    if (auto* n = o.GetComponent<eng::NavMeshAgent>()) n->Warp(pos);
    o.GetTransform().SetPositionAndRotation(pos, eng::math::Euler(0, yaw, 0));
  }
  eng::Vec3 Station() const { return VariableMgr::posmgr->PoliceObj->GetTransform().Position(); }
  std::vector<KeisatsuAI*> Officers() { return world.FindComponents<KeisatsuAI>(); }
  /// Bullets in flight (the pool keeps the others inactive).
  std::vector<PoliceBullet*> Bullets() {
    std::vector<PoliceBullet*> out;
    for (PoliceBullet* b : world.FindComponents<PoliceBullet>()) {
      if (b->GetObject().ActiveInHierarchy()) out.push_back(b);
    }
    return out;
  }
  std::vector<DollObj*> Bodies() { return world.FindComponents<DollObj>(); }
  /// Reports at `at` under `no` and returns the officer sent, or null.
  KeisatsuAI* Report(const eng::Vec3& at, int no) {
    if (!police->OnPolice(at, no)) return nullptr;
    for (KeisatsuAI* k : Officers()) {
      if (k->GetShitaiNo() == no) return k;
    }
    return nullptr;
  }

  static constexpr eng::Vec3 kPlayerAside{70, 0, -60};
  static constexpr eng::Vec3 kField{20, 0, -40};  ///< open ground south of the school
  PoliceMgr* police = nullptr;
  TPSPlayer* player = nullptr;
};

}  // namespace npctest
