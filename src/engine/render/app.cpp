#include "engine/render/app.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

#include "engine/runtime/log.h"
#include "engine/runtime/frame_trace.h"
#include "engine/runtime/stop_signal.h"
#include "engine/runtime/scene.h"
#include "engine/render/frame_pacer.h"
#include "engine/render/render_scaler.h"

namespace engine::render {

void Application::SetPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  Log::Info(paused ? "application: paused" : "application: resumed");
  onPause.Invoke(paused);
}

bool ParseRunArgs(int argc, const char* const* argv, RunOptions& options, std::string* error) {
  auto fail = [&](const std::string& m) {
    if (error) *error = m;
    return false;
  };
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    if (std::strcmp(a, "--screenshot") == 0) {
      // An empty name is refused because an empty screenshotPath means that no screenshot is
      // wanted.
      if (i + 1 >= argc || argv[i + 1][0] == '\0') return fail("--screenshot needs a file name");
      options.screenshotPath = argv[++i];
    } else if (std::strcmp(a, "--frames") == 0) {
      if (i + 1 >= argc) return fail("--frames needs a number of frames");
      const char* v = argv[++i];
      char* end = nullptr;
      long n = std::strtol(v, &end, 10);
      // Rejects text without digits, trailing characters as in "12x", and values out of range. The
      // upper limit also catches strtol's overflow result and keeps the cast to int exact.
      if (end == v || *end != '\0' || n < 1 || n > 100000000) return fail(std::string("--frames: not a positive whole number: \"") + v + "\"");
      options.frames = static_cast<int>(n);
    }
  }
  return true;
}

std::string RunStats::Line() const {
  const size_t n = frameSeconds.size();
  double total = 0;
  for (double s : frameSeconds) total += s;
  // The mean of the slowest 1% of frames (at least one frame).
  double worst = 0;
  if (n) {
    std::vector<double> sorted = frameSeconds;
    const size_t k = std::max<size_t>(1, n / 100);
    // Moves the k largest times to the front without a full sort: 250 frames give k = 2, and 60
    // frames give k = 1, the single slowest.
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(k - 1), sorted.end(), std::greater<>());
    for (size_t i = 0; i < k; ++i) worst += sorted[i];
    worst /= static_cast<double>(k);
  }
  char line[160];
  std::snprintf(line, sizeof line, "frames: %zu, mean fps: %.1f, worst 1%% frame: %.1f ms, draw calls: %.0f", n,
                total > 0 ? static_cast<double>(n) / total : 0.0, worst * 1000,
                n ? static_cast<double>(drawCalls) / static_cast<double>(n) : 0.0);
  return line;
}

void RunStats::Count(const std::string& name, double seconds, bool drawn) {
  auto it = std::find_if(screens.begin(), screens.end(), [&](const Screen& s) { return s.name == name; });
  if (it == screens.end()) it = screens.insert(screens.end(), Screen{name, 0, 0});
  it->seconds += seconds;
  if (drawn) ++it->drawn;
}

std::string RunStats::PacingLine() const {
  double target = 0;
  for (double t : frameTargets)
    if (t > 0 && (target == 0 || t < target)) target = t;
  size_t n = 0, near = 0;
  double elapsed = 0;
  for (size_t i = 0; i < frameSeconds.size() && i < frameTargets.size(); ++i) {
    elapsed += frameSeconds[i];
    if (elapsed < 1.0 || frameTargets[i] != target) continue;
    ++n;
    near += std::abs(frameSeconds[i] - target) <= 0.002;
  }
  if (!n) return "";
  char line[128];
  std::snprintf(line, sizeof line, "paced: %.1f%% of frame intervals within 2 ms of %.1f ms",
                100.0 * static_cast<double>(near) / static_cast<double>(n), target * 1000);
  return line;
}

std::string RunStats::ScreensLine() const {
  std::string line;
  for (const Screen& s : screens) {
    if (s.name.empty() || s.seconds < 0.1) continue;
    char part[96];
    std::snprintf(part, sizeof part, "%s%s %.1f", line.empty() ? "drawn a second: " : ", ", s.name.c_str(),
                  static_cast<double>(s.drawn) / s.seconds);
    line += part;
  }
  return line;
}

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// One windowed run's state; the loop (desktop) or the browser (web) calls Frame until it
// says the run is over.
struct WindowedRun {
  WindowedRun(Scene& s, const RunOptions& o, std::unique_ptr<Window> w, Clock::time_point startedAt)
      : scene(s), options(o), window(std::move(w)), renderer(o.render, kStartInSteps), started(startedAt) {
    const bool capture = options.frames > 0 || !options.screenshotPath.empty();
    fixedDt = options.fixedDeltaTime >= 0 ? options.fixedDeltaTime : (capture ? 1.0f / 60.0f : 0.0f);
    // Runs on a fixed step (captures, tests) draw every frame.
    skipStill = options.skipStillFrames && fixedDt <= 0;
    // Captures draw at the scale they were given, so their pictures repeat.
    if (fixedDt <= 0 && options.minRenderScale < options.render.renderScale)
      scaler = std::make_unique<RenderScaler>(options.render.renderScale, options.minRenderScale);
    // A screenshot without a frame count shows the first second.
    frames = options.frames > 0 ? options.frames : (options.screenshotPath.empty() ? 0 : 60);
    // The window follows the game's fullscreen request; its place is reported once it settles.
    Application::RequestFullscreen(window->fullscreen());
    window->onFullscreenChange = [](bool on) {
      Application::RequestFullscreen(on);
      Application::onFullscreenChange.Invoke(on);
    };
    reported = seen = window->geometry();
    seenAt = glfwGetTime();
    FrameTrace::SetTiming(true);
  }

