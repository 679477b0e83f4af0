// The limp-body maker.
#include "game/player/ragdoll.h"

#include "engine/anim/Ragdoll.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/data/SceneFiles.h"
#include "game/npc/NpcBody.h"
#include "game/save/SaveData.h"

// Makes the limp body that stands in for a person and, for the player's body, removes it after a
// time. `GenerateRemake` picks one of three sources from the template name, scales the copy, then
// gives it the pose and velocity; `playerdoll` counts its own age each frame.
KW_REGISTER_COMPONENT(ragdoll, "ragdoll") { t.Field("ragdollTemplate", &ragdoll::ragdollTemplate); }
KW_REGISTER_COMPONENT(playerdoll, "playerdoll") { t.Field("framecount", &playerdoll::framecount); }

namespace {

// Matches the whole name, so "Body/Girl" is found but "Body/Girl2" is not. `kind` is written only
// on a match.
bool BodyKind(const std::string& name, NpcBody::Kind& kind) {
  using K = NpcBody::Kind;
  for (K k : {K::Girl, K::Boy, K::Teacher, K::Adult, K::Officer, K::Zombie, K::Player}) {
    if (name == std::string("Body/") + NpcBody::KindName(k)) {
      kind = k;
      return true;
    }
  }
  return false;
}

}  // namespace

eng::SceneObject* ragdoll::GenerateRemake(eng::Transform& root, const eng::Vec3& velocity, const eng::Vec3& scale) {
  eng::SceneObject* copy = nullptr;
  NpcBody::Kind kind{};
  if (BodyKind(ragdollTemplate, kind)) {
    // Only the player's body takes a costume from the save data, by current gender; other kinds
    // pass -1.
    const int costume = kind == NpcBody::Kind::Player
                            ? (SaveData::GenderNo == 1 ? SaveData::CostumeNo_Male : SaveData::CostumeNo_Female)
                            : -1;
    copy = NpcBody::Make(root.GetObject().GetWorld(), kind, costume, root.Position(), root.Rotation());
    if (copy && kind == NpcBody::Kind::Player) copy->AddComponent<playerdoll>();
  } else if (!ragdollTemplate.empty()) {
    copy = eng::Instantiate(ragdollTemplate, root.Position(), root.Rotation());
  } else {
    copy = eng::RagdollBuilder::Build(root.GetObject(), root.GetObject().Name() + " (body)");
  }
  if (!copy) return nullptr;
  copy->GetTransform().SetLocalScale(scale);
  // The pose copier must match the way the copy was made: `NpcBody` bodies use their own, the
  // other two sources share the builder's.
  if (BodyKind(ragdollTemplate, kind)) {
    NpcBody::CopyPose(root.GetObject(), *copy, velocity);
  } else {
    eng::RagdollBuilder::CopyPose(root, copy->GetTransform(), velocity);
  }
  eng::Log::Info("ragdoll");
  return copy;
}

void playerdoll::OnFrame() {
  framecount += eng::Time::DeltaTime();
  if (framecount > kLifetime) GetObject().GetWorld().Destroy(&GetObject());
}
