// Body templates and the making of bodies from dying people.
#include "game/npc/NpcBody.h"

#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/Ragdoll.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "game/appearance/AppearanceLibrary.h"
#include "game/appearance/NpcModel.h"
#include "game/core/StudentData.h"
#include "game/core/VariableMgr.h"
#include "game/npc/GirlAI.h"
#include "game/npc/SenseiAI.h"
#include "game/player/DollObj.h"
#include "game/player/Shitai.h"
#include "game/save/SaveData.h"

namespace NpcBody {

namespace {

/// The costume models a kind's bodies are made from, with the costume a body of no known costume
/// wears.
struct ModelSource {
  // Borrowed from the model libraries, not owned; null tells Make that the kind has no models.
  const std::vector<PartTemplate>* list = nullptr;
  int fallback = 0;
};

// Several kinds share a list: officers draw on the teachers' models, adults and zombies on the
// Other ones. The player's list follows the gender in SaveData, where 1 picks the male models.
ModelSource SourceOf(Kind kind) {
  using W = Appearance::Wearer;
  switch (kind) {
    case Kind::Girl:
      return {&NpcModel::Models(W::Girl), 0};
    case Kind::Boy:
      return {&NpcModel::Models(W::Boy), 0};
    case Kind::Teacher:
      return {&NpcModel::Models(W::Teacher), 0};
    case Kind::Officer:
      return {&NpcModel::Models(W::Teacher), 1};  // a man in a dark suit
    case Kind::Adult:
    case Kind::Zombie:
      return {&NpcModel::Models(W::Other), 0};
    case Kind::Player:
      return {SaveData::GenderNo == 1 ? &Appearance::MaleModels() : &Appearance::FemaleModels(), 0};
  }
  return {};
}

/// A limp copy keeps its look but nothing that moves or thinks by itself.
void StripLife(eng::SceneObject& model) {
  eng::World& world = model.GetWorld();
  for (eng::Animator* a : model.GetComponentsInChildren<eng::Animator>(true)) {
    a->SetEnabled(false);  // at once: a last pose of its own would undo the copied one
    world.Destroy(a);
  }
}

// Copies local values, so the parent of dst has to be placed before the call. Each source child is
// paired with the first target child of the same name; a bone without a partner is skipped
// together with everything below it.
void CopyBones(eng::Transform& src, eng::Transform& dst, const eng::Vec3& velocity) {
  dst.SetLocalPosition(src.LocalPosition());
  dst.SetLocalRotation(src.LocalRotation());
  if (auto* rb = dst.GetObject().GetComponent<eng::Rigidbody>()) rb->SetVelocity(velocity);
  for (eng::Transform* c : src.Children()) {
    for (eng::Transform* d : dst.Children()) {
      if (d->GetObject().Name() == c->GetObject().Name()) {
        CopyBones(*c, *d, velocity);
        break;
      }
    }
  }
}

// The behaviour component decides first, then the Player tag, and only then the number. A SenseiAI
// gives Teacher whatever genderNo says, a GirlAI with genderNo 1 gives Boy, and a person with
// neither component nor tag and number 3 gives Adult.
Kind KindOf(const eng::SceneObject& person, int genderNo) {
  if (person.GetComponent<SenseiAI>()) return Kind::Teacher;
  if (person.GetComponent<GirlAI>()) return genderNo == 1 ? Kind::Boy : Kind::Girl;
  if (person.CompareTag("Player")) return Kind::Player;
  switch (genderNo) {
    case 0:
      return Kind::Girl;
    case 1:
      return Kind::Boy;
    case 2:
      return Kind::Teacher;
    default:
      return Kind::Adult;
  }
}

}  // namespace

const char* KindName(Kind kind) {
  switch (kind) {
    case Kind::Girl:
      return "Girl";
    case Kind::Boy:
      return "Boy";
    case Kind::Teacher:
      return "Teacher";
    case Kind::Adult:
      return "Adult";
    case Kind::Officer:
      return "Officer";
    case Kind::Zombie:
      return "Zombie";
    case Kind::Player:
      return "Player";
  }
  return "Body";
}

// Boy, Adult, Officer and Zombie all come out as 1 through the default.
int GenderOf(Kind kind, bool playerMale) {
  switch (kind) {
    case Kind::Girl:
      return 0;
    case Kind::Teacher:
      return 2;
    case Kind::Player:
      return playerMale ? 1 : 0;
    default:
      return 1;
  }
}

eng::SceneObject* Make(eng::World& world, Kind kind, int costume, const eng::Vec3& position,
                       const eng::Quat& rotation) {
  const ModelSource src = SourceOf(kind);
  if (!src.list || src.list->empty()) {
    eng::Log::Error(std::string("NpcBody: no model for a body of kind ") + KindName(kind));
    return nullptr;
  }
  const int n = static_cast<int>(src.list->size());
  // With 6 models, costume 3 gives index 3, while -1 or 9 gives the fallback: 1 for an officer, 0
  // for the others. In a list of one model a fallback of 1 would be out of range, so index 0 is
  // taken.
  const int index = costume >= 0 && costume < n ? costume : (src.fallback < n ? src.fallback : 0);

  world.BeginCreation();  // fields first, so that the body counts itself with its number set
  eng::SceneObject& body = world.CreateObject(std::string("Doll ") + KindName(kind));
  // Inactive while its limbs get their bodies, so the physics sees them all at once.
  body.SetActive(false);
  body.SetTag("doll");
  body.SetLayer(kBodyLayer);
  body.GetTransform().SetPositionAndRotation(position, rotation);
  DollObj& doll = body.AddComponent<DollObj>();
  doll.GenderNo = GenderOf(kind, SaveData::GenderNo == 1);
  const PartTemplate& tmpl = (*src.list)[static_cast<std::size_t>(index)];
  eng::SceneObject& model = tmpl.Instantiate(world, position, rotation, &body);
  model.SetLayer(kBodyLayer);
  // The animators go before the limbs are made, so none is left to work against the ragdoll or the
  // pose that CopyPose sets later.
  StripLife(model);
  eng::RagdollOptions options;
  options.totalMass = kBodyMass;
  options.layer = kBodyLayer;
  eng::RagdollBuilder::AddBodies(model, options);
  // Has to follow AddBodies, because the limbs are recognised by the rigidbodies it adds. The part
  // named Spine gets the Shitai that points back to this doll.
  for (eng::Rigidbody* rb : model.GetComponentsInChildren<eng::Rigidbody>(true)) {
    eng::SceneObject& part = rb->GetObject();
    if (part.Name() == "Spine") {
      part.SetTag("LookShitai");
      part.AddComponent<Shitai>().dollobj = &doll;
    } else {
      part.SetTag("Pushable");
    }
  }
  // Creation ends, and the body is switched on, only once the gender, tags and Shitai link are in
  // place.
  world.EndCreation();
  body.SetActive(true);
  return &body;
}

void CopyPose(eng::SceneObject& from, eng::SceneObject& body, const eng::Vec3& velocity) {
  eng::Transform* src = from.GetTransform().FindDeep("Hips", true);
  eng::Transform* dst = body.GetTransform().FindDeep("Hips", true);
  // Without Hips on both rigs the body keeps its template's pose and gets no velocity.
  if (!src || !dst) return;
  // The rig's root placement first, then the bones below it.
  if (eng::Transform* srcRoot = src->Parent(); srcRoot && dst->Parent()) {
    // Set in world space, because the bones below are copied as local values and would otherwise
    // be posed around the wrong origin.
    dst->Parent()->SetPositionAndRotation(srcRoot->Position(), srcRoot->Rotation());
  }
  CopyBones(*src, *dst, velocity);
}

// Works out the kind, then leaves the rest to the overload below.
eng::SceneObject* Spawn(const eng::SceneObject& person, int no, int genderNo, const eng::Vec3& velocity) {
  return Spawn(person, KindOf(person, genderNo), no, velocity);
}

// Make comes first, then the dressing, and the pose last, taken from the living rig while the
// person still exists.
eng::SceneObject* Spawn(const eng::SceneObject& person, Kind kind, int no, const eng::Vec3& velocity) {
  // Lies outside any list, so a person without a created model gets the kind's fallback costume.
  int costume = -1;
  const NpcModel* model = person.GetComponent<NpcModel>();
  if (model && model->model) costume = model->m_CostumeNo;
  // The player's costume comes from the save data and overrides whatever a model component gave.
  if (kind == Kind::Player) costume = SaveData::GenderNo == 1 ? SaveData::CostumeNo_Male : SaveData::CostumeNo_Female;
  const eng::Transform& at = person.GetTransform();
  eng::SceneObject* body = Make(person.GetWorld(), kind, costume, at.Position(), at.Rotation());
  if (!body) return nullptr;
  DollObj* doll = body->GetComponent<DollObj>();
  // A record needs a number from 0 to kStudentSlots - 1 and a filled slot; otherwise r is null and
  // the body gets the fixed look below.
  const Student::StudentData* r = no >= 0 && no < VariableMgr::kStudentSlots
                                      ? VariableMgr::StudentDataList[static_cast<std::size_t>(no)].get()
                                      : nullptr;
  if (r) {
    doll->SetDollNo(no, r->meganeno, r->hatno, r->bodyno, r->HairNo, r->HairColor, r->FaceNo);
  } else {
    doll->SetDollNo(no, 0, 8, 21, 0, 0, 0);
  }
  // Replaces the kind name given by Make with the number the doll now carries.
  body->SetName("Doll " + std::to_string(doll->No));
  // The pose is read from the costume model when there is one, else from the person's own object.
  // CopyPose asks for a non-const source but sets nothing on it, hence the cast.
  eng::SceneObject* living = model && model->model ? model->model.Get() : nullptr;
  CopyPose(living ? *living : const_cast<eng::SceneObject&>(person), *body, velocity);
  return body;
}

}  // namespace NpcBody
