// Fireplaces and toilets.
#include "game/player/Disposal.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "game/audio/SoundMgr.h"
#include "game/player/DollObj.h"
#include "game/player/ItemWepon.h"
#include "game/player/Shitai.h"

// Decides what fireplaces and toilets do with the things that touch them. Both pass tagged body
// parts to Disposal::TakeBody, which finds the body root through the part's Shitai and refuses one
// already marked disposed; the fireplace also deletes lying items.
KW_REGISTER_COMPONENT(FirePlace, "FirePlace") {}
KW_REGISTER_COMPONENT(ToiletObj, "ToiletObj") {}

bool Disposal::TakeBody(eng::SceneObject& part) {
  if (!part.CompareTag("LookShitai")) return false;
  Shitai* body = part.GetComponent<Shitai>();
  if (!body) return false;
  DollObj* doll = body->dollobj.Get();
  // Several parts of one body can touch the trigger, and the fireplace asks again while they stay
  // inside. Refusing a marked body keeps it from being disposed of twice.
  if (!doll || doll->bDisposed) return false;
  body->OnKillObj();
  return true;
}

void FirePlace::OnTriggerEnter(eng::Collider& other) {
  eng::SceneObject& obj = other.GetObject();
  if (obj.CompareTag("LookShitai")) {
    Disposal::TakeBody(obj);
  } else if (obj.CompareTag("PickUp")) {
    if (ItemWepon* item = obj.GetComponent<ItemWepon>()) item->Delete();
  }
}

// The incinerator's volume is switched on with things already inside it: they burn as well.
void FirePlace::OnTriggerStay(eng::Collider& other) { OnTriggerEnter(other); }

void ToiletObj::OnTriggerEnter(eng::Collider& other) {
  eng::SceneObject& obj = other.GetObject();
  if (!obj.CompareTag("LookShitai")) return;
  // The sound depends on the result, so a refused part stays silent.
  if (Disposal::TakeBody(obj)) SoundMgr::Cue("toilet", GetTransform().Position());
}
