#include "game/game_run.h"

#include <cstdio>
#include <sstream>

#include "engine/audio/audio.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/text.h"
#include "engine/core/time.h"
#include "engine/render/app.h"
#include "framework/startup.h"
#include "game/game_scene.h"
#include "gameplay/domino.h"
#include "gameplay/finish_brain.h"
#include "gameplay/player_stack_controller.h"
#include "shell/game_states.h"

namespace topple {

namespace {

constexpr float kFrame = 1.0f / 60.0f;

bool InState(State* state, const ShellScene& shell) {
  return state && shell.gameManager && shell.gameManager->stateMachine().currentState() == state;
}

// FNV-1a over the scene: every object depth first with its name, active flag and world pose,
// then the game clock. Two runs that end in the same state print the same hash.
struct StateHasher {
  uint64_t h = 1469598103934665603ull;
  void Bytes(const void* p, size_t n) {
    for (size_t i = 0; i < n; ++i) h = (h ^ static_cast<const unsigned char*>(p)[i]) * 1099511628211ull;
  }
  template <class T>
  void Value(const T& v) { Bytes(&v, sizeof v); }
  void Object(const engine::GameObject& go) {
    Bytes(go.name().data(), go.name().size());
    Value(go.activeSelf());
    const engine::Transform& t = go.transform();
    const engine::Vec3 p = t.position();
    const engine::Quat q = t.rotation();
    for (float f : {p.x, p.y, p.z, q.x, q.y, q.z, q.w}) Value(f);
    for (int i = 0; i < t.childCount(); ++i) Object(t.GetChild(i)->gameObject());
  }
};

uint64_t StateHash(const engine::Scene& scene) {
  StateHasher hasher;
  for (const engine::GameObject* root : scene.roots()) hasher.Object(*root);
  hasher.Value(engine::Time::frameCount());
  hasher.Value(engine::Time::time());
  return hasher.h;
}

void Fill(HeadlessReport& r, const ShellScene& shell) {
  if (shell.levelManager && shell.levelManager->currentLevel)
    r.level = std::to_string(shell.levelManager->currentLevel->levelId) + " (" +
              shell.levelManager->currentLevel->levelPrefab.name() + ")";
  if (PlayerStackController* stack = PlayerStackController::Instance.get()) {
    r.laid = static_cast<int>(stack->falseDominos.size());
    r.stackLeft = static_cast<int>(stack->activeDominos.size());
    r.fallen = 0;
    for (auto& d : stack->falseDominos)
      if (d && d->isDropt()) ++r.fallen;
  }
  if (InState(LevelSuccessState::Instance, shell)) r.outcome = "completed";
  else if (InState(LevelFailedState::Instance, shell)) r.outcome = "failed";
  else r.outcome = "unfinished";
  r.gameSeconds = engine::Time::time();
  r.frames = engine::Time::frameCount();
  if (shell.scene) r.stateHash = StateHash(*shell.scene);
}

// Where the bot holds its finger: low in the middle of the screen, clear of the buttons.
engine::Vec2 HoldPoint() {
  return {engine::Screen::width() * 0.5f, engine::Screen::height() * 0.35f};
}

}  // namespace

int RunGameWindowed(const Options& options, const GamePaths& paths) {
  engine::render::RunOptions run;
  if (options.frames == 0u) return 0;  // nothing to run; 0 would mean "until closed" below
  if (options.frames) run.frames = static_cast<int>(*options.frames);  // at most kMaxFrames
  run.screenshotPath = options.screenshotFile;
  if (engine::render::DisplayAvailable()) engine::AudioDevice::Open();
  engine::render::Application::onPause = [](bool paused) {
    paused ? engine::AudioDevice::Pause() : engine::AudioDevice::Resume();
  };
  engine::Scene scene;
  KelvoStandardUtils::NeloFramework::BeforeFirstSceneLoad();  // the framework boots first
  BuildGameScene(scene, {paths.levelsDir, paths.assetsDir});
  const int code = engine::render::RunWindowed(scene, run);
  engine::render::Application::onPause = nullptr;
  return code;
}

HeadlessReport RunGameHeadless(const Options& options, const GamePaths& paths) {
  HeadlessReport report;
  engine::Scene scene;
  KelvoStandardUtils::NeloFramework::BeforeFirstSceneLoad();
  ShellScene shell = BuildGameScene(scene, {paths.levelsDir, paths.assetsDir});
  // --frames is a hard budget: a scripted run takes exactly that many, the bot at most.
  const uint64_t budget = options.frames.value_or(options.inputFile.empty() ? 60 * 180 : 3600);
  const uint64_t first = engine::Time::frameCount();
  auto framesLeft = [&] {
    const uint64_t ran = engine::Time::frameCount() - first;
    return static_cast<int>(std::min<uint64_t>(budget > ran ? budget - ran : 0, kMaxFrames));
  };
  if (framesLeft() > 0) scene.Step(kFrame);  // the game manager starts: main menu

  if (!options.inputFile.empty()) {
    scene.RunFrames(framesLeft(), kFrame);
    Fill(report, shell);
    report.frames = engine::Time::frameCount() - first;
    return report;
  }

  auto runUntil = [&](const std::function<bool()>& done, float seconds) {
    const int left = framesLeft();
    return left > 0 && scene.RunUntil(done, std::min(left, static_cast<int>(seconds * 60)), kFrame);
  };
  // A tap is a press frame and a release frame; one that does not fit is not started.
  auto tap = [&](const std::function<void()>& press) {
    if (framesLeft() >= 2) press();
    else scene.RunFrames(framesLeft(), kFrame);
  };
  auto ended = [&] { return InState(LevelFailedState::Instance, shell) || InState(LevelSuccessState::Instance, shell); };

  tap([&] { shell.Tap(shell_buttons::kPlay); });
  engine::Log::Info("bot: play, holding");
  engine::Input::Push({engine::PointerEvent::Action::Down, HoldPoint()});
  runUntil([&] { return ended() || (FinishBrain::Instance() && FinishBrain::Instance()->isFinishTrigged); }, 120);
  engine::Input::Push({engine::PointerEvent::Action::Up, HoldPoint()});
  if (!ended() && runUntil([&] { return FinishBrain::Instance() && FinishBrain::Instance()->waitingForTap(); }, 5)) {
    engine::Log::Info("bot: at the finish, tapping");
    tap([&] { shell.TapAt(HoldPoint()); });
    runUntil(ended, 60);
    // The level completes while the wave is still running; watch the rest of the line fall.
    runUntil([] { return false; }, 8);
  }
  Fill(report, shell);
  report.frames = engine::Time::frameCount() - first;
  return report;
}

std::string Summary(const HeadlessReport& r) {
  std::ostringstream out;
  out << "level: " << r.level << "\n"
      << "outcome: " << r.outcome << "\n"
      << "dominoes laid: " << r.laid << ", fallen: " << r.fallen << ", left on the stack: " << r.stackLeft << "\n"
      << "game time: " << engine::text::Float(static_cast<float>(r.gameSeconds)) << " s over " << r.frames
      << " frames\n";
  char hash[17];
  std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(r.stateHash));
  out << "state hash: " << hash << "\n";
  return out.str();
}

}  // namespace topple
