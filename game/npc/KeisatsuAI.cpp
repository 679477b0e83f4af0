// Police officers.
#include "game/npc/KeisatsuAI.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/SceneFiles.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/appearance/AppearanceLibrary.h"
#include "game/appearance/NpcModel.h"
#include "game/audio/SoundMgr.h"
#include "game/core/PositionMgr.h"
#include "game/core/VariableMgr.h"
#include "game/npc/AIEngine.h"
#include "game/npc/NpcBody.h"
#include "game/npc/PoliceBullet.h"
#include "game/npc/PoliceMgr.h"
#include "game/player/TPSPlayer.h"

// Runs a police officer frame by frame. OnFrame picks what to do from the alert, the player's
// threat and the current state, and the State_ methods and StartChase turn that into a node for
// AIEngine. Two fields carry the situation: state says what the officer is busy with, and
// LockPlayerFlag says that a chase is on, whatever state holds. SetShitaiPos gives an officer its
// report and its starting place. Shots come back from the model's animation through
// KeisatsuAnimEvent to AnimAttack, and OnDead swaps the officer for a body.
KW_REGISTER_COMPONENT(KeisatsuAI, "KeisatsuAI") {
  using S = KeisatsuAI::StateTypeKeisatsu;
  eng::EnumNames<S>::Register({{S::Normal, "Normal"},
                               {S::GotoSchool, "GotoSchool"},
                               {S::GotoHome, "GotoHome"},
                               {S::Talk, "Talk"},
                               {S::ByeBye, "ByeBye"},
                               {S::Fight, "Fight"}});
  t.Field("DropWepon", &KeisatsuAI::DropWepon);
  t.Field("GunTrans", &KeisatsuAI::GunTrans);
  t.Field("TransHead", &KeisatsuAI::TransHead);
  t.Field("TransPistol", &KeisatsuAI::TransPistol);
  t.Field("ShitaiPosObj", &KeisatsuAI::ShitaiPosObj);
  t.Field("anim", &KeisatsuAI::anim);
  t.Field("nav", &KeisatsuAI::nav);
  t.Field("aiEngine", &KeisatsuAI::aiEngine);
  t.Field("m_NpcModel", &KeisatsuAI::m_NpcModel);
  t.Field("state", &KeisatsuAI::state);
  t.Field("LockPlayerFlag", &KeisatsuAI::LockPlayerFlag);
  t.Field("HomePos", &KeisatsuAI::HomePos);
  t.Field("Looks", &KeisatsuAI::Looks);
  t.Field("DeadFlag", &KeisatsuAI::DeadFlag);
  t.Operation("State_GoSchool", &KeisatsuAI::State_GoSchool);
  t.Operation("State_GoHome", &KeisatsuAI::State_GoHome);
  t.Operation("State_Talk", &KeisatsuAI::State_Talk);
  t.Operation("State_ByeBye", &KeisatsuAI::State_ByeBye);
  t.Operation("State_FackYou", &KeisatsuAI::State_FackYou);
  // Invoke and CancelInvoke are given this same text, so a rename has to cover them too.
  t.Operation("SetAINormal", &KeisatsuAI::SetAINormal);
  t.Operation("AnimAttack", &KeisatsuAI::AnimAttack);
}

KW_REGISTER_COMPONENT(KeisatsuAnimEvent, "KeisatsuAnimEvent") {
  t.Field("ai", &KeisatsuAnimEvent::ai);
  t.Operation("AnimAttack", &KeisatsuAnimEvent::AnimAttack);
  t.Operation("AttackAnimation", &KeisatsuAnimEvent::AttackAnimation);
}

// ai stays unset until Build links the relay to its officer; an event before that is dropped.
void KeisatsuAnimEvent::AnimAttack() {
  if (KeisatsuAI* k = ai.Get()) k->AnimAttack();
}

namespace {
// Null when the rig has no such bone; Models then leaves off the item meant for it.
eng::SceneObject* Bone(eng::SceneObject& root, const char* name) {
  eng::Transform* t = root.GetTransform().FindDeep(name, true);
  return t ? &t->GetObject() : nullptr;
}
}  // namespace

