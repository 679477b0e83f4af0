// kestrelwood: command line.
#include <CLI/CLI.hpp>

#include "app/App.h"

int main(int argc, char** argv) {
  eng::AppOptions o;
  CLI::App cli{"Kestrelwood: a school-life sandbox game"};
  cli.add_flag("--headless", o.headless, "Run without window or sound, at a fixed 60 frames per game second");
  cli.add_option("--scene", o.scene, "Start in this scene instead of build position 0");
  cli.add_option("--script", o.script, "Run an automation script, then exit");
  cli.add_option("--seconds", o.seconds, "Run this much game time, then exit")->check(CLI::NonNegativeNumber);
  cli.add_option("--data-dir", o.dataDir, "Folder for saves and preferences (default: $XDG_DATA_HOME/kestrelwood)");
  cli.add_option("--content", o.contentDir, "Content folder (default: found beside the program)");
  cli.add_option("--seed", o.seed, "Seed of the random source");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    int code = cli.exit(e);
    return code == 0 ? 0 : 2;
  }
  return eng::RunApp(o);
}
