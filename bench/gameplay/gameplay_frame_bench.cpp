// The per-tick work of every gameplay component in a level whose finish has started, with
// 100, 1,000 and 3,000 laid dominoes listening (each tests its tilt every tick), beside a
// bare loop over the same dominoes doing the same angle test. No physics step, no
// rendering: the gameplay tick event and the path walker's frame step only. Counters give
// microseconds per frame for both and the ratio gameplay / bare.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "engine/runtime/engine.h"
#include "engine/path/path_creator.h"
#include "gameplay/domino.h"
#include "gameplay/domino_body.h"
#include "gameplay/finish_brain.h"
#include "gameplay/path_walker.h"
#include "gameplay/templates/gameplay_templates.h"
#include "shell/game_states.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace gameplay::templates;
constexpr int kBatch = 32;

struct Level {
  std::unique_ptr<StateMachine> states;  // fills GamePlayState::Instance
  std::unique_ptr<engine::Scene> scene;
  std::vector<engine::Transform*> dominoes;
  PathWalker* walker = nullptr;
};

std::unique_ptr<Level> Build(int laid) {
  auto level = std::make_unique<Level>();
  level->states = std::make_unique<StateMachine>();
  level->scene = std::make_unique<engine::Scene>();
  engine::Scene& s = *level->scene;
  const engine::Template domino = DominoTemplate();
  AddGameplayServices(s, domino);
  const float length = 5.0f * static_cast<float>(laid) + 40;
  LevelDesc desc;
  desc.path = {{0, 0, 0}, {0, 0, length}};
  desc.startDominoes = 10;
  ObstacleAt swing, slide, block;
  swing.at = 20;
  slide.at = 30;
  slide.kind = ObstacleAt::Slide;
  slide.slide.isRail = true;
  block.at = 40;
  block.kind = ObstacleAt::Block;
  block.block.rotationY = true;
  block.block.rotationSpeed = 90;
  desc.obstacles = {swing, slide, block};
  GateRowDesc gate;
  gate.at = 50;
  gate.panels = {{DoorsType::Add, 5, 0, 5}};
  gate.swingX = 3;
  desc.gates = {gate};
  engine::GameObject* root = s.Instantiate(LevelTemplate(desc, domino));
  engine::Transform* line = root->transform().Find("Line");
  for (int i = 0; i < laid; ++i) {
    engine::GameObject* d = s.Instantiate(domino, line, false);
    d->transform().SetPosition({0, 0, 5.0f * static_cast<float>(i)});
    d->transform().SetEulerAngles({0, 0, 0});
    d->transform().SetLocalScale(gameplay::kDominoLaidScale);
    level->dominoes.push_back(&d->transform());
  }
  s.RunFrames(2);
  Raise(GamePlayState::Instance->Gameplay_OnEntered);
  // The finish has started: every switched-on domino listens and tests its tilt each tick.
  FinishBrain::Instance()->onDominoAddForce.Invoke();
  level->walker = s.FindObjectOfType<PathWalker>();
  level->walker->speed = 20;
  return level;
}

double GameplayBatch(Level& level) {
  GamePlayState& gameplay = *GamePlayState::Instance;
  const auto t0 = Clock::now();
  for (int i = 0; i < kBatch; ++i) {
    level.walker->Update();
    Raise(gameplay.Gameplay_OnExecuted);
  }
  return std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
}

double BareBatch(const std::vector<engine::Transform*>& dominoes, int& dropped) {
  const auto t0 = Clock::now();
  for (int i = 0; i < kBatch; ++i)
    for (engine::Transform* t : dominoes) {
      const float x = engine::WrapAngle(t->eulerAngles().x);
      dropped += x > 10.0f && x < 350.0f;
    }
  return std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
}

void BM_GameplayFrame(benchmark::State& state) {
  engine::ResetEngineStatics();
  engine::Log::ClearSinks();
  auto level = Build(static_cast<int>(state.range(0)));
  double gameplayNs = 0, bareNs = 0;
  int dropped = 0;
  for (auto _ : state) {
    gameplayNs += GameplayBatch(*level);
    bareNs += BareBatch(level->dominoes, dropped);
  }
  benchmark::DoNotOptimize(dropped);
  const double frames = static_cast<double>(state.iterations()) * kBatch;
  state.counters["gameplay_us_per_frame"] = gameplayNs / frames / 1000;
  state.counters["bare_us_per_frame"] = bareNs / frames / 1000;
  state.counters["ratio"] = gameplayNs / bareNs;
  level->scene.reset();
  level.reset();
  engine::ResetEngineStatics();
  engine::Log::ResetSinks();
}
BENCHMARK(BM_GameplayFrame)->Arg(100)->Arg(1000)->Arg(3000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
