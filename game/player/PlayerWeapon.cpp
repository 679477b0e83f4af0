// The held-item holder.
#include "game/player/PlayerWeapon.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/SceneFiles.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/VariableMgr.h"
#include "game/player/DrinkModel.h"
#include "game/player/TPSPlayer.h"

// Keeps at most one hand-held object alive and attaches it to the bone its item number calls for.
// Create first calls Delete, then checks the number against WeponList and makes the template under
// the bone ParentFor chooses.
KW_REGISTER_COMPONENT(PlayerWeapon, "PlayerWeapon") {
  t.Field("WeponList", &PlayerWeapon::WeponList);
  t.Field("RightHandObj", &PlayerWeapon::RightHandObj);
  t.Field("HeadObj", &PlayerWeapon::HeadObj);
  t.Field("RootObj", &PlayerWeapon::RootObj);
  t.Field("LShoulderObj", &PlayerWeapon::LShoulderObj);
  t.Field("ModelRender", &PlayerWeapon::ModelRender);
  t.Field("PushPoint", &PlayerWeapon::PushPoint);
  t.Field("WeaponObj", &PlayerWeapon::WeaponObj);
  t.Operation("Create", &PlayerWeapon::Create);
  t.Operation("Delete", &PlayerWeapon::Delete);
}

eng::SceneObject* PlayerWeapon::ParentFor(int no) const {
  eng::SceneObject* p = nullptr;
  if (no == 7)
    p = HeadObj.Get();
  else if (no == 8 || no == 11 || no == 15)
    p = RootObj.Get();
  else if (no == 14)
    p = LShoulderObj.Get();
  else
    p = RightHandObj.Get();
  // A bone not set yet falls back to the holder's own object, so the item still has a parent.
  return p ? p : &GetObject();
}

void PlayerWeapon::Create(int WeaponNo) {
  // Comes before the checks, so 0 or an unlisted number also ends with empty hands.
  Delete();
  if (WeaponNo == 0) return;
  if (WeaponNo < 0 || static_cast<std::size_t>(WeaponNo) >= WeponList.size() ||
      WeponList[static_cast<std::size_t>(WeaponNo)].empty()) {
    eng::Log::Warning("PlayerWeapon: no hand-held form for item " + std::to_string(WeaponNo));
    return;
  }
  eng::SceneObject* parent = ParentFor(WeaponNo);
  eng::SceneObject* held = eng::Instantiate(WeponList[static_cast<std::size_t>(WeaponNo)], parent);
  if (!held) return;
  // The template's own placement is the holding offset from the bone.
  WeaponObj = held;
  if (TPSPlayer* p = VariableMgr::PlayerScript.Get()) {
    // One template serves several drinks or gifts; the player's DrinkNo and GiftNo choose which
    // one it shows, so they must be set before Create is called.
    if (DrinkModel* drink = held->GetComponentInChildren<DrinkModel>(true)) drink->Create(p->DrinkNo);
    if (GiftModel* gift = held->GetComponentInChildren<GiftModel>(true)) gift->Create(p->GiftNo);
  }
}

void PlayerWeapon::Delete() {
  if (eng::SceneObject* w = WeaponObj.Get()) w->GetWorld().Destroy(w);
  WeaponObj.Reset();
}
