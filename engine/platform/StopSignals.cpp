// The handler only stores the signal; the main loop and the script runner look between frames.
#include "engine/platform/StopSignals.h"

#include <csignal>

namespace eng::stop_signals {
namespace {
volatile std::sig_atomic_t g_signal = 0;

void OnSignal(int signal) {
  if (g_signal != 0) {
    // Asked twice: whoever is stuck is not looking; the default action ends the program.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    return;
  }
  g_signal = signal;
}
}  // namespace

void Install() {
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
}

int Requested() { return g_signal; }

void Clear() { g_signal = 0; }

}  // namespace eng::stop_signals
