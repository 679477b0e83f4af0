// The conversation probe: finding, labelling, keeping and greeting the talk partner.
#include "game/player/PlayerTalk.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/SceneFiles.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/TextLabel3D.h"
#include "game/core/StudentData.h"
#include "game/core/VariableMgr.h"
#include "game/npc/GirlAI.h"
#include "game/npc/KeisatsuAI.h"
#include "game/npc/SenseiAI.h"
#include "game/player/TPSPlayer.h"
#include "game/save/KestrelSaveData.h"
#include "game/save/SaveManager.h"
#include "game/ui/ButtonLabels.h"
#include "game/ui/LanguageManager.h"

// Keeps one talk partner at a time, from contact to greeting. Touch picks a person and hands it to
// DispArrow, which puts a label at the head and sets TalkGirlObj, StudentArrowObj, UIIndex and
// TalkCollisionF together. OnFrame drops the partner once it is gone, too far away or no longer
// open to a talk, and OnTalk passes the start of the talk to the partner's State_Talk. DeleteArrow
// removes the label alone; RemoveArrow forgets the partner as well.
KW_REGISTER_COMPONENT(PlayerTalk, "PlayerTalk") {
  t.Field("ArrowObj", &PlayerTalk::ArrowObj);
  t.Field("StudentArrowObj", &PlayerTalk::StudentArrowObj);
  t.Field("TalkGirlObj", &PlayerTalk::TalkGirlObj);
  t.Field("TalkCollisionF", &PlayerTalk::TalkCollisionF);
  t.Field("UIIndex", &PlayerTalk::UIIndex);
  t.Operation("DeleteArrow", &PlayerTalk::DeleteArrow);
  t.Operation("RemoveArrow", &PlayerTalk::RemoveArrow);
  t.Operation("OnTalk", &PlayerTalk::OnTalk);
}

namespace {

const Student::StudentData* Record(int index) {
  // Out-of-range indices give null instead of reading past the list: with 3 records, 0 to 2 pass
  // while -1 and 3 do not.
  if (index < 0 || static_cast<std::size_t>(index) >= VariableMgr::StudentDataList.size()) return nullptr;
  return VariableMgr::StudentDataList[static_cast<std::size_t>(index)].get();
}

std::string RecordName(int index) {
  const Student::StudentData* r = Record(index);
  // A missing record gives an empty name, so the label can still show the number.
  return r ? DisplayText::SafeName(r->Name) : std::string();
}

bool IsLover(const GirlAI& girl) { return SaveManager::m_data && SaveManager::m_data->LoverNo == girl.GetIndex(); }

}  // namespace

bool PlayerTalk::IsStudent() const {
  // Looking on the object itself is enough, since DispArrow is given the object that carries the
  // behaviour, not the limb that was touched.
  const eng::SceneObject* partner = TalkGirlObj.Get();
  return partner && partner->GetComponent<GirlAI>();
}

// The first matching behaviour decides the text, and the tag and the general label serve the rest.
// A council girl with index 12 gets "(Y) ", her name, "  No.12" and " [Council]". DispArrow passes
// the result through ButtonLabels::Localise before showing it.
std::string PlayerTalk::LabelText(eng::SceneObject& obj) {
  if (const GirlAI* girl = obj.GetComponent<GirlAI>()) {
    std::string text = "(Y) " + RecordName(girl->GetIndex()) + "  No." + std::to_string(girl->GetIndex());
    const Student::StudentData* r = Record(girl->GetIndex());
    if (r && r->type == Student::StudentType::Council) text += " [Council]";
    return text;
  }
  if (const SenseiAI* sensei = obj.GetComponent<SenseiAI>()) {
    return "(Y) " + RecordName(sensei->GetIndex()) + " No." + std::to_string(sensei->GetIndex());
  }
  if (const KeisatsuAI* officer = obj.GetComponent<KeisatsuAI>()) {
    return LanguageManager::Pick("(Y) 警察", "(Y) Police") + " No." + std::to_string(officer->GetShitaiNo());
  }
  if (obj.CompareTag("Neko")) return LanguageManager::Pick("(Y) 猫", "(Y) Cat");
  return LanguageManager::Pick("(Y) 谈话", "(Y) Talk");
}

void PlayerTalk::DispArrow(eng::SceneObject& obj, eng::SceneObject& trans, int Index) {
  // The old label goes first, since StudentArrowObj is overwritten below and would lose track of
  // it.
  DeleteArrow();
  UIIndex = Index;
  eng::Transform& head = trans.GetTransform();
  const eng::Vec3 at = head.Position() + head.Up() * kArrowHeight;
  // An empty template name goes straight to the plain label; a name that yields no object also
  // logs a warning.
  eng::SceneObject* arrow = ArrowObj.empty() ? nullptr : eng::Instantiate(ArrowObj, &trans);
  if (!arrow) {
    if (!ArrowObj.empty()) eng::Log::Warning("PlayerTalk: no label template " + ArrowObj + "; a plain label stands in");
    arrow = &GetObject().GetWorld().CreateObject("TalkArrow", &trans);
  }
  // The label is already a child of the head, so its world position and rotation are set here; the
  // identity rotation keeps the head's tilt at this moment out of it.
  arrow->GetTransform().SetPosition(at);
  arrow->GetTransform().SetRotation(eng::Quat{});
  eng::TextLabel3D* label = arrow->GetComponentInChildren<eng::TextLabel3D>();
  // A template without a text component gets one, so the text has somewhere to go.
  if (!label) label = &arrow->AddComponent<eng::TextLabel3D>();
  label->text = ButtonLabels::Localise(LabelText(obj));
  StudentArrowObj = arrow;
  TalkGirlObj = &obj;
  TalkCollisionF = true;
}

