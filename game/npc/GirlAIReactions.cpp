// Student reactions: what a student notices (bodies, a player carrying a person or a gun, an armed
// player), shock and the run home with its report, fetching a teacher, the council's fights and
// phone calls, the answers to the player's greetings and requests, presents, and the events of
// the student's model.
#include <algorithm>
#include <cstdio>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Statics.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/data/SceneFiles.h"
#include "engine/physics/Collider.h"
#include "game/audio/BgmManager.h"
#include "game/audio/SoundMgr.h"
#include "game/core/MakerMgr.h"
#include "game/core/StudentData.h"
#include "game/core/VariableMgr.h"
#include "game/npc/AIEngine.h"
#include "game/npc/GirlAI.h"
#include "game/npc/PoliceMgr.h"
#include "game/npc/SenseiAI.h"
#include "game/player/TPSPlayer.h"
#include "game/save/KestrelSaveData.h"
#include "game/save/SaveData.h"
#include "game/save/SaveManager.h"

// Turns what a student sees, and what the player asks of it, into a state, an AIEngine node,
// animator parameters and often a timer. Perceive and UpdateShock choose reactions from the sight
// tests in HumanAI and from the walk's arrival; the State_ methods then set the new state, and
// many queue SetAINormal or ShockRun_Home through Invoke. ShockFlag and LockPlayerFlag gate
// further perception, so they must change together with the state. Effects such as the call to the
// police, the blow or the kiss placement wait for events of the model's animation rather than
// happening on entry to the state.
int GirlAI::ShockReportCount = 0;

KW_REGISTER_STATICS("GirlAIReactions") { s.Field("ShockReportCount", &GirlAI::ShockReportCount); }

namespace {
using Node = AIEngine::Node;
using S = GirlAI::StateType;

/// The music of a student's shock.
constexpr const char* kShockMusic = "ToTS_Dance with Death_Full";
/// Seconds a shocked student stands before it runs home.
constexpr float kShockStand = 4;
/// Seconds before the answers return to Normal.
constexpr float kHelloBack = 4, kByeBack = 5, kKissBack = 6, kPoseBack = 12, kLockBack = 8, kPhoneBack = 10;
/// Sight ranges.
constexpr float kBodySight = 16, kThreatSight = 48, kFightSight = 20, kBloodSight = 4, kCouncilBodySight = 48;
/// A fight ends when the player is farther than this.
constexpr float kFightLeave = 24;
/// Where the kiss puts the player, in front of the student.
constexpr float kKissDistance = 0.35f;
/// Markers and their height above the head.
constexpr int kMarkerExclamation = 0, kMarkerHeart = 2;
// HumanAI::ShowMarker writes the same 0.5 as a literal, so a change here alone leaves markers
// placed through it at the old height.
constexpr float kMarkerHeight = 0.5f;

// Without a police manager this answers false, so the council checks below treat the call as not
// yet made.
bool PoliceCalled(int no) {
  PoliceMgr* p = VariableMgr::policeMgr.Get();
  return p && p->IsAppear(no);
}

// The student's roster number goes along with the position; PoliceCalled later asks about that
// same number, which is what keeps a council student from phoning twice.
void CallPolice(const eng::Vec3& at, int no) {
  if (PoliceMgr* p = VariableMgr::policeMgr.Get()) {
    p->OnPolice(at, no);
  } else {
    eng::Log::Warning("GirlAI: no PoliceMgr to report No." + std::to_string(no) + " to");
  }
}

/// The five students with a voice, by the record's student number; their place in the list is
/// their voice in the sound manager's student lines.
constexpr int kVoicedStudents[] = {86, 88, 95, 98, 99};
}  // namespace

// ---- Perception ----------------------------------------------------------------------------

