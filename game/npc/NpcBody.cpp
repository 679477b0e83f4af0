// Simple limp bodies.
#include "game/npc/NpcBody.h"

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "game/player/DollObj.h"
#include "game/player/Shitai.h"

namespace NpcBody {

eng::SceneObject* Spawn(const eng::SceneObject& person, int no, int genderNo, const eng::Vec3& velocity) {
  eng::World& world = person.GetWorld();
  world.BeginCreation();  // fields first, so that the body counts itself with its number set
  eng::SceneObject& body = world.CreateObject("Doll " + std::to_string(no));
  body.SetTag("doll");
  body.SetLayer(27);
  const eng::Transform& from = person.GetTransform();
  body.GetTransform().SetPositionAndRotation(from.Position() + eng::Vec3{0, 0.3f, 0}, from.Rotation());
  DollObj& doll = body.AddComponent<DollObj>();
  doll.No = no < 128 ? no : 0;
  doll.GenderNo = genderNo;
  auto& rb = body.AddComponent<eng::Rigidbody>();
  rb.mass = 50;
  auto& cap = body.AddComponent<eng::CapsuleCollider>();
  cap.radius = 0.25f;
  cap.height = 1.6f;
  cap.direction = 2;  // lying along its forward axis
  auto& look = world.CreateObject("LookShitai", &body);
  look.SetTag("LookShitai");
  look.SetLayer(27);
  auto& sight = look.AddComponent<eng::SphereCollider>();
  sight.radius = 0.5f;
  sight.isTrigger = true;
  look.AddComponent<Shitai>().dollobj = &doll;
  auto& shape = world.CreateObject("Shape", &body);
  shape.GetTransform().SetLocalEulerAngles({90, 0, 0});
  shape.GetTransform().SetLocalScale({0.5f, 0.8f, 0.5f});
  shape.AddComponent<eng::MeshRenderer>().mesh.name = "capsule";
  world.EndCreation();
  rb.SetVelocity(velocity);
  return &body;
}

}  // namespace NpcBody
