// The incinerator's burn cycle.
#include "game/player/Incinerator.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextLabel3D.h"
#include "game/audio/SoundMgr.h"
#include "game/ui/LanguageManager.h"

// Runs the incinerator as a timed cycle of tasks. Fire starts it, OnFrame moves from one task to
// the next when TaskCount passes that task's limit, and SetTask restarts the count. The doors are
// driven separately: Open and Close only set Flag, and the end of OnFrame slides them towards it.
// The sign's visibility also serves as the permission to start.
KW_REGISTER_COMPONENT(Incinerator, "Incinerator") {
  t.Field("Collision", &Incinerator::Collision);
  t.Field("doormoveR", &Incinerator::doormoveR);
  t.Field("doormoveL", &Incinerator::doormoveL);
  t.Field("DoorOpenOffset", &Incinerator::DoorOpenOffset);
  t.Field("ActionText", &Incinerator::ActionText);
  t.Field("FireParticle", &Incinerator::FireParticle);
  t.Field("SmokeParticle", &Incinerator::SmokeParticle);
  t.Field("Flag", &Incinerator::Flag);
  t.Field("TaskIndex", &Incinerator::TaskIndex);
  t.Field("TaskCount", &Incinerator::TaskCount);
  t.Operation("Fire", &Incinerator::Fire);
  t.Operation("Open", &Incinerator::Open);
  t.Operation("Close", &Incinerator::Close);
  t.Operation("SetTask", &Incinerator::SetTask);
}

void Incinerator::OnStart() {
  // The placed positions count as shut, and every later door position is worked out from them;
  // m_started keeps OnFrame from moving the doors before they are known.
  if (eng::SceneObject* r = doormoveR.Get()) m_closedR = r->GetTransform().LocalPosition();
  if (eng::SceneObject* l = doormoveL.Get()) m_closedL = l->GetTransform().LocalPosition();
  m_started = true;
  // The burn volume stays off until the doors are told to close, so things can be put inside
  // first.
  if (eng::BoxCollider* c = Collision.Get()) c->SetEnabled(false);
  if (eng::SceneObject* sign = ActionText.Get()) {
    if (auto* label = sign->GetComponent<eng::TextLabel3D>()) label->text = LanguageManager::Pick("(Y) 火", "(Y) Fire");
  }
}

void Incinerator::Loop(eng::ParticleSystem* ps, bool on) {
  if (!ps) return;
  ps->loop = on;
  // Fire is lit both in Fire and again when task 1 ends; the check keeps the second call from
  // restarting a running effect. Switching off only ends the looping and does not stop the effect
  // at once.
  if (on && !ps->IsEmitting()) ps->Play();
}

bool Incinerator::Fire() {
  eng::SceneObject* sign = ActionText.Get();
  // The sign is hidden here and shown again when task 3 ends, so a second press during a cycle is
  // refused.
  if (!sign || !sign->ActiveSelf() || TaskIndex != 0) return false;
  SetTask(1);
  Open();
  sign->SetActive(false);
  Loop(FireParticle.Get(), true);
  return true;
}

void Incinerator::Open() { Flag = true; }
void Incinerator::Close() { Flag = false; }

void Incinerator::SetTask(int no) {
  TaskIndex = no;
  TaskCount = 0;
}

void Incinerator::OnFrame() {
  const float dt = eng::Time::DeltaTime();
  TaskCount += dt;
  switch (TaskIndex) {
    case 1:
      if (TaskCount > kOpenSeconds) {
        SoundMgr::Cue("fireplace", GetTransform().Position());
        Loop(SmokeParticle.Get(), true);
        Loop(FireParticle.Get(), true);
        SetTask(2);
      }
      break;
    case 2:
      if (TaskCount > kBurnSeconds) {
        // The volume comes on in the same frame that the doors start to close, and stays on for
        // the whole of task 3.
        if (eng::BoxCollider* c = Collision.Get()) c->SetEnabled(true);
        Close();
        Loop(SmokeParticle.Get(), false);
        Loop(FireParticle.Get(), false);
        SetTask(3);
      }
      break;
    case 3:
      if (TaskCount > kCoolSeconds) {
        if (eng::BoxCollider* c = Collision.Get()) c->SetEnabled(false);
        if (eng::SceneObject* sign = ActionText.Get()) sign->SetActive(true);
        SetTask(0);
      }
      break;
    default:
      break;
  }
  // The doors slide with Flag.
  if (!m_started) return;
  const float target = Flag ? 1.0f : 0.0f;
  const float step = dt / kDoorSeconds;
  // The door moves from wherever it is, so a change of Flag halfway reverses it without a jump.
  // With dt 0.1 s each step is 0.2, five frames for the full way, and min or max stops it exactly
  // at the end.
  m_doorOpen = m_doorOpen < target ? std::min(target, m_doorOpen + step) : std::max(target, m_doorOpen - step);
  if (eng::SceneObject* r = doormoveR.Get())
    r->GetTransform().SetLocalPosition(m_closedR + DoorOpenOffset * m_doorOpen);
  if (eng::SceneObject* l = doormoveL.Get())
    l->GetTransform().SetLocalPosition(m_closedL - DoorOpenOffset * m_doorOpen);
}
