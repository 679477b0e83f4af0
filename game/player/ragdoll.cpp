// The limp-body maker.
#include "game/player/ragdoll.h"

#include "engine/anim/Ragdoll.h"
#include "engine/core/Log.h"
#include "engine/data/SceneFiles.h"

KW_REGISTER_COMPONENT(ragdoll, "ragdoll") { t.Field("ragdollTemplate", &ragdoll::ragdollTemplate); }

eng::SceneObject* ragdoll::GenerateRemake(eng::Transform& root, const eng::Vec3& velocity, const eng::Vec3& scale) {
  eng::SceneObject* copy = nullptr;
  if (!ragdollTemplate.empty()) {
    copy = eng::Instantiate(ragdollTemplate, root.Position(), root.Rotation());
  } else {
    copy = eng::RagdollBuilder::Build(root.GetObject(), root.GetObject().Name() + " (body)");
  }
  if (!copy) return nullptr;
  copy->GetTransform().SetLocalScale(scale);
  eng::RagdollBuilder::CopyPose(root, copy->GetTransform(), velocity);
  eng::Log::Info("ragdoll");
  return copy;
}
