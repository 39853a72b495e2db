// The real game: the scene BuildGameScene makes (shell, panels, sounds, gameplay services, the
// level with its camera rig, depth texture and shadows) with one level written for the run, a
// snaking track long enough to lay 100 or 1,000 dominoes, with "+20" gates keeping the stack
// small. A scripted finger plays it through, drawn by the real renderer at 720x1280 in a
// window (needs a display: xvfb-run -a): play, hold to the finish, release, tap, and watch the
// completed panel for 4 s. Every frame is timed whole, as the game's loop runs it (the scene's
// step, the render, the present, and a wait for the driver, which works asynchronously), and
// counted in the phase it belongs to: run, finish (the turn to the tap), topple (the tap to the
// level's completion) and panels (the completed card). The benchmark fails unless the level
// completes.
//
// Counters: fps of each phase and over the whole level; fps of the first and the last fifth of
// the run (the line grows in between: they should match); the mean of the slowest 1% of
// frames and the slowest frame after the first second; draw calls a frame; and the ceilings
// measured in the same window just before (bench/ceiling.h): clear_fps, fill_fps, and
// fill_ratio = fps / fill_fps.
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "ceiling.h"
#include "engine/runtime/engine.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"
#include "framework/startup.h"
#include "game/game_scene.h"
#include "gameplay/domino.h"
#include "gameplay/finish_brain.h"
#include "gameplay/player_stack_controller.h"
#include "shell/game_states.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kW = 720, kH = 1280;
constexpr float kFrame = 1.0f / 60.0f;

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// A level whose finish lies where the runner will have laid about `laid` dominoes (one every
// 5 units): legs of 150 units swinging 40 units left and right, folded back and forth across
// 6,000 units so that every point stays within the level format's bounds.
std::string LevelJson(int laid) {
  const float finishAt = 5.2f * static_cast<float>(laid);
  std::ostringstream out;
  out << "{\"name\": \"Bench " << laid << "\", \"startDominoes\": 25, \"path\": {\"points\": [[0, 0, 0]";
  float length = 0, x = 0, z = 0, lane = 0, dir = 1;
  for (int i = 1; length < finishAt + 80; ++i) {
    float nx = lane + ((i % 2) ? 40.0f : 0.0f), nz = z + dir * 150;
    if (nz > 6000 || nz < 0) {  // a wide turn into the next lane
      lane += 300;
      dir = -dir;
      nx = lane;
      nz = z + dir * 150;
    }
    length += std::hypot(nx - x, nz - z);
    x = nx;
    z = nz;
    out << ", [" << x << ", 0, " << z << "]";
  }
  out << "], \"width\": 10}, \"gates\": [";
  for (float at = 60; at < finishAt - 20; at += 100) out << (at > 60 ? ", " : "") << "{\"at\": " << at << ", \"op\": \"Add\", \"count\": 20}";
  out << "], \"finishAt\": " << finishAt << "}\n";
  return out.str();
}

bool InState(State* state, const ShellScene& shell) {
  return state && shell.gameManager && shell.gameManager->stateMachine().currentState() == state;
}

