// Building blocks for the look of the world: boxes and shapes with a colour and a surface pattern,
// walls and floors of the map, furniture and fittings, glowing panels and lamps. Every piece is a plain mesh renderer
// on a built-in mesh, static where it never moves, so that the renderer merges pieces of one look.
#pragma once

#include <string>

#include "tools/worldgen/Emit.h"

namespace worldgen {

/// World geometry that bodies stand on, sight stops at and the navigation mesh is built from.
constexpr int kSolidLayer = 13;

/// A colour and, optionally, a surface pattern the shader draws on it ("Wood", "Tile", ...).
struct Paint {
  const char* color = "#ffffff";
  const char* pattern = nullptr;
};

/// "#rrggbb" as numbers 0..1 (black for anything else), and a colour scaled.
V3 HexColor(const char* hex);
V3 Scaled(V3 c, float k);

/// The material of a paint.
Json Material(Paint p);
/// A static mesh renderer of a built-in mesh with this paint.
Json StaticLook(const char* mesh, Paint p);

/// A solid box of the map layer: collider, look, walkable for the navigation mesh.
Json SolidBox(const std::string& name, V3 center, V3 size, Paint p, float yaw = 0);
/// A box that agents and sight ignore (not on a map layer): a mark on the floor when thinner than
/// 5 cm, else solid to the player on the props' layer, as it looks.
Json DecoBox(const std::string& name, V3 center, V3 size, Paint p, float yaw = 0);
/// A box the player bumps into but agents walk past: furniture on the props' layer.
Json PropBox(const std::string& name, V3 center, V3 size, Paint p, float yaw = 0);
/// Any built-in mesh, scaled to `size`, `euler` in degrees; solid to the player as a DecoBox.
Json DecoMesh(const std::string& name, const char* mesh, V3 center, V3 size, Paint p, V3 euler = {});
/// A panel that gives off light: `always` for lights that burn by day too, else only at night.
Json GlowBox(const std::string& name, V3 center, V3 size, const char* color, V3 emission, bool always, float yaw = 0);
/// A window pane: see-through glass that glows warm from inside at night.
Json GlassPane(const std::string& name, V3 center, V3 size, bool litAtNight = true);
/// A net (volleyball, tennis, a goal's): see-through by its colour's alpha, solid to the player.
Json NetBox(const std::string& name, V3 center, V3 size, const char* color = "#15181c99");
/// A point light; `atNight` lights it only after dusk.
Json Light(const std::string& name, V3 at, float range, float intensity, bool atNight, V3 color = {1.0f, 0.88f, 0.68f});
/// A lamp post standing at `base`: pole, glowing head and its light after dusk.
Json LampPost(const std::string& name, V3 base, float height = 4.5f);

/// A wall along X (from x `a` to `b` at `z`) or along Z (`alongX` false: from z `a` to `b` at x
/// `z`), from `floorY` up by `height`, with a band of windows from `sill` to `top` above the
/// floor: piers between panes of about `pane` metres, glass in the openings.
void WindowWall(Json& parent, const std::string& name, bool alongX, float z, float a, float b, float floorY,
                float height, float sill, float top, Paint wall, float thickness = 0.2f, float pane = 1.8f,
                bool litAtNight = true);

}  // namespace worldgen
