// NPC models: the costume model under the body, and the NPC components each model carries.
#include "game/appearance/NpcModel.h"

#include <array>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/appearance/FigureMesh.h"
#include "game/appearance/NpcFaceTexChange.h"
#include "game/appearance/NpcPartsScript.h"
#include "game/npc/NPCWeapon.h"
#include "game/npc/SenseiWeapon.h"
#include "game/npc/StudentWeapon.h"

KW_REGISTER_COMPONENT(NpcModel, "NpcModel") {
  using W = Appearance::Wearer;
  eng::EnumNames<W>::Register({{W::Girl, "Girl"}, {W::Boy, "Boy"}, {W::Teacher, "Teacher"}, {W::Other, "Other"}});
  t.Field("wearer", &NpcModel::wearer);
  t.Field("model", &NpcModel::model);
  t.Field("ParrentObj", &NpcModel::ParrentObj);
}

namespace {

eng::SceneObject* Bone(eng::SceneObject& root, const char* name) {
  eng::Transform* t = root.GetTransform().FindDeep(name, true);
  return t ? &t->GetObject() : nullptr;
}

/// What the NPC side puts on every model of a wearer: parts script, face changer, item holder.
void AddNpcComponents(eng::SceneObject& root, Appearance::Wearer wearer) {
  using W = Appearance::Wearer;
  // Teachers' records use the short hair styles of the boys' list.
  const int hairGender = wearer == W::Girl || wearer == W::Other ? 0 : 1;
  auto& parts = root.AddComponent<NpcPartsScript>();
  parts.ScriptObj = &Appearance::PartRig(hairGender);
  parts.TransHead = Bone(root, "Head");
  parts.TransBody = Bone(root, "Chest");
  if (FigureMesh* mesh = root.GetComponentInChildren<FigureMesh>(true)) {
    auto& face = mesh->GetObject().AddComponent<NpcFaceTexChange>();
    face.TexList = Appearance::FaceTextures();
    face.matno = Appearance::kFaceSlot;
    face.mesh = mesh;
  }
  // Animation events arrive on the animator's object, so the holder that relays them sits there.
  eng::Animator* anim = root.GetComponentInChildren<eng::Animator>(true);
  eng::SceneObject& events = anim ? anim->GetObject() : root;
  switch (wearer) {
    case W::Girl:
    case W::Boy: {
      auto& w = events.AddComponent<StudentWeapon>();
      w.WeponList = {PartTemplate{}, Appearance::SchoolBag(), Appearance::Phone()};
      w.anim = anim;
      break;
    }
    case W::Other: {
      auto& w = events.AddComponent<NPCWeapon>();
      w.WeponList = {PartTemplate{}};
      w.anim = anim;
      break;
    }
    case W::Teacher: {
      auto& w = events.AddComponent<SenseiWeapon>();
      w.WeponList = {PartTemplate{}, Appearance::Phone()};
      w.anim = anim;
      break;
    }
  }
}

}  // namespace

const std::vector<PartTemplate>& NpcModel::Models(Appearance::Wearer wearer) {
  static std::array<std::vector<PartTemplate>, 4> lists;
  std::vector<PartTemplate>& list = lists[static_cast<std::size_t>(wearer)];
  if (list.empty()) {
    for (const PartTemplate& body : Appearance::NpcModels(wearer)) {
      PartTemplate t = body;
      t.build = [base = body.build, wearer](eng::SceneObject& root) {
        if (base) base(root);
        AddNpcComponents(root, wearer);
      };
      list.push_back(std::move(t));
    }
  }
  return list;
}

void NpcModel::OnCreate() {
  if (ModelList.empty()) ModelList = Models(wearer);
}

eng::SceneObject* NpcModel::Create(eng::SceneObject* obj, int costumeno) {
  eng::World& world = GetObject().GetWorld();
  if (eng::SceneObject* old = model.Get()) {
    // Destruction waits for the end of the frame; until then the old model must not be found
    // below the body in place of the new one.
    old->GetTransform().SetParent(nullptr, true);
    old->SetActive(false);
    world.Destroy(old);
  }
  model = nullptr;
  if (!obj) {
    eng::Log::Error("NpcModel: no body object to build the model under");
    return nullptr;
  }
  const int n = static_cast<int>(ModelList.size());
  if (n == 0) {
    eng::Log::Error("NpcModel: " + GetObject().Path() + " has no model templates");
    return nullptr;
  }
  int index = costumeno >= 0 && costumeno < n ? costumeno : 1;
  if (index >= n) index = 0;  // a list of a single model
  m_CostumeNo = index;
  const PartTemplate& tmpl = ModelList[static_cast<std::size_t>(index)];
  const eng::Transform& at = obj->GetTransform();
  eng::SceneObject& m = tmpl.Instantiate(world, at.Position(), at.Rotation(), obj);
  model = &m;
  ParrentObj = obj;
  if (eng::Animator* a = GetAnimator()) Vary(*a);
  // The behaviour sets the animator's parameters right away; they exist once the controller is in.
  if (eng::Animator* a = GetAnimator(); a && !a->Controller() && !a->controller.empty())
    a->SetController(a->controller);
  if (eng::Animator* a = GetAnimator(); a && a->Controller() && a->HasParameter("ClubAction"))
    a->SetInteger("ClubAction", m_clubAction);
  return &m;
}

void NpcModel::Vary(eng::Animator& a) {
  // A person's own step: drawn from the object's name, so that a run of the same day gives each
  // person the same phase and pace again, and neighbours differ.
  std::uint32_t h = 2166136261u;
  for (char c : GetObject().Path()) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  auto unit = [&h] {
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<float>(h & 0xffffff) / static_cast<float>(0x1000000);
  };
  a.cycleOffset = unit();
  a.cycleRate = 0.9f + 0.2f * unit();
  // Clubs show a few actions at once: this person's pick among its club's.
  const int action = static_cast<int>(unit() * 3) % 3;
  if (a.Controller() && a.HasParameter("ClubAction")) a.SetInteger("ClubAction", action);
  m_clubAction = action;
}

eng::Transform* NpcModel::GetHeadTransform() const {
  return model ? model->GetTransform().FindDeep("Head", true) : nullptr;
}

eng::Animator* NpcModel::GetAnimator() const {
  return model ? model->GetComponentInChildren<eng::Animator>(true) : nullptr;
}

void DressNpcModel(eng::SceneObject& model, int meganeno, int hatno, int bodyno, int hairno, int colorno, int faceno) {
  if (NpcPartsScript* parts = model.GetComponentInChildren<NpcPartsScript>(true)) {
    parts->SetStyle(meganeno, hatno, bodyno, hairno, colorno);
    parts->Create(hairno, 0);
  }
  if (NpcFaceTexChange* face = model.GetComponentInChildren<NpcFaceTexChange>(true)) face->SetFace(faceno);
}
