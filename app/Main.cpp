// kestrelwood: command line.
#include <CLI/CLI.hpp>

#include "app/App.h"
#include "app/ScriptRunner.h"

// Turns the command line into an AppOptions and hands it to RunApp, whose result becomes the exit
// status. The options write straight into the fields of o, so a field whose option is absent keeps
// the default from its declaration. Parsing finishes before RunApp is called, so a bad option ends
// the program with no window opened and no folder made.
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
  cli.add_option("--width", o.width, "Window width (also of headless screenshots)")->check(CLI::PositiveNumber);
  cli.add_option("--height", o.height, "Window height (also of headless screenshots)")->check(CLI::PositiveNumber);
  cli.add_flag("--fullscreen", o.fullscreen, "Start in full screen (F11 toggles)");
  bool noVsync = false;
  cli.add_flag("--no-vsync", noVsync, "Draw as fast as possible instead of waiting for the display");
  cli.add_flag("--overlay", o.overlay, "Start with the debug overlay shown (F1 toggles)");
  cli.add_option("--touch-controls", o.touchControls,
                 "On-screen sticks and buttons: auto (shown from the first touch), on, off")
      ->check(CLI::IsMember({"auto", "on", "off"}));
  cli.footer("\n" + eng::ScriptRunner::Help());
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // cli.exit prints the help or the error and gives 0 for a help request; its various error
    // codes become 2, the status RunApp uses for bad input.
    int code = cli.exit(e);
    return code == 0 ? 0 : 2;
  }
  o.vsync = !noVsync;
  return eng::RunApp(o);
}