void PlayerTalk::DeleteArrow() {
  if (eng::SceneObject* a = StudentArrowObj.Get()) a->GetWorld().Destroy(a);
  StudentArrowObj.Reset();
}

void PlayerTalk::RemoveArrow() {
  DeleteArrow();
  TalkGirlObj.Reset();
  TalkCollisionF = false;
}

void PlayerTalk::Touch(eng::SceneObject& other) {
  // During a talk further contacts are ignored, so bumping into someone else cannot swap the
  // partner.
  if (const TPSPlayer* player = GetObject().GetComponent<TPSPlayer>(); player && player->bTalkF) return;
  if (other.CompareTag("Enemy") || other.CompareTag("Sensei")) {
    // The collider touched may sit on a child such as a limb, so the behaviour is looked up
    // through the parents.
    if (GirlAI* girl = other.GetComponentInParent<GirlAI>()) {
      // Returning here leaves an earlier partner and its label as they were.
      if (girl->IsLook() || girl->IsShock()) return;
      eng::SceneObject* head = girl->GetTransHead();
      // The last argument becomes UIIndex: 3 for the girl whose index equals LoverNo, 0 for other
      // girls; below, 2 goes with SenseiAI and 4 with KeisatsuAI. Without a head object the label
      // hangs on the person itself.
      DispArrow(girl->GetObject(), head ? *head : girl->GetObject(), IsLover(*girl) ? 3 : 0);
      return;
    }
    if (SenseiAI* sensei = other.GetComponentInParent<SenseiAI>()) {
      if (sensei->IsLook()) return;
      eng::SceneObject* head = sensei->GetTransHead();
      DispArrow(sensei->GetObject(), head ? *head : sensei->GetObject(), 2);
      return;
    }
    if (KeisatsuAI* officer = other.GetComponentInParent<KeisatsuAI>()) {
      if (officer->IsLook()) return;
      eng::SceneObject* head = officer->GetTransHead();
      DispArrow(officer->GetObject(), head ? *head : officer->GetObject(), 4);
      return;
    }
    // hook: other NPCs (menus 5 and 6), club leaders (1) and police officers (4) arrive with the
    // town's people.
  }
  // hook: the cat (tag "Neko", menu 0) arrives with its behaviour.
}

void PlayerTalk::OnCollisionEnter(const eng::Collision& c) {
  if (eng::SceneObject* o = c.object.Get()) Touch(*o);
}

void PlayerTalk::OnTriggerEnter(eng::Collider& other) { Touch(other.GetObject()); }

void PlayerTalk::OnFrame() {
  eng::SceneObject* partner = TalkGirlObj.Get();
  if (!partner) {
    TalkCollisionF = false;
    // The label may outlive a partner that was destroyed, so it is cleared separately.
    if (StudentArrowObj) DeleteArrow();
    return;
  }
  if (!TalkCollisionF) return;
  // Measured each frame between the two objects' positions, not their colliders, so the partner is
  // kept after contact ends until the distance passes kKeepDistance.
  if (eng::math::Distance(partner->GetTransform().Position(), GetTransform().Position()) > kKeepDistance) {
    RemoveArrow();
    return;
  }
  if (const GirlAI* girl = partner->GetComponent<GirlAI>()) {
    if (girl->IsLook() || girl->IsShock()) RemoveArrow();
  } else if (const SenseiAI* sensei = partner->GetComponent<SenseiAI>()) {
    if (sensei->IsLook()) RemoveArrow();
  } else if (const KeisatsuAI* officer = partner->GetComponent<KeisatsuAI>()) {
    if (officer->IsLook()) RemoveArrow();
  }
}

bool PlayerTalk::OnTalk() {
  // The label must still exist too: without it no talk starts, even if a partner is set.
  if (!TalkCollisionF || !StudentArrowObj) return false;
  eng::SceneObject* partner = TalkGirlObj.Get();
  if (!partner) {
    TalkCollisionF = false;
    return false;
  }
  if (GirlAI* girl = partner->GetComponent<GirlAI>()) {
    girl->State_Talk();
    return true;
  }
  if (SenseiAI* sensei = partner->GetComponent<SenseiAI>()) {
    sensei->State_Talk();
    return true;
  }
  if (KeisatsuAI* officer = partner->GetComponent<KeisatsuAI>()) {
    officer->State_Talk();
    return true;
  }
  // The cat, the club leaders and the town's people, once their behaviours exist.
  for (const char* kind : {"CatAI", "ClubLeaderAI", "NpcAI"}) {
    for (const auto& c : partner->Components()) {
      // These kinds are matched by type name and called through reflection, so their classes need
      // not be known here. The first match ends the search, and its call's result is the answer.
      if (c->GetType().name == kind) return c->CallOperation("State_Talk");
    }
  }
  return false;
}
