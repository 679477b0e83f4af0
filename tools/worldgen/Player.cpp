#include "tools/worldgen/Player.h"

namespace worldgen {

namespace {

// The player's own layer is in no sight or ground mask: its body neither blocks its ground probe
// nor stands in for the sight target below.
constexpr int kPlayerLayer = 8;
constexpr int kPlayerSightLayer = 26;  // what NPC sight rays look for
constexpr float kCapsuleRadius = 0.3f;

// The follow camera's look target, a point on the player at chest height.
constexpr const char* kCameraTarget = "Player/CameraTarget";
constexpr int kNpcLayer = 15;
// The player's body, its sight capsule and people walking past never pull the camera in; walls and
// furniture do.
constexpr unsigned kCameraIgnoreLayers = (1u << kPlayerLayer) | (1u << kPlayerSightLayer) | (1u << kNpcLayer);

Json Rect(V3 anchor, V3 pos, float size) {
  return {{"type", "RectTransform"},
          {"anchorMin", Json::array({anchor.x, anchor.y})},
          {"anchorMax", Json::array({anchor.x, anchor.y})},
          {"anchoredPosition", Json::array({pos.x, pos.y})},
          {"sizeDelta", Json::array({size, size})}};
}

Json Call(const char* target, const char* op) { return {{"target", target}, {"operation", op}}; }

/// A joystick calling the input hub with its vector and on release.
Json Stick(const char* name, V3 anchor, V3 pos, const char* move, const char* end) {
  Json stick = Object(name);
  AddComponent(stick, Rect(anchor, pos, 190));
  AddComponent(stick, {{"type", "Image"}, {"texture", "builtin:ring"}, {"color", "#ffffff60"}});
  AddComponent(stick, {{"type", "Joystick"},
                       {"handle", std::string("Main Camera/TouchControls/") + name + "/Handle"},
                       {"axisX", ""},
                       {"axisY", ""},
                       {"onMove", Json::array({Call("Player", move)})},
                       {"onRelease", Json::array({Call("Player", end)})}});
  Json handle = Object("Handle");
  AddComponent(handle, {{"type", "RectTransform"}, {"sizeDelta", Json::array({80, 80})}});
  AddComponent(handle,
               {{"type", "Image"}, {"texture", "builtin:circle"}, {"color", "#ffffff90"}, {"raycastTarget", false}});
  AddChild(stick, handle);
  return stick;
}

/// A round button with a label calling the player's operations on press and release.
Json Button(const char* name, const char* label, V3 pos, float size, const char* colour, Json onPress, Json onRelease) {
  Json b = Object(name);
  AddComponent(b, Rect({1, 0, 0}, pos, size));
  AddComponent(b, {{"type", "Image"}, {"texture", "builtin:circle"}, {"color", colour}});
  // No input button of its own: the calls do the work, so the pad reading does not see it twice.
  AddComponent(b, {{"type", "OnScreenButton"}, {"buttonName", ""}, {"onPress", onPress}, {"onRelease", onRelease}});
  Json text = Object("Label");
  AddComponent(text, {{"type", "RectTransform"},
                      {"anchorMin", Json::array({0, 0})},
                      {"anchorMax", Json::array({1, 1})},
                      {"sizeDelta", Json::array({0, 0})}});
  AddComponent(text, {{"type", "Text"},
                      {"text", label},
                      {"fontSize", size * 0.3f},
                      {"alignment", "MiddleCenter"},
                      {"color", "#ffffff"},
                      {"raycastTarget", false}});
  AddChild(b, text);
  return b;
}

/// The touch controls: movement stick bottom left, camera stick and the buttons bottom right.
Json TouchControls() {
  Json canvas = Object("TouchControls");
  AddComponent(canvas, {{"type", "RectTransform"}});
  AddComponent(canvas, {{"type", "Canvas"},
                        {"referenceResolution", Json::array({1280, 720})},
                        {"matchWidthOrHeight", 0.5},
                        {"sortOrder", 10}});
  // Shown on touch screens only (or by the command line's --touch-controls).
  AddComponent(canvas, {{"type", "TouchOnly"}});
  AddChild(canvas, Stick("MoveStick", {0, 0, 0}, {170, 170, 0}, "Move", "MoveEnd"));
  AddChild(canvas, Stick("CameraStick", {1, 0, 0}, {-500, 130, 0}, "Rotate", "RotateEnd"));
  auto calls = [](std::initializer_list<const char*> ops) {
    Json list = Json::array();
    for (const char* op : ops) list.push_back(Call("Player", op));
    return list;
  };
  const char* face = "#3b82f6a0";
  AddChild(canvas, Button("A", "A", {-120, 110, 0}, 110, face, calls({"OnPress_A", "OnJump_A"}), calls({"OnUp_A"})));
  AddChild(canvas, Button("B", "B", {-230, 200, 0}, 100, face, calls({"OnAttack_B"}), Json::array()));
  AddChild(canvas, Button("X", "X", {-120, 290, 0}, 100, face, calls({"OnPress_X", "OnCrouch_X"}), calls({"OnUp_X"})));
  AddChild(canvas, Button("Y", "Y", {-330, 110, 0}, 100, face, calls({"OnPress_Y", "OnAisatsu_Y"}), calls({"OnUp_Y"})));
  const char* extra = "#f2a93ba0";
  AddChild(canvas, Button("Dash", "RUN", {-330, 290, 0}, 80, extra, calls({"PressDash"}), calls({"OffDash"})));
  AddChild(canvas, Button("Vision", "EYE", {-120, 420, 0}, 80, extra, calls({"OnVision"}), calls({"OffVision"})));
  AddChild(canvas, Button("Item", "ITEM", {-230, 420, 0}, 80, extra, calls({"OnButtonWepon"}), Json::array()));
  return canvas;
}

Json Capsule(bool trigger) {
  return {{"type", "CapsuleCollider"},
          {"isTrigger", trigger},
          {"center", Vec({0, 1, 0})},
          {"height", 1.4},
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
  AddComponent(player, {{"type", "PlayerTalk"}, {"ArrowObj", "TalkArrow"}});
  AddComponent(player, {{"type", "BigMode"}});
  AddComponent(player, {{"type", "ragdoll"}, {"ragdollTemplate", "Body/Player"}});
  AddComponent(player,
               {{"type", "TPSPlayer"}, {"LookCollider", "Player/LookCollider"}, {"talkui", "Canvas_UI/TalkPanel"}});
  AddComponent(player, {{"type", "Pad"}});
  AddComponent(player, {{"type", "PlayerVision"}, {"camera", "Main Camera"}, {"visionsystem", "Main Camera"}});
  AddComponent(player, {{"type", "HideMouse"}});
  AddChild(player, Object("CameraTarget", {0, 1.3f, 0}));

  // The capsule NPC sight must hit; the controller keeps it the body capsule's shape.
  Json look = Object("LookCollider");
  look["tag"] = "LookPlayer";
  look["layer"] = kPlayerSightLayer;
  AddComponent(look, Capsule(true));
  AddChild(player, look);

  // The probe: a box in front of the body, from the floor (items lie flat) to above the head.
  Json probe = Object("PickPoint", {0, 0.7f, 0.55f});
  probe["layer"] = kPlayerLayer;
  AddComponent(probe, {{"type", "BoxCollider"}, {"isTrigger", true}, {"size", Vec({0.9f, 1.5f, 0.9f})}});
  AddComponent(probe, {{"type", "PickPoint"}, {"grabBox", "Player/PushPoint/GrabBox"}});
  AddChild(player, probe);

  // The melee hit volume: on only while an attack's window is open.
  Json attack = Object("AttackCollision", {0, 1.0f, 0.7f});
  attack["layer"] = kPlayerLayer;
  AddComponent(attack, {{"type", "BoxCollider"}, {"isTrigger", true}, {"size", Vec({1.0f, 1.4f, 1.2f})}});
  AddComponent(attack, {{"type", "PlayerAttack"}});
  AddChild(player, attack);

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
  // Placed by the follow camera from the first frame on; this only keeps the first picture sane.
  Json camera = Object("Main Camera", {0, 2.0f, -73});
  camera["tag"] = "MainCamera";
  camera["rotation"] = Json::array({15, 0, 0});
  AddComponent(camera, {{"type", "Camera"}, {"fieldOfView", 55}, {"farClip", 500}});
  // Free orbit around the player's look target, stick and mouse driven (smoothing off), pulled in
  // by walls but not by the player or by people walking past.
  AddComponent(camera, {{"type", "OrbitCam"},
                        {"Target", kCameraTarget},
                        {"Distance", 2.7},
                        {"Tilt", 15},
                        {"Smoothing", false},
                        {"MinDistance", 0},
                        {"CollisionIgnoreLayerMask", kCameraIgnoreLayers}});
  AddComponent(camera, {{"type", "OrbitCamKeys"}, {"Target", kCameraTarget}});
  AddComponent(camera, {{"type", "OrbitCamMouse"}});
  // Photo mode's distance 0 puts the camera at the head: a hand-held camera, the body hidden.
  AddComponent(
      camera,
      {{"type", "CameraMode"}, {"TargetObj", kCameraTarget}, {"orbitCamera", "Main Camera"}, {"shooting_distance", 0}});
  AddComponent(camera, {{"type", "SeeThroughEffect"}, {"enabled", false}, {"seeThroughLayers", 1u << kNpcLayer}});
  AddChild(camera, TouchControls());
  return camera;
}

}  // namespace worldgen