void GirlAI::Perceive() {
  // The order sets the priority: a body comes before a player carrying a person or a gun, and that
  // before an ordinary weapon. Council students branch off before the ShockFlag test because
  // State_Fight sets that flag, and PerceiveCouncil must still run to end the fight.
  const Student::StudentData* r = Record();
  if (!r) return;
  if (r->type == Student::StudentType::Council) {
    PerceiveCouncil();
    return;
  }
  if (ShockFlag) return;
  const eng::Transform* head = TransHead ? &TransHead->GetTransform() : &GetTransform();
  TPSPlayer* player = VariableMgr::PlayerScript.Get();
  if (ai.IsLockShitai(head, kBodySight)) {
    // IsLockShitai stored the point where the ray hit; this replaces it with the object's own
    // position and reads the number again.
    if (eng::SceneObject* body = ai.ShitaiObj.Get()) ai.SetShitaiInfo(body);
    if (r->type == Student::StudentType::Report) {
      State_ToSensei();
    } else {
      State_Shock();
    }
    return;
  }
  // This branch returns even when the player is not seen, so carrying a person or a gun leads to
  // shock or to nothing, never to the stare below. The player's object is remembered in place of a
  // body.
  if (player && (player->IsGrabHuman() || player->IsGrabGun())) {
    if (ai.IsLockPlayer(head, kThreatSight)) {
      ai.SetShitaiInfo(VariableMgr::PlayerObj.Get());
      State_Shock();
    }
    return;
  }
  // LockPlayerFlag keeps the stare from restarting its 8 s timer each frame. The body test above
  // does not look at that flag, so a staring student can still go into shock.
  if (!LockPlayerFlag && player && player->bGrabWeaponFlag && ai.IsLockPlayer(head, kThreatSight)) State_LockPlayer();
}

void GirlAI::PerceiveCouncil() {
  const eng::Transform* head = TransHead ? &TransHead->GetTransform() : &GetTransform();
  TPSPlayer* player = VariableMgr::PlayerScript.Get();
  const bool armed = player && (player->bGrabWeaponFlag || player->IsGrabHuman());
  if (armed) {
    // Seeing the player within 20 starts the fight, but it ends only beyond 24. At a distance of
    // 22 a running fight goes on while a new one does not start, which stops the student
    // flickering between the two at the edge.
    if (!IsAct() && ai.IsLockPlayer(head, kFightSight)) State_Fight();
  } else if (player && player->bBloodF) {
    if (!IsAct() && !PoliceCalled(m_Index) && ai.IsLockPlayer(head, kBloodSight)) State_Phone();
  }
  // While the flag is set the search for bodies below is skipped, also in the frame in which the
  // fight ends. State_Fight sets it a few lines up, so a fight begun in this call already passes
  // through this check.
  if (LockPlayerFlag) {
    if (state == S::Fight && (!player || player->bDeadFlag || !armed || ai.PlayerDistance > kFightLeave)) EndFight();
    return;
  }
  if (!IsAct() && ai.IsLockShitai(head, kCouncilBodySight) && !PoliceCalled(m_Index)) State_Phone();
}

void GirlAI::EndFight() {
  // Standing and unarmed again, as SetAINormal leaves a student: a fight left in the chase node
  // with "bFight" on would go on striking in the periods that send the student nowhere.
  ShockFlag = false;
  // Clearing both flags by hand undoes what State_Fight set; with LockPlayerFlag left on,
  // PerceiveCouncil would keep returning before its search for bodies.
  LockPlayerFlag = false;
  if (eng::Animator* a = anim.Get()) {
    for (const char* b : {"bFight", "bClub", "shock", "bTalk", "sit"}) a->SetBool(b, false);
  }
  if (AIEngine* e = aiEngine.Get()) e->SetNode(Node::Stop);
  TaskCount = 0;
  state = S::Normal;
}

