// kw_worldgen OUT: writes the generated content (the "world" scene and the roster) into OUT.
#include <cstdio>
#include <exception>

#include "tools/worldgen/School.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kw_worldgen OUTPUT_FOLDER\n");
    return 2;
  }
  try {
    std::filesystem::path out = argv[1];
    auto roster = worldgen::MakeRoster();
    worldgen::WriteRoster(out, roster);
    worldgen::WriteJson(out / "scenes" / "world.json", worldgen::MakeWorldScene(roster));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kw_worldgen: %s\n", e.what());
    return 1;
  }
  return 0;
}
