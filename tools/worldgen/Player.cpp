#include "tools/worldgen/Player.h"

namespace worldgen {

namespace {

// The player's own layer is in no sight or ground mask: its body neither blocks its ground probe
// nor stands in for the sight target below.
constexpr int kPlayerLayer = 8;
constexpr int kPlayerSightLayer = 26;  // what NPC sight rays look for
constexpr float kCapsuleRadius = 0.3f;

Json Capsule(bool trigger) {
  return {{"type", "CapsuleCollider"}, {"isTrigger", trigger}, {"center", Vec({0, 1, 0})}, {"height", 1.4},
          {"radius", kCapsuleRadius}};
}

}  // namespace

Json MakePlayer() {
  Json player = Object("Player", {0, 0, -70});
  player["tag"] = "Player";
  player["layer"] = kPlayerLayer;
  // The model builder goes first: the controller builds the model at its creation.
  AddComponent(player, {{"type", "PlayerModel"}});
  AddComponent(player, Capsule(false));
  // All motion is done by moving the transform; the body only keeps the player out of walls.
  AddComponent(
      player,
      {{"type", "Rigidbody"}, {"mass", 50}, {"useGravity", false}, {"freezeRotation", true}, {"interpolate", false}});
  AddComponent(player, {{"type", "PlayerWeapon"}, {"PushPoint", "Player/PushPoint"}});
  AddComponent(player, {{"type", "PlayerTalk"}});
  AddComponent(player, {{"type", "BigMode"}});
  AddComponent(player, {{"type", "ragdoll"}});
  AddComponent(player, {{"type", "TPSPlayer"}, {"LookCollider", "Player/LookCollider"}});

  // The capsule NPC sight must hit; the controller keeps it the body capsule's shape.
  Json look = Object("LookCollider");
  look["tag"] = "LookPlayer";
  look["layer"] = kPlayerSightLayer;
  AddComponent(look, Capsule(true));
  AddChild(player, look);

  // The probe: a box in front of the chest.
  Json probe = Object("PickPoint", {0, 0.8f, 0.55f});
  probe["layer"] = kPlayerLayer;
  AddComponent(probe, {{"type", "BoxCollider"}, {"isTrigger", true}, {"size", Vec({0.9f, 1.4f, 0.9f})}});
  AddComponent(probe, {{"type", "PickPoint"}, {"grabBox", "Player/PushPoint/GrabBox"}});
  AddChild(player, probe);

  // Where grabbed things are held, with the grab box they are jointed to and the hands' own
  // targets (their holding offsets are given at a quarter scale).
  Json push = Object("PushPoint", {0, 1.0f, 0.6f});
  Json box = Object("GrabBox");
  box["layer"] = kPlayerLayer;
  AddComponent(box, {{"type", "Rigidbody"}, {"isKinematic", true}, {"useGravity", false}});
  AddComponent(box, {{"type", "SphereCollider"}, {"isTrigger", true}, {"radius", 0.05}});
  AddChild(push, box);
  Json targets = Object("HandTargets");
  targets["scale"] = Vec({0.25f, 0.25f, 0.25f});
  AddChild(targets, Object("RightHandTarget", {0.5f, 0, 0}));
  AddChild(targets, Object("LeftHandTarget", {-0.5f, 0, 0}));
  AddChild(push, targets);
  AddChild(player, push);
  return player;
}

Json MakeCamera() {
  Json camera = Object("Main Camera", {-20, 60, -110});
  camera["tag"] = "MainCamera";
  camera["rotation"] = Json::array({35, 0, 0});
  AddComponent(camera, {{"type", "Camera"}, {"fieldOfView", 55}, {"farClip", 500}});
  return camera;
}

}  // namespace worldgen