const std::vector<PartTemplate>& KeisatsuAI::Models() {
  static const std::vector<PartTemplate> list = [] {
    std::vector<PartTemplate> out;
    for (const PartTemplate& body : Appearance::PoliceModels()) {
      PartTemplate t = body;
      // Wraps the uniform's own build, captured by copy, so the bones are looked up only after
      // base has run. The entries of PoliceModels stay as they are, since t is a copy.
      t.build = [base = body.build](eng::SceneObject& root) {
        if (base) base(root);
        eng::World& world = root.GetWorld();
        if (eng::SceneObject* head = Bone(root, "Head")) {
          const PartTemplate& cap = Appearance::PoliceCap();
          const eng::Transform& at = head->GetTransform();
          cap.ApplyLocalPose(cap.Instantiate(world, at.Position(), at.Rotation(), head));
        }
        if (eng::SceneObject* hand = Bone(root, "RightHand")) {
          const PartTemplate& gun = Appearance::Pistol();
          const eng::Transform& at = hand->GetTransform();
          gun.ApplyLocalPose(gun.Instantiate(world, at.Position(), at.Rotation(), hand));
        }
        eng::Animator* a = root.GetComponentInChildren<eng::Animator>(true);
        (a ? a->GetObject() : root).AddComponent<KeisatsuAnimEvent>();
      };
      out.push_back(std::move(t));
    }
    return out;
  }();
  return list;
}

// Both SetShitaiPos and OnStart call this, and whichever comes first does the work: once anim is
// found, later calls return at once.
void KeisatsuAI::Build() {
  if (anim) return;
  eng::SceneObject& self = GetObject();
  aiEngine = self.GetComponent<AIEngine>();
  nav = self.GetComponent<eng::NavMeshAgent>();
  m_NpcModel = self.GetComponent<NpcModel>();
  eng::SceneObject* model = nullptr;
  if (NpcModel* m = m_NpcModel.Get()) {
    // Create is given only the index Looks, so the list has to be in place before it.
    m->ModelList = Models();
    model = m->Create(&self, Looks);
  }
  // Without a created model the officer's own object is searched for the bones and the animator.
  eng::SceneObject& root = model ? *model : self;
  TransHead = Bone(root, "Head");
  GunTrans = Bone(root, "RightHand");
  if (eng::Transform* gun = root.GetTransform().FindDeep("Pistol", true)) TransPistol = &gun->GetObject();
  anim = root.GetComponentInChildren<eng::Animator>(true);
  if (KeisatsuAnimEvent* relay = root.GetComponentInChildren<KeisatsuAnimEvent>(true)) relay->ai = this;
  if (eng::Animator* a = anim.Get()) a->SetBool("bGun", true);  // its attack is the shot
  if (AIEngine* e = aiEngine.Get()) e->SetAI(anim.Get(), nav.Get());
}

// Null without a position manager or a police object; SetShitaiPos then takes the officer's
// present place as home.
eng::SceneObject* KeisatsuAI::Station() const {
  PositionMgr* pos = VariableMgr::posmgr.Get();
  return pos ? pos->PoliceObj.Get() : nullptr;
}

// Build comes first because the engine and the agent used below are found there. State is left at
// Normal, so the next OnFrame is free to pick a walk.
void KeisatsuAI::SetShitaiPos(const eng::Vec3& pos, int no) {
  Build();
  LockPlayerFlag = false;
  state = StateTypeKeisatsu::Normal;
  eng::World& world = GetObject().GetWorld();
  // A second call replaces the marker instead of leaving the first one in the world.
  if (eng::SceneObject* old = ShitaiPosObj.Get()) world.Destroy(old);
  eng::SceneObject& marker = world.CreateObject("PolicePoint " + std::to_string(no));
  marker.GetTransform().SetPosition(pos);
  ShitaiPosObj = &marker;
  ai.ShitaiNo = no;
  if (AIEngine* e = aiEngine.Get()) {
    e->targetObj = &marker;
    e->SetNode(AIEngine::Node::Stop);
  }
  eng::SceneObject* station = Station();
  HomePos = station ? station->GetTransform().Position() : GetTransform().Position();
  // Agent and transform are both moved, so they agree on the place, and an officer without an
  // agent still gets there.
  if (eng::NavMeshAgent* n = nav.Get()) n->Warp(HomePos);
  GetTransform().SetPosition(HomePos);
  // bCounted pairs one AddPolice with one SubPolice: OnStart skips an officer counted here, and
  // OnDestroy takes the count back.
  if (!bCounted) {
    PoliceMgr::AddPolice();
    bCounted = true;
  }
}