// One game, built in a directory of its own, with the scripted finger's moves.
class Game {
 public:
  explicit Game(int laid) {
    dir_ = std::filesystem::temp_directory_path() / ("topple-bench-" + std::to_string(::getpid()) + "-" + std::to_string(laid));
    std::filesystem::create_directories(dir_);
    std::ofstream(dir_ / "level.json") << LevelJson(laid);
    engine::ResetEngineStatics();
    engine::Log::ClearSinks();
    engine::Screen::SetSize(kW, kH);
    scene_ = std::make_unique<engine::Scene>();
    KelvoStandardUtils::NeloFramework::BeforeFirstSceneLoad();
    shell_ = topple::BuildGameScene(*scene_, {dir_.string(), TOPPLE_SOURCE_DIR "/assets"});
    auto level = shell_.levelManager ? shell_.levelManager->currentLevel : nullptr;
    loaded_ = level && level->levelPrefab.name() == "Bench " + std::to_string(laid);
  }
  // The level written for the run is the one being played (the loader did not refuse it).
  bool loaded() const { return loaded_; }
  ~Game() {
    scene_.reset();
    engine::ResetEngineStatics();
    engine::Log::ResetSinks();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  engine::Scene& scene() { return *scene_; }
  void Start() {
    scene_->Step(kFrame);  // main menu
    shell_.Tap(shell_buttons::kPlay);
    engine::Input::Push({engine::PointerEvent::Action::Down, HoldPoint()});
  }
  bool AtFinish() const { return FinishBrain::Instance() && FinishBrain::Instance()->isFinishTrigged; }
  bool WaitingForTap() const { return FinishBrain::Instance() && FinishBrain::Instance()->waitingForTap(); }
  void Release() { engine::Input::Push({engine::PointerEvent::Action::Up, HoldPoint()}); }
  void Tap() { shell_.TapAt(HoldPoint()); }
  bool Completed() const { return InState(LevelSuccessState::Instance, shell_); }
  bool Failed() const { return InState(LevelFailedState::Instance, shell_); }
  int Laid() const {
    auto stack = PlayerStackController::Instance;
    return stack ? static_cast<int>(stack->falseDominos.size()) : 0;
  }

 private:
  static engine::Vec2 HoldPoint() { return {engine::Screen::width() * 0.5f, engine::Screen::height() * 0.35f}; }
  std::filesystem::path dir_;
  bool loaded_ = false;
  std::unique_ptr<engine::Scene> scene_;
  ShellScene shell_;
};

// Frames to the line's end: the wave runs at about 4 dominoes per second of game time.
int Budget(int laid) { return 60 * (laid / 2 + 120); }

struct Phase {
  const char* name;
  std::vector<double> frames;  // seconds
};

double Fps(const std::vector<double>& frames, size_t from = 0, size_t to = SIZE_MAX) {
  to = std::min(to, frames.size());
  double total = 0;
  for (size_t i = from; i < to; ++i) total += frames[i];
  return total > 0 ? static_cast<double>(to - from) / total : 0;
}

// Plays one phase: whole frames until `done` holds. Returns an error, or "" when it held.
template <class Frame>
std::string PlayPhase(Game& g, Phase& phase, const std::function<bool()>& done, int maxFrames, Frame&& frame) {
  for (int i = 0; i < maxFrames; ++i) {
    if (g.Failed()) return std::string("the scripted finger failed the level in the ") + phase.name + " phase";
    if (done()) return "";
    const auto t0 = Clock::now();
    frame();
    phase.frames.push_back(Seconds(t0, Clock::now()));
  }
  if (g.Failed()) return std::string("the scripted finger failed the level in the ") + phase.name + " phase";
  return done() ? "" : std::string("the ") + phase.name + " phase did not end within " + std::to_string(maxFrames) + " frames";
}

void BM_GameRendered(benchmark::State& state) {
  const int laid = static_cast<int>(state.range(0));
  engine::render::WindowOptions wo;
  wo.width = kW;
  wo.height = kH;
  wo.visible = false;
  wo.vsync = false;
  auto window = engine::render::Window::Open(wo);
  if (!window) {
    state.SkipWithError("no display (run under xvfb-run -a)");
    return;
  }
  const int fbW = window->framebufferWidth(), fbH = window->framebufferHeight();
  const bench_gl::Ceilings ceilings = bench_gl::MeasureCeilings(fbW, fbH, [&] { window->SwapBuffers(); });
  Phase phases[] = {{"run", {}}, {"finish", {}}, {"topple", {}}, {"panels", {}}};
  long long drawCalls = 0;
  int laidNow = 0;
  std::string error;
  for (auto _ : state) {
    engine::render::Renderer renderer;
    Game g(laid);
    if (!g.loaded()) {
      error = "the benchmark's level did not load";
      break;
    }
    auto frame = [&] {
      g.scene().Step(kFrame);
      renderer.RenderToWindow(g.scene(), fbW, fbH, 0, 0, kW, kH);
      window->SwapBuffers();
      glFinish();
      drawCalls += renderer.stats().drawCalls;
    };
    g.Start();
    error = PlayPhase(g, phases[0], [&] { return g.AtFinish(); }, Budget(laid), frame);
    if (!error.empty()) break;
    g.Release();
    error = PlayPhase(g, phases[1], [&] { return g.WaitingForTap(); }, 600, frame);
    if (!error.empty()) break;
    g.Tap();
    error = PlayPhase(g, phases[2], [&] { return g.Completed(); }, Budget(laid), frame);
    if (!error.empty()) break;
    error = PlayPhase(g, phases[3], [&, n = 0]() mutable { return ++n > 240; }, 241, frame);
    if (error.empty() && !g.Completed()) error = "the level left its completed state";
    laidNow = g.Laid();
    if (!error.empty()) break;
  }
  if (!error.empty()) {
    std::fprintf(stderr, "BM_GameRendered/%d FAILED: %s\n", laid, error.c_str());
    state.SkipWithError(error.c_str());
    return;
  }
  std::vector<double> all;
  for (Phase& p : phases) {
    state.counters[std::string("fps_") + p.name] = Fps(p.frames);
    all.insert(all.end(), p.frames.begin(), p.frames.end());
  }
  const std::vector<double>& run = phases[0].frames;
  state.counters["fps_run_first_fifth"] = Fps(run, 0, run.size() / 5);
  state.counters["fps_run_last_fifth"] = Fps(run, run.size() - run.size() / 5);
  state.counters["fps"] = Fps(all);
  state.counters["laid"] = laidNow;
  state.counters["frames"] = static_cast<double>(all.size());
  state.counters["draw_calls"] = all.empty() ? 0 : static_cast<double>(drawCalls) / static_cast<double>(all.size());
  std::vector<double> sorted(all.begin() + std::min<size_t>(60, all.size()), all.end());
  std::sort(sorted.begin(), sorted.end(), std::greater<>());
  const size_t k = std::max<size_t>(1, sorted.size() / 100);
  double worst = 0;
  for (size_t i = 0; i < k && i < sorted.size(); ++i) worst += sorted[i];
  state.counters["worst_1pct_ms"] = 1000 * worst / static_cast<double>(k);
  state.counters["worst_ms"] = sorted.empty() ? 0 : 1000 * sorted.front();
  state.counters["clear_fps"] = ceilings.clearFps;
  state.counters["fill_fps"] = ceilings.fillFps;
  state.counters["fill_ratio"] = ceilings.fillFps > 0 ? Fps(all) / ceilings.fillFps : 0;
  window.reset();
}
BENCHMARK(BM_GameRendered)->Arg(100)->Arg(1000)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