  void ReportGeometry(bool force) {
    const WindowGeometry g = window->geometry();
    if (!(g == seen)) {
      seen = g;
      seenAt = glfwGetTime();
    }
    if ((force || glfwGetTime() - seenAt >= 0.5) && !(seen == reported)) {
      reported = seen;
      Application::onWindowGeometry.Invoke(reported);
    }
  }

  // The start left before the first frame (the browser's): the renderer's programs sent
  // to the driver (which builds them meanwhile), the caller's steps, then the rest of the
  // renderer; as many as fit in kStartSlice of this display frame (at least one). False
  // once all is done.
  bool Starting() {
    if (startDone) return false;
    const Clock::time_point sliceEnd = Clock::now() + kStartSlice;
    do {
      if (!programsSent) {
        programsSent = true;
        renderer.BuildStep();
      } else if (nextStep < options.startSteps.size()) {
        options.startSteps[nextStep++]();
      } else if (renderer.BuildStep()) {
        startDone = true;
        return false;
      }
    } while (Clock::now() < sliceEnd && !StopSignal());
    return true;
  }

  // Runs one frame; false once the run is over (`code` holds the exit code).
  bool Frame() {
    if (window->shouldClose() || StopSignal()) return false;  // a stop signal closes it too
    if (Starting()) return true;
    const Clock::time_point begun = Clock::now();
    bool drawn = false, lastFrame = false, paused = false;
    int ticks = 0;
    {
      FrameTrace::Scope wholeFrame(FrameTrace::kFrame);
      {
        FrameTrace::Scope timed(FrameTrace::kInput);
        window->PollEvents();
      }
      if (Application::fullscreenRequested() != window->fullscreen())
        window->SetFullscreen(Application::fullscreenRequested());
      ReportGeometry(false);
      paused = Application::isPaused();
      if (!paused) {
        if (options.beforeFrame) options.beforeFrame(renderer);
        {
          FrameTrace::Scope timed(FrameTrace::kTick);
          ticks = scene.Advance(NextDelta());
        }
        ++ran;
        lastFrame = frames > 0 && ran >= frames;
        drawn = Draw(lastFrame);
      }
    }
    if (paused) {
      FrameTrace::DropFrame();
      return Paused();
    }
    FrameTrace::EndFrame(static_cast<uint64_t>(ran), ran > 1);
    if (code) return false;
    Count(begun, drawn);
    if (drawn && scaler) renderer.settings().renderScale = scaler->Add(Seconds(Clock::now() - begun), pacer.period());
    // A frame before its tick was due looks like the last one; that is no still screen.
    if (!lastFrame) Wait(drawn || ticks == 0);
    return !lastFrame && !(options.stopWhen && options.stopWhen());
  }

  // Minimised: nothing runs until an event comes.
  bool Paused() {
    window->WaitEvents(0.25);
    resumed = true;
    frameStart = Clock::now();
    pacer.Reset();
    return true;
  }

  // The real time since the last frame (a fixed step for captures), clamped.
  float NextDelta() {
    double now = glfwGetTime();
    float dt = fixedDt > 0 ? fixedDt : static_cast<float>(now - last);
    last = now;
    if (resumed && fixedDt <= 0) dt = 1.0f / 60.0f;
    resumed = false;
    return std::clamp(dt, 0.0f, options.maxDeltaTime);
  }

  // Draws and shows the frame unless it would look like the one on screen; false when it
  // was left as it is.
  bool Draw(bool lastFrame) {
    const ViewRect v = window->view();
    const int fbW = window->framebufferWidth(), fbH = window->framebufferHeight();
    const uint64_t signature = renderer.Prepare(scene, v.width, v.height);
    const bool refresh = window->TakeRefreshRequest();
    if (skipStill && !refresh && !lastFrame && signature == shownSignature && fbW == shownFbW && fbH == shownFbH &&
        v.x == shownView.x && v.y == shownView.y)
      return false;
    renderer.DrawPreparedToWindow(fbW, fbH, v.x, v.y, v.width, v.height);
    if (lastFrame && !options.screenshotPath.empty() && !renderer.SaveScreenshot(options.screenshotPath)) {
      code = 1;
      return false;
    }
    {
      FrameTrace::Scope timed(FrameTrace::kPresent);
      window->SwapBuffers();
    }
#if defined(__EMSCRIPTEN__)
    // The page keeps its poster up until the game has shown something.
    if (!anyShown) EM_ASM({ if (Module["onFirstFrame"]) Module["onFirstFrame"](); });
#endif
    anyShown = true;
    shownSignature = signature;
    shownFbW = fbW;
    shownFbH = fbH;
    shownView = v;
    return true;
  }

