// Demo figures.
#include "game/appearance/AppearanceDemoFigure.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/appearance/AppearanceLibrary.h"
#include "game/appearance/EditorSwitches.h"
#include "game/appearance/FigureMesh.h"
#include "game/appearance/PlayerBoneHead.h"
#include "game/appearance/PlayerModel.h"

namespace {
// The match is exact and case-sensitive. On false, `out` keeps the caller's value. "player" is not
// a name here because OnStart handles it before calling this.
bool WearerOf(const std::string& name, Appearance::Wearer& out) {
  if (name == "girl")
    out = Appearance::Wearer::Girl;
  else if (name == "boy")
    out = Appearance::Wearer::Boy;
  else if (name == "teacher")
    out = Appearance::Wearer::Teacher;
  else if (name == "other")
    out = Appearance::Wearer::Other;
  else
    return false;
  return true;
}
}  // namespace

// Builds the body by one of two routes. The player route leaves everything to PlayerModel, while
// the NPC route puts a costume model and a part rig under this object, then adds hair and face.
// Item and animator state wait for OnFrame on both routes.
void AppearanceDemoFigure::OnStart() {
  eng::SceneObject& self = GetObject();
  if (wearer == "player") {
    PlayerModel* pm = self.GetComponent<PlayerModel>();
    if (!pm) pm = &self.AddComponent<PlayerModel>();
    pm->Create(&self, gender, costume);
    return;
  }
  Appearance::Wearer w{};
  if (!WearerOf(wearer, w)) {
    eng::Log::Error("AppearanceDemoFigure: unknown wearer \"" + wearer + "\" (player, girl, boy, teacher, other)");
    return;
  }
  const auto& list = Appearance::NpcModels(w);
  // Checked while still signed, since a costume of -1 cast to size_t would become a huge index.
  if (costume < 0 || costume >= static_cast<int>(list.size())) {
    eng::Log::Error("AppearanceDemoFigure: no " + wearer + " costume " + std::to_string(costume));
    return;
  }
  const eng::Transform& at = GetTransform();
  eng::World& world = self.GetWorld();
  eng::SceneObject& model =
      list[static_cast<std::size_t>(costume)].Instantiate(world, at.Position(), at.Rotation(), &self);
  // `gender` matters for NPC figures too: it picks the part rig, while `wearer` and `costume` pick
  // the body.
  const PartTemplate& rig = Appearance::PartRig(gender);
  eng::SceneObject& parts = rig.Instantiate(world, at.Position(), eng::Quat{1, 0, 0, 0}, &self);
  rig.ApplyLocalPose(parts);
  if (auto* holder = parts.GetComponent<PlayerBoneHead>()) {
    // The anchors are bones of the costume model, not of the rig, so the model has to exist before
    // this step.
    holder->CreateHair(model.GetTransform().FindDeep("Head", true), model.GetTransform().FindDeep("Chest", true), hair,
                       hairColor, megane, hat, body, true);
  }
  if (FigureMesh* mesh = Appearance::BodyMesh(model)) {
    const auto& faces = Appearance::FaceTextures();
    // An out-of-range face is skipped without a log line, and the model keeps the texture it came
    // with.
    if (face >= 0 && face < static_cast<int>(faces.size()))
      mesh->SetTexture(Appearance::kFaceSlot, faces[static_cast<std::size_t>(face)]);
  }
}

// Finishes the figure once, on the first frame where everything it waits for is there.
void AppearanceDemoFigure::OnFrame() {
  if (m_dressed) return;
  // The player model dresses itself from SaveData on its first run; the numbers here come after.
  if (wearer == "player") {
    PlayerModel* pm = GetObject().GetComponent<PlayerModel>();
    // Returning before m_dressed is set makes the next frame try again, until the player model has
    // its PlayerBoneHead.
    if (!pm || !pm->model || !pm->model->GetComponentInChildren<PlayerBoneHead>(true)) return;
    pm->SetHair(hair);
    pm->SetHairColor(hairColor);
    pm->SetMegane(megane);
    pm->SetHat(hat);
    pm->SetBody(body);
    pm->SetFace(face);
    pm->SetSkin(skin);
  }
  if (item == 1 || item == 2) {
    const char* bone = item == 1 ? "LeftShoulder" : "RightHand";
    // A missing bone drops the item for good, because m_dressed is still set below.
    if (eng::Transform* at = GetObject().GetTransform().FindDeep(bone)) {
      const PartTemplate& t = item == 1 ? Appearance::SchoolBag() : Appearance::Phone();
      t.ApplyLocalPose(t.Instantiate(GetObject().GetWorld(), at->Position(), at->Rotation(), &at->GetObject()));
    }
  }
  if (!state.empty()) {
    if (auto* anim = GetObject().GetComponentInChildren<eng::Animator>()) {
      // Parameters go in before Play, so the animator already holds them when the state starts. A
      // speed of 0 or less leaves its own value alone.
      if (!flag.empty()) anim->SetBool(flag, true);
      if (speed > 0) anim->SetFloat("speed", speed);
      anim->Play(state);
    }
  }
  // From here on, changes to the fields no longer reach the figure.
  m_dressed = true;
}

KW_REGISTER_COMPONENT(AppearanceDemoFigure, "AppearanceDemoFigure") {
  t.Field("wearer", &AppearanceDemoFigure::wearer);
  t.Field("gender", &AppearanceDemoFigure::gender);
  t.Field("costume", &AppearanceDemoFigure::costume);
  t.Field("hair", &AppearanceDemoFigure::hair);
  t.Field("hairColor", &AppearanceDemoFigure::hairColor);
  t.Field("face", &AppearanceDemoFigure::face);
  t.Field("skin", &AppearanceDemoFigure::skin);
  t.Field("megane", &AppearanceDemoFigure::megane);
  t.Field("hat", &AppearanceDemoFigure::hat);
  t.Field("body", &AppearanceDemoFigure::body);
  t.Field("state", &AppearanceDemoFigure::state);
  t.Field("speed", &AppearanceDemoFigure::speed);
  t.Field("item", &AppearanceDemoFigure::item);
  t.Field("flag", &AppearanceDemoFigure::flag);
}
