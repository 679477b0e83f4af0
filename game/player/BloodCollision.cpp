// Blood splashes, spray and spots.
#include "game/player/BloodCollision.h"

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/DecalPainter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/core/VariableMgr.h"
#include "game/player/TPSPlayer.h"

// Leaves blood marks on whatever a physics body or a ray hits. Spawn builds a small rigid ball,
// which OnStart launches and which its first usable collision turns into a painted spot. BloodAdd
// gets its hit point from a raycast along its forward axis instead. Both end in PaintAt, which
// treats a hit on any part of the player as a hit on the whole figure. Spray is separate: it shows
// particles and paints nothing.
KW_REGISTER_COMPONENT(BloodCollision, "BloodCollision") {
  t.Field("color", &BloodCollision::color);
  t.Field("count", &BloodCollision::count);
  t.Field("bPainted", &BloodCollision::bPainted);
}

KW_REGISTER_COMPONENT(BloodAdd, "BloodAdd") {
  t.Field("color", &BloodAdd::color);
  t.Field("mask", &BloodAdd::mask);
  t.Field("bOnce", &BloodAdd::bOnce);
}

namespace {

/// The object a spot on `target` belongs to for painting: the player's whole figure when the
/// target is part of the player.
eng::SceneObject* PlayerOf(eng::SceneObject& target) {
  eng::SceneObject* player = VariableMgr::PlayerObj.Get();
  // Climbs from the target through its parents, so a hit on a child such as a limb still finds the
  // player. Without a player the loop ends at once and the result is null.
  for (eng::Transform* t = &target.GetTransform(); t && player; t = t->Parent()) {
    if (&t->GetObject() == player) return player;
  }
  return nullptr;
}

}  // namespace

bool BloodCollision::PaintAt(eng::SceneObject& target, const eng::Vec3& point, const eng::Quat& rotation,
                             const eng::Color& color, float size) {
  eng::SceneObject* player = PlayerOf(target);
  eng::SceneObject& paintOn = player ? *player : target;
  const int painted = eng::DecalPainter::Paint(paintOn, point, rotation, size, color);
  if (player) {
    if (TPSPlayer* p = VariableMgr::PlayerScript.Get()) p->bBloodF = true;
  }
  return painted > 0;
}

void BloodCollision::OnStart() {
  eng::Rigidbody* rb = GetObject().GetComponent<eng::Rigidbody>();
  if (!rb) return;
  eng::Vec3 toPlayer{0, 0, 0};
  if (eng::SceneObject* p = VariableMgr::PlayerObj.Get()) {
    eng::Vec3 d = p->GetTransform().Position() - GetTransform().Position();
    d.y = 0;
    // A splash straight above or below the player has no horizontal direction, and normalizing a
    // zero vector would give NaN. It then keeps zero here and only goes up.
    if (glm::length(d) > 1e-4f) toPlayer = eng::math::Normalized(d);
  }
  rb->SetVelocity(toPlayer * 2.0f + GetTransform().Up() * 3.0f);
}

void BloodCollision::OnFrame() {
  count += eng::Time::DeltaTime();
  if (count > kLifetime) GetObject().GetWorld().Destroy(&GetObject());
}

void BloodCollision::OnCollisionEnter(const eng::Collision& collision) {
  if (bPainted) return;
  eng::SceneObject* other = collision.object.Get();
  // Returning before bPainted is set leaves the splash free to paint on a later collision.
  if (!other) return;
  const eng::Vec3 at = collision.contacts.empty() ? GetTransform().Position() : collision.contacts.front().point;
  bPainted = true;
  PaintAt(*other, at, GetTransform().Rotation(), color);
  GetObject().GetWorld().Destroy(&GetObject());
}

eng::SceneObject& BloodCollision::Spawn(eng::World& world, const eng::Vec3& pos) {
  world.BeginCreation();
  eng::SceneObject& o = world.CreateObject("BloodCollision");
  o.GetTransform().SetPosition(pos);
  o.GetTransform().SetLocalScale({0.08f, 0.08f, 0.08f});
  o.SetLayer(27);  // the bodies' layer: a splash passes through the dead, not through the living
  auto& rb = o.AddComponent<eng::Rigidbody>();
  rb.mass = 0.05f;
  auto& c = o.AddComponent<eng::SphereCollider>();
  c.radius = 0.5f;
  auto& look = o.AddComponent<eng::MeshRenderer>();
  look.mesh.name = "sphere";
  // Tints the ball only; the spot is painted in the component's own color field.
  look.material.color = {0.55f, 0.02f, 0.02f, 1};
  o.AddComponent<BloodCollision>();
  world.EndCreation();
  return o;
}

eng::SceneObject& BloodCollision::Spray(eng::World& world, const eng::Vec3& pos, const eng::Quat& rot) {
  world.BeginCreation();
  eng::SceneObject& o = world.CreateObject("BloodSlash");
  o.GetTransform().SetPositionAndRotation(pos, rot);
  auto& ps = o.AddComponent<eng::ParticleSystem>();
  ps.SetPreset(eng::ParticlePreset::Blood);
  world.EndCreation();
  // The object goes after 1.5 seconds, so a caller must not keep the returned reference longer.
  world.Destroy(&o, 1.5f);
  return o;
}

void BloodAdd::OnFrame() {
  eng::RaycastHit hit;
  if (!eng::Physics::Raycast(GetTransform().Position(), GetTransform().Forward(), hit, 100, mask)) return;
  eng::SceneObject* target = hit.Object();
  if (!target) return;
  BloodCollision::PaintAt(*target, hit.point, GetTransform().Rotation(), color, 1.0f);
  // Reached only after a hit, so with bOnce set a miss leaves the component casting again next
  // frame.
  if (bOnce) SetEnabled(false);
}