void KeisatsuAI::OnStart() {
  Build();
  // An officer placed in a scene by hand counts itself when it first runs.
  if (!bCounted) {
    PoliceMgr::AddPolice();
    bCounted = true;
  }
}

void KeisatsuAI::OnDestroy() {
  if (bCounted) PoliceMgr::SubPolice();
  bCounted = false;
  // The place marker goes with its officer.
  if (eng::SceneObject* m = ShitaiPosObj.Get()) m->GetWorld().Destroy(m);
}

// While one of these holds, both walk orders are refused and the sight of a threat starts no
// chase.
bool KeisatsuAI::IsAct() const {
  return state == StateTypeKeisatsu::Talk || state == StateTypeKeisatsu::ByeBye || state == StateTypeKeisatsu::Fight;
}

// The callers test state before coming here, so the engine gets its target and node once per
// change of walk, not on every frame.
void KeisatsuAI::Walk(StateTypeKeisatsu next, eng::SceneObject* target) {
  if (AIEngine* e = aiEngine.Get()) {
    e->targetObj = target;
    e->Speed = 2;
    e->bPos = false;
    e->bSit = false;
    e->SetNode(AIEngine::Node::GotoMove);
  }
  state = next;
}

bool KeisatsuAI::State_GoSchool() {
  if (state == StateTypeKeisatsu::GotoSchool || IsAct()) return false;
  Walk(StateTypeKeisatsu::GotoSchool, ShitaiPosObj.Get());
  return true;
}

bool KeisatsuAI::State_GoHome() {
  if (state == StateTypeKeisatsu::GotoHome || IsAct()) return false;
  Walk(StateTypeKeisatsu::GotoHome, Station());
  return true;
}

bool KeisatsuAI::State_Talk() {
  if (state == StateTypeKeisatsu::Talk || state == StateTypeKeisatsu::Fight) return false;
  if (AIEngine* e = aiEngine.Get()) e->SetNode(AIEngine::Node::Reaction);
  // A goodbye may still have its timer running: talk again 1 s after it, and SetAINormal would end
  // the new talk 3 s later.
  CancelInvoke("SetAINormal");
  state = StateTypeKeisatsu::Talk;
  return true;
}

bool KeisatsuAI::State_ByeBye() {
  // A repeated goodbye is refused, so the 4 s run from the first one.
  if (state == StateTypeKeisatsu::ByeBye || state == StateTypeKeisatsu::Fight) return false;
  if (AIEngine* e = aiEngine.Get()) e->SetNode(AIEngine::Node::Reaction);
  state = StateTypeKeisatsu::ByeBye;
  // Without this the officer stood there for good and its report number stayed taken.
  Invoke("SetAINormal", kByeByeSeconds);
  return true;
}

// Leaves state alone: a chase begun by sight keeps the walking state or Normal, while
// State_FackYou sets Fight itself. LockPlayerFlag makes OnFrame skip the choice of walks, which
// could otherwise replace Chase with GotoMove.
void KeisatsuAI::StartChase(float attackTime, float delay) {
  if (PoliceMgr* p = VariableMgr::policeMgr.Get()) p->OnDiscoveryPolice();
  if (AIEngine* e = aiEngine.Get()) {
    e->SetAttackDistance(10, attackTime, delay, 4);
    e->SetNode(AIEngine::Node::Chase);
  }
  HumanAI::ShowMarker(0, TransHead.Get());
  LockPlayerFlag = true;
}