void GirlAI::UpdateShock() {
  AIEngine* e = aiEngine.Get();
  // False without an engine, which is why the cases below may use e after testing only arrived.
  const bool arrived = e && e->GetNode() == Node::Goal;
  switch (state) {
    case S::MoveShitai:
      if (arrived && e->GoalTrigger()) {
        State_Shock();
        return;
      }
      // Time spent within 10 units of the target adds up in TaskCount, and past 10 s the shock
      // comes without an arrival. A walk that gets near the body but cannot reach its goal
      // therefore still ends.
      if (e && e->GetTargetDistance() < 10) {
        TaskCount += eng::Time::DeltaTime();
        if (TaskCount > 10) State_Shock();
      }
      break;
    case S::ReportSensei: {
      eng::SceneObject* sensei = SenseiObj.Get();
      // A Ref can still yield an object already marked for destruction, so both tests are needed
      // before the teacher is used as a target.
      if (!sensei || sensei->IsDestroyPending()) {
        State_Shock();
        return;
      }
      if (e) e->targetObj = sensei;  // the teacher may be walking
      if (arrived && e->GoalTrigger()) {
        eng::SceneObject* body = ai.ShitaiObj.Get();
        // The student turns back towards the body first, then the teacher is told. If the body is
        // gone, State_MoveShitai has already put the student into shock, and with no body
        // reference the teacher is not asked.
        State_MoveShitai();
        SenseiAI* teacher = sensei->GetComponentInParent<SenseiAI>();
        if (teacher && body) {
          // The teacher walks to the body with the student; its walk comes with the teachers'
          // reactions, so until it answers the request is logged.
          teacher->ai.SetShitaiInfo(body);
          if (!teacher->CallOperation("State_ShitaiMove")) {
            eng::Log::Info("SenseiAI.State_ShitaiMove: No." + std::to_string(teacher->GetIndex()) + " to the body No." +
                           std::to_string(ai.ShitaiNo) + ", fetched by No." + std::to_string(m_Index));
          }
        }
      }
      break;
    }
    default:
      break;
  }
}

// ---- Reactions -----------------------------------------------------------------------------

bool GirlAI::State_Shock() {
  // The flag outlasts the four seconds of standing: ShockRun_Home does not clear it, so the
  // student is still in shock on the way to the entrance.
  ShockFlag = true;
  LockPlayerFlag = false;
  if (eng::Animator* a = anim.Get()) {
    a->SetBool("bTalk", false);
    a->SetBool("bClub", false);
    a->SetBool("shock", true);
  }
  if (AIEngine* e = aiEngine.Get()) {
    e->targetObj = HomeObj.Get();
    e->Speed = 0;
    e->bSit = false;
    e->bPos = false;
    e->SetNode(Node::Stop);
  }
  // A return queued by an earlier answer must not fire during the shock.
  CancelInvoke("SetAINormal");
  TaskCount = 0;
  state = S::Shock;
  PoliceMgr* police = VariableMgr::policeMgr.Get();
  if (!(police && police->IsDiscovery())) {
    if (BgmManager* m = VariableMgr::bgmMgr.Get()) m->Play(kShockMusic);
  }
  // Cancelling first restarts the wait instead of stacking a second run: a shock at 0 s and
  // another at 3 s give one run at 7 s.
  CancelInvoke("ShockRun_Home");
  Invoke("ShockRun_Home", kShockStand);
  return true;
}

void GirlAI::ShockRun_Home() {
  // A student already on the way home keeps its walk; starting it again would gain nothing.
  if (state == S::GoHome) return;
  if (eng::Animator* a = anim.Get()) {
    a->SetBool("bTalk", false);
    a->SetBool("bClub", false);
    a->SetBool("shock", true);
  }
  Walk(S::GoHome, HomeObj.Get(), 4, false, false);
}

bool GirlAI::State_ToSensei() {
  // Set before the walk so that Perceive returns early from now on; otherwise each sight of the
  // body would pick a new teacher.
  ShockFlag = true;
  LockPlayerFlag = false;
  if (eng::Animator* a = anim.Get()) {
    a->SetBool("shock", true);
    a->SetBool("bTalk", false);
    a->SetBool("bClub", false);
  }
  CancelInvoke("SetAINormal");
  std::vector<eng::SceneObject*> teachers;
  for (eng::SceneObject* o : GetObject().GetWorld().FindAllWithTag("Sensei")) {
    if (!o->IsDestroyPending()) teachers.push_back(o);
  }
  // The false result does not mean that nothing happened: the student is then in Shock with its
  // run home queued.
  if (teachers.empty()) {
    State_Shock();
    return false;
  }
  // The upper bound of Range is exclusive, so three teachers give an index of 0, 1 or 2. The list
  // is not empty here, which keeps the index valid.
  SenseiObj = teachers[static_cast<std::size_t>(eng::Random::Global().Range(0, static_cast<int>(teachers.size())))];
  Walk(S::ReportSensei, SenseiObj.Get(), 4, false, false);
  return true;
}

