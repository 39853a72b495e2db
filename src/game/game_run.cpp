#include "game/game_run.h"

#include <memory>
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
}

// Where the bot holds its finger: low in the middle of the screen, clear of the buttons.
engine::Vec2 HoldPoint() {
  return {engine::Screen::width() * 0.5f, engine::Screen::height() * 0.35f};
}

}  // namespace

int RunGameWindowed(const Options& options, const GamePaths& paths) {
  engine::render::RunOptions run;
  if (options.frames) run.frames = static_cast<int>(std::min<uint64_t>(*options.frames, 100000000));
  run.screenshotPath = options.screenshotFile;
  if (engine::render::DisplayAvailable()) engine::AudioDevice::Open();
  engine::render::Application::onPause = [](bool paused) {
    paused ? engine::AudioDevice::Pause() : engine::AudioDevice::Resume();
  };
  // On the heap: in the browser this frame is gone once the page's display loop takes over
  // (RunWindowed does not return there), and the scene must live on.
  auto scene = std::make_unique<engine::Scene>();
  KelvoStandardUtils::NeloFramework::BeforeFirstSceneLoad();  // the framework boots first
  BuildGameScene(*scene, {paths.levelsDir, paths.assetsDir});
  const int code = engine::render::RunWindowed(*scene, run);
  engine::render::Application::onPause = nullptr;
  return code;
}

HeadlessReport RunGameHeadless(const Options& options, const GamePaths& paths) {
  HeadlessReport report;
  engine::Scene scene;
  KelvoStandardUtils::NeloFramework::BeforeFirstSceneLoad();
  ShellScene shell = BuildGameScene(scene, {paths.levelsDir, paths.assetsDir});
  scene.Step(kFrame);  // the game manager starts: main menu

  if (!options.inputFile.empty()) {
    const int frames = static_cast<int>(options.frames.value_or(3600));
    scene.RunFrames(frames - 1, kFrame);
    Fill(report, shell);
    return report;
  }

  const int budget = static_cast<int>(options.frames.value_or(60 * 180));
  auto runUntil = [&](const std::function<bool()>& done, float seconds) {
    const int left = budget - static_cast<int>(engine::Time::frameCount());
    return left > 0 && scene.RunUntil(done, std::min(left, static_cast<int>(seconds * 60)), kFrame);
  };
  auto ended = [&] { return InState(LevelFailedState::Instance, shell) || InState(LevelSuccessState::Instance, shell); };

  shell.Tap(shell_buttons::kPlay);
  engine::Log::Info("bot: play, holding");
  engine::Input::Push({engine::PointerEvent::Action::Down, HoldPoint()});
  runUntil([&] { return ended() || (FinishBrain::Instance() && FinishBrain::Instance()->isFinishTrigged); }, 120);
  engine::Input::Push({engine::PointerEvent::Action::Up, HoldPoint()});
  if (!ended() && runUntil([&] { return FinishBrain::Instance() && FinishBrain::Instance()->waitingForTap(); }, 5)) {
    engine::Log::Info("bot: at the finish, tapping");
    shell.TapAt(HoldPoint());
    runUntil(ended, 60);
    // The level completes while the wave is still running; watch the rest of the line fall.
    runUntil([] { return false; }, 8);
  }
  Fill(report, shell);
  return report;
}

std::string Summary(const HeadlessReport& r) {
  std::ostringstream out;
  out << "level: " << r.level << "\n"
      << "outcome: " << r.outcome << "\n"
      << "dominoes laid: " << r.laid << ", fallen: " << r.fallen << ", left on the stack: " << r.stackLeft << "\n"
      << "game time: " << engine::text::Float(static_cast<float>(r.gameSeconds)) << " s over " << r.frames
      << " frames\n";
  return out.str();
}

}  // namespace topple
