#include "engine/runtime/stop_signal.h"

#include <signal.h>

#include <initializer_list>

namespace engine {

namespace {
volatile sig_atomic_t gSignal = 0;

void Take(int signal) { gSignal = signal; }
}  // namespace

void InstallStopSignals() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  struct sigaction action {};
  action.sa_handler = Take;
  sigemptyset(&action.sa_mask);
  // Reset to the default after one: a run that does not stop can still be interrupted.
  action.sa_flags = SA_RESETHAND | SA_RESTART;
  for (int s : {SIGTERM, SIGINT, SIGHUP}) sigaction(s, &action, nullptr);
}

int StopSignal() { return gSignal; }

void ClearStopSignal() { gSignal = 0; }

}  // namespace engine