bool GirlAI::State_MoveShitai() {
  if (eng::Animator* a = anim.Get()) {
    a->SetBool("bTalk", false);
    a->SetBool("bClub", false);
  }
  // The body comes from the student's own memory in ai, so SetShitaiInfo or a sight of the body
  // must have come first. As in State_ToSensei, false means shock instead.
  eng::SceneObject* body = ai.ShitaiObj.Get();
  if (!body || body->IsDestroyPending()) {
    State_Shock();
    return false;
  }
  Walk(S::MoveShitai, body, 4, false, false);
  return true;
}

bool GirlAI::State_LockPlayer() {
  if (eng::Animator* a = anim.Get()) {
    a->SetBool("bTalk", false);
    a->SetBool("bClub", false);
  }
  if (AIEngine* e = aiEngine.Get()) e->SetNode(Node::Reaction);
  TaskCount = 0;
  state = S::LockPlayer;
  Exclamation();
  LockPlayerFlag = true;
  CancelInvoke("SetAINormal");
  Invoke("SetAINormal", kLockBack);
  return true;
}

bool GirlAI::State_Fight() {
  // Both guards come before any change, so a refused fight leaves flags, timers and animator as
  // they were.
  if (IsAct() || state == S::Fight) return false;
  ShockFlag = true;
  LockPlayerFlag = true;
  Exclamation();
  if (AIEngine* e = aiEngine.Get()) {
    e->SetAttackDistance(1, 0.5f, 0.5f, 4);
    e->SetNode(Node::Chase);
  }
  if (eng::Animator* a = anim.Get()) a->SetBool("bFight", true);
  // Either timer would take the student out of the fight. No return is queued in their place;
  // PerceiveCouncil ends the fight through EndFight.
  CancelInvoke("SetAINormal");
  CancelInvoke("ShockRun_Home");
  TaskCount = 0;
  state = S::Fight;
  return true;
}

bool GirlAI::State_Phone() {
  ShockFlag = false;
  LockPlayerFlag = false;
  // Only the gesture starts here. The phone appears in PhoneAppearAnimation and the police are
  // called in AnimationPhone, so a gesture that never reaches that second event makes no call.
  if (AIEngine* e = aiEngine.Get()) e->SetNode(Node::Reaction);
  if (eng::Animator* a = anim.Get()) a->SetTrigger("PhoneTrigger");
  TaskCount = 0;
  state = S::Phone;
  CancelInvoke("SetAINormal");
  Invoke("SetAINormal", kPhoneBack);
  return true;
}

void GirlAI::Exclamation() {
  MakerMgr* m = VariableMgr::makerMgr.Get();
  // Before a model with a head exists the marker hangs over the student's own object.
  eng::SceneObject* head = TransHead ? TransHead.Get() : &GetObject();
  if (m) m->Add(kMarkerExclamation, head->GetTransform(), kMarkerHeight);
}

void GirlAI::LoveEffect() {
  MakerMgr* m = VariableMgr::makerMgr.Get();
  eng::SceneObject* head = TransHead ? TransHead.Get() : &GetObject();
  if (m) m->Add(kMarkerHeart, head->GetTransform(), kMarkerHeight);
}

void GirlAI::RelaseWeapon() {
  StudentWeapon* w = m_Weapon.Get();
  if (!w) return;
  // Only the bag leaves a loose copy behind; another held item simply disappears. The copy is made
  // before DeleteItem because its place is read from the item still in the hand.
  if (w->GetNo() == StudentWeapon::kBag && DropWeponList.size() > 1 && !DropWeponList[1].empty()) {
    const eng::Transform* bag = w->GetTransformObj();
    const eng::Transform& at = bag ? *bag : GetTransform();
    eng::Instantiate(DropWeponList[1], at.Position(), at.Rotation());
  }
  w->DeleteItem();
}

// ---- Answers to the player -----------------------------------------------------------------

void GirlAI::Answer(StateType next, int node, float back) {
  // The node travels as an int because GirlAI.h only forward-declares AIEngine and so cannot name
  // its nested Node type.
  if (AIEngine* e = aiEngine.Get()) e->SetNode(static_cast<Node>(node));
  TaskCount = 0;
  state = next;
  // An earlier answer's return would cut this one short.
  CancelInvoke("SetAINormal");
  // Zero queues nothing, and the state then lasts until something else changes it. With a greeting
  // at 0 s and a photo pose at 3 s, the return due at 4 s is dropped and the new one comes at 15
  // s.
  if (back > 0) Invoke("SetAINormal", back);
}