bool KeisatsuAI::State_FackYou() {
  if (state == StateTypeKeisatsu::Fight) return false;
  // A goodbye timer left running would call SetAINormal and break off the fight.
  CancelInvoke("SetAINormal");
  StartChase(2, 0.5f);
  state = StateTypeKeisatsu::Fight;
  return true;
}

// Resets the two fields only; the engine keeps its node until OnFrame orders the next walk.
void KeisatsuAI::SetAINormal() {
  if (state == StateTypeKeisatsu::Normal) return;
  LockPlayerFlag = false;
  state = StateTypeKeisatsu::Normal;
}

void KeisatsuAI::OnFrame() {
  if (DeadFlag) return;
  ai.Cal(GetTransform());
  AIEngine* e = aiEngine.Get();
  if (state == StateTypeKeisatsu::GotoHome && e && e->GetNode() == AIEngine::Node::Goal && e->GoalTrigger()) {
    // Back at the station: reports under this number are accepted again.
    PoliceMgr::SetAppearFlag(ai.ShitaiNo, false);
    GetObject().GetWorld().Destroy(&GetObject());
    return;
  }
  TPSPlayer* player = VariableMgr::PlayerScript.Get();
  // A talk lasts as long as the player's menu.
  if (state == StateTypeKeisatsu::Talk && (!player || !player->IsTalk())) SetAINormal();

  PoliceMgr* police = VariableMgr::policeMgr.Get();
  const bool alert = police && police->IsDiscovery();
  if (!LockPlayerFlag) {
    // Sight is measured from the head, so an officer without a head bone starts no chase this way.
    if (HumanAI::IsPlayerThreat() && !IsAct() && TransHead && ai.IsLockPlayer(&TransHead->GetTransform(), 32)) {
      StartChase(3, 1);
    } else {
      // Reached on every frame without a chase. The walk orders ignore repeats and refuse during a
      // talk or a goodbye, so neither is cut short.
      if (alert) {
        State_GoSchool();
      } else {
        State_GoHome();
      }
      return;
    }
  }
  // A PlayerDistance of 64 keeps the chase and 65 ends it. Both fields are set here because
  // SetAINormal returns early on Normal, and a chase begun in that state would keep its
  // LockPlayerFlag. State must be Normal for the next walk order to be accepted.
  if (ai.PlayerDistance > 64 || !player || player->IsDead()) {
    state = StateTypeKeisatsu::Normal;
    LockPlayerFlag = false;
  }
}

void KeisatsuAI::AnimAttack() {
  eng::SceneObject* muzzle = TransPistol.Get();
  const eng::Transform& from = muzzle ? muzzle->GetTransform() : GetTransform();
  SoundMgr::Cue("gun", from.Position());
  // The bullet flies where the head faces, while its start lies 0.33 units along the pistol's
  // forward, or the officer's own when there is no pistol.
  const eng::Quat rot = TransHead ? TransHead->GetTransform().Rotation() : GetTransform().Rotation();
  // The muzzle sits at the barrel's end, a little ahead of the pistol's origin.
  const eng::Vec3 at = from.Position() + from.Forward() * (0.13f + 0.2f);
  PoliceBullet::Fire(at, rot, &GetObject());
}

bool KeisatsuAI::OnDead(const eng::Vec3& velocity) {
  // A second hit before the officer is gone must not make a second body or drop a second gun.
  if (DeadFlag) return false;
  DeadFlag = true;
  eng::World& world = GetObject().GetWorld();
  // Done while the officer still exists, since its pose and clothes are read from it.
  NpcBody::Spawn(GetObject(), HumanAI::kNoBody, 1, velocity);
  if (!DropWepon.empty()) {
    const eng::Transform& at = GunTrans ? GunTrans->GetTransform() : GetTransform();
    eng::Instantiate(DropWepon, at.Position(), at.Rotation());
  }
  // OnDestroy sees to the count and the marker but not to the report number, so it is freed here.
  PoliceMgr::SetAppearFlag(ai.ShitaiNo, false);
  eng::Log::Info("KeisatsuAI.OnDead: " + std::to_string(ai.ShitaiNo));
  world.Destroy(&GetObject());
  return true;
}
