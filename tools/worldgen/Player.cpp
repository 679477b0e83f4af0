#include "tools/worldgen/Player.h"

namespace worldgen {

Json MakePlayer() {
  Json player = Object("Player", {0, 0, -70});
  player["tag"] = "Player";
  AddComponent(player, {{"type", "TPSPlayer"}});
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