bool GirlAI::State_Talk() {
  if (state == S::Talk) return false;
  if (eng::Animator* a = anim.Get()) {
    a->SetBool("bTalk", false);
    a->SetBool("bClub", false);
  }
  Answer(S::Talk, static_cast<int>(Node::Reaction), 0);
  return true;
}

bool GirlAI::State_ToOhayou() {
  if (state == S::Hello) return false;
  if (eng::Animator* a = anim.Get()) {
    a->SetInteger("AisatsuNo", 0);
    a->SetTrigger("AisatsuTrigger");
  }
  Answer(S::Hello, static_cast<int>(Node::Reaction), kHelloBack);
  return true;
}

bool GirlAI::State_FollowMe() {
  if (state == S::FollowMe) return false;
  // Both flags fall before the state changes, since Perceive and State_CameraPose read them apart
  // from the state.
  ShockFlag = false;
  LockPlayerFlag = false;
  if (eng::Animator* a = anim.Get()) {
    for (const char* b : {"shock", "bTalk", "bClub"}) a->SetBool(b, false);
    a->SetInteger("AisatsuNo", 2);
    a->SetTrigger("AisatsuTrigger");
  }
  Answer(S::FollowMe, static_cast<int>(Node::Follow), 0);
  return true;
}

bool GirlAI::State_Stop() {
  if (state == S::Stop) return false;
  Answer(S::Stop, static_cast<int>(Node::Stop), 0);
  return true;
}

bool GirlAI::State_ByeBye() {
  if (state == S::ByeBye) return false;
  // Without save data nobody counts as the lover, and the ordinary goodbye, number 4, is played.
  const bool lover = SaveManager::m_data && SaveManager::m_data->LoverNo == m_Index;
  if (eng::Animator* a = anim.Get()) {
    a->SetInteger("AisatsuNo", lover ? 1 : 4);
    a->SetTrigger("AisatsuTrigger");
  }
  Answer(S::ByeBye, static_cast<int>(Node::Reaction), kByeBack);
  return true;
}

bool GirlAI::State_ToKiss() {
  if (state == S::Kiss) return false;
  if (eng::Animator* a = anim.Get()) {
    a->SetInteger("AisatsuNo", 3);
    a->SetTrigger("AisatsuTrigger");
  }
  LoveEffect();
  Answer(S::Kiss, static_cast<int>(Node::Reaction), kKissBack);
  return true;
}

bool GirlAI::State_CameraPose() {
  // Unlike the other answers, this one refuses on the flags as well as on the state, so a pose
  // cannot interrupt a shock, a stare or a fight.
  if (state == S::FollowMe || state == S::CameraPose || ShockFlag || LockPlayerFlag) return false;
  if (eng::Animator* a = anim.Get()) {
    a->SetBool("bTalk", false);
    a->SetBool("bClub", false);
    a->SetInteger("CameraNo", eng::Random::Global().Range(0, kCameraPoses));
    a->SetTrigger("CameraTrigger");
  }
  Answer(S::CameraPose, static_cast<int>(Node::Reaction), kPoseBack);
  return true;
}

bool GirlAI::State_GotGift() {
  if (state == S::GotGift) return false;
  ShockFlag = false;
  LockPlayerFlag = false;
  if (eng::Animator* a = anim.Get()) {
    for (const char* b : {"shock", "bTalk", "bClub"}) a->SetBool(b, false);
    a->SetInteger("AisatsuNo", 5);
    a->SetTrigger("AisatsuTrigger");
  }
  LoveEffect();
  // Follow with no return time: the student goes on following after the thanks. The present in its
  // hand is removed separately, by GotGiftAnimation.
  Answer(S::GotGift, static_cast<int>(Node::Follow), 0);
  return true;
}

void GirlAI::SetGiftObj(eng::SceneObject* obj) {
  // The student owns only its copy, so the previous one is destroyed here and the player's object
  // is left alone. Passing null just empties the hand.
  if (eng::SceneObject* old = GiftObj.Get()) old->GetWorld().Destroy(old);
  GiftObj.Reset();
  if (!obj) return;
  StudentWeapon* w = m_Weapon.Get();
  eng::SceneObject* hand = w && w->RightHandTrans ? w->RightHandTrans.Get() : &GetObject();
  eng::SceneObject* copy = eng::Clone(*obj, hand);
  if (!copy) return;
  const eng::Transform& from = obj->GetTransform();
  // Local values carry over the offset the present had in the player's hand, so it sits the same
  // way relative to the student's hand.
  copy->GetTransform().SetLocalPosition(from.LocalPosition());
  copy->GetTransform().SetLocalRotation(from.LocalRotation());
  copy->GetTransform().SetLocalScale(from.LocalScale());
  GiftObj = copy;
}