  void Count(Clock::time_point begun, bool drawn) {
    RunStats* st = options.stats;
    if (!st) return;
    const Clock::time_point end = Clock::now();
    if (drawn) {
      if (st->frameSeconds.empty()) st->startupSeconds = Seconds(end - started);
      // A frame after a still stretch is timed alone; the others from the last one shown.
      st->frameSeconds.push_back(Seconds(end - (lastDrawn ? frameStart : begun)));
      // The cap this frame was held to: the wait after the last frame drawn.
      st->frameTargets.push_back(lastDrawn ? pacer.period() : 0.0);
      st->drawCalls += renderer.stats().drawCalls;
    }
    st->Count(Application::screen(), Seconds(end - frameStart), drawn);
    frameStart = end;
    lastDrawn = drawn;
  }

  // Between frames: held to the frame cap, or on a still screen waiting for input.
  void Wait(bool paced) {
#if !defined(__EMSCRIPTEN__)  // the page paces its own display loop
    if (!paced) {
      pacer.Reset();
      window->WaitEvents(options.stillCheckSeconds);
      return;
    }
    int fps = options.maxFps < 0 ? (window->refreshRate() > 0 ? window->refreshRate() : 60) : options.maxFps;
    if (Application::screenMaxFps() > 0) fps = fps > 0 ? std::min(fps, Application::screenMaxFps()) : Application::screenMaxFps();
    pacer.SetPeriod(fixedDt > 0 || fps <= 0 ? 0.0 : 1.0 / fps);

    const double wait = pacer.Next(glfwGetTime());
    if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
#else
    (void)paced;
#endif
  }

  // After the last frame: leaves the application unpaused and reports the exit code.
  int Finish() {
    FrameTrace::SetTiming(false);
    ReportGeometry(true);
    if (Application::isPaused()) Application::SetPaused(false);
    return options.onEnd ? options.onEnd(code) : code;
  }

#if defined(__EMSCRIPTEN__)
  static constexpr bool kStartInSteps = true;
#else
  static constexpr bool kStartInSteps = false;
#endif
  // A quarter of a 60 Hz frame: the page's own work and the browser's fit beside it.
  static constexpr std::chrono::milliseconds kStartSlice{4};

  Scene& scene;
  const RunOptions options;
  std::unique_ptr<Window> window;
  Renderer renderer;
  size_t nextStep = 0;
  bool programsSent = false;
  bool startDone = !kStartInSteps;
  float fixedDt = 0;
  int frames = 0;
  double last = glfwGetTime();
  bool resumed = true;  // the first frame and the first after a pause take a nominal step
  int ran = 0;
  int code = 0;
  bool skipStill = false;
  FramePacer pacer;
  std::unique_ptr<RenderScaler> scaler;  // only when the scale follows the frame times
  uint64_t shownSignature = 0;
  bool anyShown = false;
  int shownFbW = 0, shownFbH = 0;
  ViewRect shownView;
  bool lastDrawn = false;
  WindowGeometry reported, seen;
  double seenAt = 0;
  Clock::time_point started, frameStart = Clock::now();
};

}  // namespace

int RunWindowed(Scene& scene, const RunOptions& options) {
#if !defined(__EMSCRIPTEN__)
  for (const auto& step : options.startSteps) step();
#endif
  const Clock::time_point started = Clock::now();
  std::unique_ptr<Window> window = Window::Open(options.window);
  if (!window) {
#if defined(__EMSCRIPTEN__)
    for (const auto& step : options.startSteps) step();
#endif
    const float fixedDt = options.fixedDeltaTime > 0 ? options.fixedDeltaTime : 1.0f / 60.0f;
    const int frames = options.frames > 0 ? options.frames : (options.screenshotPath.empty() ? 0 : 60);
    if (frames > 0) scene.RunFrames(frames, fixedDt);
    int code = 0;
    if (!options.screenshotPath.empty()) {
      Log::Error("screenshot: no display, \"" + options.screenshotPath + "\" not written");
      code = 1;
    }
    return options.onEnd ? options.onEnd(code) : code;
  }
  auto run = std::make_unique<WindowedRun>(scene, options, std::move(window), started);
  run->window->onMinimize = [](bool minimized) { Application::SetPaused(minimized); };
  run->window->onFocus = [pause = options.pauseOnFocusLoss](bool focused) {
    if (pause) Application::SetPaused(!focused);
  };
#if defined(__EMSCRIPTEN__)
  // The browser owns the loop: it calls back once per display frame. This call does not
  // return and the callers' stack frames are dropped, so the run lives on the heap until
  // its last frame and ends in onEnd.
  emscripten_set_main_loop_arg(
      [](void* arg) {
        auto* r = static_cast<WindowedRun*>(arg);
        if (r->Frame()) return;
        emscripten_cancel_main_loop();
        r->Finish();
        delete r;
      },
      run.release(), 0, 1);
  return 0;  // not reached
#else
  while (run->Frame()) {
  }
  return run->Finish();
#endif
}

}  // namespace engine::render
