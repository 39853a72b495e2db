#pragma once
// SIGTERM, SIGINT and SIGHUP ask the run to stop as the window's close button does: the frame
// loops look at StopSignal() after each frame and end, so everything that follows a run (its
// report, the log and recording completed, the window's place stored) still happens. A
// second signal of the same kind ends the process at once.
namespace engine {

// Installs the handlers (once; later calls do nothing).
void InstallStopSignals();
// The signal that asked the run to stop, or 0.
int StopSignal();
// Forgets a signal taken (tests).
void ClearStopSignal();

}  // namespace engine