// ---- Events of the model -------------------------------------------------------------------

void GirlAI::TalkAnim() {
  // Draws 0 to 3, as the upper bound is exclusive.
  if (eng::Animator* a = anim.Get()) a->SetInteger("TalkNo", eng::Random::Global().Range(0, 4));
}

namespace {
/// A blow from the student's hand or foot. The blow volumes come with the weapons; until then
/// the blow is logged with its power (0 knocks the item out of the hands, 1 kills).
void Blow(const GirlAI& girl, const eng::SceneObject* from, int power) {
  // Without a hand or foot bone the blow comes from the student's own position.
  const eng::Vec3 at = (from ? *from : girl.GetObject()).GetTransform().Position();
  SoundMgr::Cue("attack", at);
  char where[96];
  std::snprintf(where, sizeof where, " at (%.2f, %.2f, %.2f)", at.x, at.y, at.z);
  eng::Log::Info("EffectMgr.OnBlowCollision: " + girl.GetObject().Name() + " power " + std::to_string(power) + where);
}
}  // namespace

void GirlAI::TackleAnimation() {
  StudentWeapon* w = m_Weapon.Get();
  Blow(*this, w ? w->RightFootTrans.Get() : nullptr, 0);
}

void GirlAI::AttackAnimation(const std::string& str) {
  if (str != "start") return;
  StudentWeapon* w = m_Weapon.Get();
  Blow(*this, w ? w->RightHandTrans.Get() : nullptr, 1);
}

void GirlAI::AnimKiss(const std::string& str) {
  eng::CapsuleCollider* c = col.Get();
  if (str == "start") {
    // A kiss event that arrives after the kiss was interrupted leaves the collider alone.
    if (state != S::Kiss) return;
    const eng::Transform& t = GetTransform();
    if (TPSPlayer* p = VariableMgr::PlayerScript.Get()) p->SetPosition(t.Position() + t.Forward() * kKissDistance);
    // The player now stands 0.35 in front of the student, and with the capsule off the two bodies
    // do not push each other apart.
    if (c) c->SetEnabled(false);
    KissColliderOff = true;
    return;
  }
  // The end is not tied to the state, so the collider comes back even when the kiss was
  // interrupted before this event.
  if (c) c->SetEnabled(true);
  KissColliderOff = false;
}

void GirlAI::PhoneAppearAnimation() {
  // The bag has to be dropped before the phone takes its place in the hand, or no loose copy would
  // be left behind.
  RelaseWeapon();
  if (StudentWeapon* w = m_Weapon.Get()) w->CreateItem(this, StudentWeapon::kPhone);
}

void GirlAI::AnimationPhone() {
  // The call does not depend on the item holder, so it goes out even for a student without one.
  CallPolice(GetTransform().Position(), m_Index);
  if (StudentWeapon* w = m_Weapon.Get()) w->CreateItem(this, 0);
}

void GirlAI::GotGiftAnimation() {
  if (eng::SceneObject* g = GiftObj.Get()) g->GetWorld().Destroy(g);
  GiftObj.Reset();
}

void GirlAI::Voice(bool hello) {
  const Student::StudentData* r = Record();
  if (!r) return;
  const auto* end = std::end(kVoicedStudents);
  // The position in the list becomes the voice number: student number 95 is found at place 2 and
  // speaks with voice 2. Reordering the list would swap the voices.
  const auto* it = std::find(std::begin(kVoicedStudents), end, r->StudentNo);
  if (it == end) return;  // everybody else is silent
  if (SoundMgr* m = VariableMgr::soundMgr.Get())
    m->StudentVoice(hello, static_cast<int>(it - std::begin(kVoicedStudents)), GetTransform().Position());
}

void GirlAI::OhayouAnimation() { Voice(true); }
void GirlAI::ByeByeAnimation() { Voice(false); }
