// The drinks machine.
#include "game/player/VendingMachine.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/SceneFiles.h"
#include "engine/physics/Rigidbody.h"
#include "game/audio/SoundMgr.h"
#include "game/player/DrinkModel.h"

// Gives out drinks in rotation: each `AddJuice` call advances the drink number and the exit, makes
// the loose drink there, sets its model and pushes it out. Payment is not checked here.
KW_REGISTER_COMPONENT(VendingMachine, "VendingMachine") {
  t.Field("trans", &VendingMachine::trans);
  t.Field("Obj", &VendingMachine::Obj);
  t.Field("index", &VendingMachine::index);
  t.Field("posindex", &VendingMachine::posindex);
  t.Operation("AddJuice", &VendingMachine::AddJuice);
}

void VendingMachine::AddJuice() {
  // Advances before use, so from the initial 0 the drinks come as 1, 2, 3, 0. The number moves on
  // even when no drink can be made.
  index = (index + 1) % kDrinks;
  const eng::Transform& self = GetTransform();
  const eng::Transform* exit = &self;
  if (!trans.empty()) {
    posindex = (posindex + 1) % static_cast<int>(trans.size());
    // An empty exit slot falls back to the machine's own transform.
    if (eng::SceneObject* e = trans[static_cast<std::size_t>(posindex)].Get()) exit = &e->GetTransform();
  }
  if (Obj.empty()) {
    eng::Log::Warning("VendingMachine: no drink template; nothing comes out");
    return;
  }
  eng::SceneObject* drink = eng::Instantiate(Obj, exit->Position(), exit->Rotation());
  if (!drink) return;
  if (DrinkModel* m = drink->GetComponentInChildren<DrinkModel>()) m->Create(index);
  if (eng::Rigidbody* rb = drink->GetComponentInChildren<eng::Rigidbody>()) rb->SetVelocity(self.Forward() * 3.0f);
  SoundMgr::Cue("hit", exit->Position());
}
