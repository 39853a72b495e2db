// The real game: the scene BuildGameScene makes (shell, panels, sounds, gameplay services, the
// level with its camera rig, depth texture and shadows) with one level written for the run, a
// snaking track long enough to lay 100, 1,000 or 3,000 dominoes, with "+20" gates keeping the
// stack small. A bot plays it as the headless game does: play, hold to the finish, tap, and
// watch until the whole line lies (the level completes on the way, at 0.1 s per domino).
//
// BM_GameHeadless: game seconds per wall second over the whole run (goal: at least 200).
// BM_GameRendered: the same run drawn by the real renderer at 720x1280 through the window
// (needs a display: xvfb-run -a). Frames are drawn in four windows of the run (the last
// seconds of the run-up, the turn at the finish, the topple, and after completion) and
// stepped headless in between; counters give the fps of each, the mean over all drawn frames,
// the mean of the slowest 1% and the draw calls per frame (goal: at least 60 fps at 1,000 laid,
// flat in the laid count).
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>
#include <epoxy/gl.h>

#include <algorithm>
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

#include "engine/runtime/engine.h"
#include "engine/physics/physics.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"
#include "framework/startup.h"
#include "game/game_scene.h"
#include "gameplay/domino.h"
#include "gameplay/finish_brain.h"
#include "gameplay/path_walker.h"
#include "gameplay/player_move_controller.h"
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

// One game, built in a directory of its own, with the bot's moves as steps to run to.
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
  // Steps frames until `done` holds (or `maxFrames` ran), calling `frame` after each step.
  bool RunUntil(const std::function<bool()>& done, int maxFrames, const std::function<void()>& frame = {}) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      scene_->Step(kFrame);
      if (frame) frame();
    }
    return done();
  }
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
  // The first laid domino is the wave's last.
  bool LineDown() const {
    auto stack = PlayerStackController::Instance;
    return stack && !stack->falseDominos.empty() && stack->falseDominos.front() && stack->falseDominos.front()->isDropt();
  }
  // Bodies Bullet moves this step (awake dynamic and kinematic ones).
  int Awake() {
    btDiscreteDynamicsWorld& w = scene_->System<engine::PhysicsWorld>().bullet();
    int n = 0;
    for (int i = 0; i < w.getNumCollisionObjects(); ++i) n += w.getCollisionObjectArray()[i]->isActive();
    return n;
  }
  int Laid() const {
    auto stack = PlayerStackController::Instance;
    return stack ? static_cast<int>(stack->falseDominos.size()) : 0;
  }
  float Travelled() const {
    auto mover = PlayerMoveController::Instance();
    return mover && mover->pathFollower ? mover->pathFollower->distanceTravelled : 0;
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

void BM_GameHeadless(benchmark::State& state) {
  const int laid = static_cast<int>(state.range(0));
  double game = 0, wall = 0, build = 0, runWall = 0, afterWall = 0, awake = 0;
  int laidNow = 0;
  bool ok = true;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    Game g(laid);
    const auto t1 = Clock::now();
    const double startTime = engine::Time::time();
    ok = ok && g.loaded();
    g.Start();
    ok = ok && g.RunUntil([&] { return g.AtFinish() || g.Failed(); }, Budget(laid));
    g.Release();
    const auto tRun = Clock::now();
    ok = ok && g.RunUntil([&] { return g.WaitingForTap(); }, 600);
    g.Tap();
    ok = ok && g.RunUntil([&] { return g.Completed(); }, Budget(laid));
    const auto t2 = Clock::now();
    runWall += Seconds(t1, tRun);
    // After completion, as the game runs on: the freeze keeps the moving part to the wave's
    // front.
    double awakeSum = 0;
    int awakeFrames = 0;
    ok = ok && g.RunUntil([&] { return g.LineDown(); }, Budget(laid), [&] {
      if (++awakeFrames % 30 == 0) awakeSum += g.Awake();
    });
    const auto t3 = Clock::now();
    awake = awakeFrames >= 30 ? awakeSum / (awakeFrames / 30) : 0;
    afterWall += Seconds(t2, t3);
    game += engine::Time::time() - startTime;
    wall += Seconds(t1, t3);
    build += Seconds(t0, t1);
    laidNow = g.Laid();
  }
  if (!ok) state.SkipWithError("the bot did not get through the level");
  const double n = static_cast<double>(state.iterations());
  state.counters["speed"] = game / wall;
  state.counters["game_s"] = game / n;
  state.counters["wall_s"] = wall / n;
  state.counters["build_s"] = build / n;
  state.counters["laid"] = laidNow;
  state.counters["run_wall_s"] = runWall / n;
  state.counters["after_completion_wall_s"] = afterWall / n;
  state.counters["awake_after_completion"] = awake;
}
BENCHMARK(BM_GameHeadless)->Arg(100)->Arg(1000)->Arg(3000)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

struct Phase {
  const char* name;
  std::vector<double> frames;
};

double Fps(const std::vector<double>& frames) {
  double total = 0;
  for (double f : frames) total += f;
  return total > 0 ? static_cast<double>(frames.size()) / total : 0;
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
  Phase phases[] = {{"run", {}}, {"finish", {}}, {"topple", {}}, {"completed", {}}};
  long long drawCalls = 0;
  bool ok = true;
  for (auto _ : state) {
    engine::render::Renderer renderer;
    Game g(laid);
    ok = ok && g.loaded();
    auto drawn = [&](Phase& p) {
      return [&] {
        const auto t0 = Clock::now();
        renderer.RenderToWindow(g.scene(), window->framebufferWidth(), window->framebufferHeight(), 0, 0, kW, kH);
        window->SwapBuffers();
        glFinish();  // the software renderer works asynchronously; count the whole frame
        p.frames.push_back(Seconds(t0, Clock::now()));
        drawCalls += renderer.stats().drawCalls;
      };
    };
    auto frames = [](int n) {
      return [n, i = 0]() mutable { return ++i > n; };
    };
    g.Start();
    const float runUp = 5.2f * static_cast<float>(laid) - 20.0f * 3;  // 3 s before the finish
    ok = ok && g.RunUntil([&] { return g.Travelled() >= runUp || g.Failed(); }, Budget(laid));
    ok = ok && g.RunUntil([&] { return g.AtFinish() || g.Failed(); }, 600, drawn(phases[0]));
    g.Release();
    ok = ok && g.RunUntil([&] { return g.WaitingForTap(); }, 600, drawn(phases[1]));
    g.Tap();
    g.RunUntil(frames(240), 240, drawn(phases[2]));
    ok = ok && g.RunUntil([&] { return g.Completed(); }, Budget(laid));
    g.RunUntil(frames(240), 240, drawn(phases[3]));
  }
  if (!ok) state.SkipWithError("the bot did not get through the level");
  std::vector<double> all;
  for (Phase& p : phases) {
    state.counters[std::string("fps_") + p.name] = Fps(p.frames);
    all.insert(all.end(), p.frames.begin(), p.frames.end());
  }
  state.counters["fps"] = Fps(all);
  std::sort(all.begin(), all.end(), std::greater<>());
  const size_t k = std::max<size_t>(1, all.size() / 100);
  double worst = 0;
  for (size_t i = 0; i < k && i < all.size(); ++i) worst += all[i];
  state.counters["worst_1pct_ms"] = 1000 * worst / static_cast<double>(k);
  state.counters["draw_calls"] = all.empty() ? 0 : static_cast<double>(drawCalls) / static_cast<double>(all.size());
  window.reset();
}
BENCHMARK(BM_GameRendered)->Arg(100)->Arg(1000)->Arg(3000)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
