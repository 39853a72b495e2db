#pragma once
// Running a scene in a window: poll input, step the scene on the real clock, draw, swap;
// optionally for a fixed number of frames, writing the last one as a PNG.
#include <functional>
#include <string>
#include <vector>

#include "engine/render/renderer.h"
#include "engine/render/window.h"
#include "engine/runtime/multicast.h"

namespace engine {
class Scene;
}

namespace engine::render {

// What a windowed run measured: wall time of every frame (input, step, draw and swap) and
// the draw calls issued.
struct RunStats {
  // One entry per frame drawn: the time since the last frame drawn ended, or, for the first
  // frame after a still stretch, its own time.
  std::vector<double> frameSeconds;
  long long drawCalls = 0;
  // Per screen named by Application::SetScreen, in the order first seen: frames drawn and
  // the wall time spent on it.
  struct Screen {
    std::string name;
    long long drawn = 0;
    double seconds = 0;
  };
  std::vector<Screen> screens;
  // Per entry of frameSeconds: the frame cap's period it was held to (0: none).
  std::vector<double> frameTargets;
  // From the start of RunWindowed to the end of the first frame's swap (window, context,
  // renderer and the first frame included).
  double startupSeconds = 0;
  // "frames: N, mean fps: X, worst 1% frame: Y ms, draw calls: Z": Y is the mean of the
  // slowest 1% of frames, Z the draw calls per frame.
  std::string Line() const;
  // "drawn a second: menu 30.0, play 60.0, pause 0.4" (screens with under a tenth of a
  // second of wall time left out); empty when no screen was named.
  std::string ScreensLine() const;
  // "paced: 93.1% of frame intervals within 2 ms of 16.7 ms": of the frames after the first
  // second held to the shortest period (the display's rate); empty when none was held.
  std::string PacingLine() const;
  // Adds `seconds` of wall time, and a frame drawn or not, to the screen `name`.
  void Count(const std::string& name, double seconds, bool drawn);
};

struct RunOptions {
  WindowOptions window;
  RenderSettings render;
  // Frames to run before returning (0: until the window is closed).
  int frames = 0;
  // Writes the last frame here when set (PNG).
  std::string screenshotPath;
  // Longest real time one frame catches up in game ticks (Scene::Advance): a slow frame runs
  // several ticks, so a slow device plays at full speed; a stall beyond this (a dragged
  // window, a breakpoint) resumes without a jump.
  float maxDeltaTime = 0.25f;
  // Seconds per frame instead of the real clock (0: real clock). Capture runs
  // (frames or a screenshot given) default to 1/60, one game tick a frame, so their
  // pictures repeat.
  float fixedDeltaTime = -1;
  // Below render.renderScale: on the real clock, the 3D scene's render scale follows the
  // frame times (RenderScaler) between the two, so a slow machine keeps its frame rate by
  // drawing the scene smaller (the UI stays full size). At or above it: the scale is fixed.
  float minRenderScale = 1;
  // Frames a second at most on the real clock: -1 the display's refresh rate (60 where it is
  // unknown), 0 as many as the machine draws. Holds without the swap interval. Runs on a
  // fixed step (captures) are never held back.
  int maxFps = -1;
  // A frame that would look exactly like the one on screen is not drawn, and the loop waits
  // for input (or stillCheckSeconds) before stepping again. Runs on a fixed step draw every
  // frame.
  bool skipStillFrames = true;
  double stillCheckSeconds = 0.1;
  // Keep running while the window has no focus (minimising always pauses).
  bool pauseOnFocusLoss = false;
  // Runs before each frame's scene step (after input polling).
  std::function<void(Renderer&)> beforeFrame;
  // Checked after each frame; true ends the run as if the window had been closed.
  std::function<bool()> stopWhen;
  // Filled during the run when set.
  RunStats* stats = nullptr;
  // Work to finish before the first frame, in order (building the scene, say). In the
  // browser the window opens first and the steps run in the display frames that follow,
  // as many a frame as fit in a few milliseconds, so no task holds the page for long and
  // the driver builds the renderer's programs meanwhile; the first frame is drawn once
  // all are done. Elsewhere they run back to back before the window opens.
  std::vector<std::function<void()>> startSteps;
  // Runs once when the run ends, given its exit code, and returns the code the run ends
  // with. In the browser RunWindowed never returns (the page drives the frames), so work
  // that follows a run belongs here.
  std::function<int(int exitCode)> onEnd;
};

// Application-wide pause, raised when the window is minimised and restored. The game's
// clock stops while paused; audio hooks in through onPause. The events below are multicasts:
// code that is no engine object subscribes with an engine::Connection, which ends with it.
class Application {
 public:
  static bool isPaused() { return paused_; }
  // Called with true on pause and false on resume (wire the audio pause here).
  static inline Multicast<bool> onPause;
  static void SetPaused(bool paused);

  // What shows, as the game names it ("menu", "play", ...), for the run's statistics, and a
  // cap for it (frames a second, 0 none): a screen with only ambient motion need not be
  // drawn at the display's rate.
  static void SetScreen(const std::string& name, int maxFps = 0) {
    screen_ = name;
    screenMaxFps_ = maxFps;
  }
  static const std::string& screen() { return screen_; }
  static int screenMaxFps() { return screenMaxFps_; }

  // Fullscreen as the game asks for it; a running window follows on its next frame.
  static void RequestFullscreen(bool on) { fullscreen_ = on; }
  static bool fullscreenRequested() { return fullscreen_; }
  // Called when the window left or could not enter fullscreen by itself (the request is
  // then already the window's state), so the game's own switch can follow.
  static inline Multicast<bool> onFullscreenChange;
  // Called with the window's windowed place and size once a move or resize has settled
  // (half a second without change) and when the window closes.
  static inline Multicast<const WindowGeometry&> onWindowGeometry;

 private:
  static inline bool paused_ = false;
  static inline bool fullscreen_ = false;
  static inline std::string screen_;
  static inline int screenMaxFps_ = 0;
};

// Parses "--screenshot FILE" and "--frames N" from the command line (other arguments are
// left alone). Returns false with a message on a malformed value.
bool ParseRunArgs(int argc, const char* const* argv, RunOptions& options, std::string* error);

// Opens a window and runs `scene` in it until closed or `frames` ran; returns a process
// exit code (non-zero when a requested screenshot could not be written). With no display
// it says "no display: running headless" once and runs the frames headless. In the
// browser it hands the frames to the page's display loop and does not return: the
// callers' stack frames are dropped, so `scene` must live on the heap there.
int RunWindowed(Scene& scene, const RunOptions& options);

}  // namespace engine::render
