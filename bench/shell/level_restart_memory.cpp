// Resident memory across level restarts. The level manager restarts a level whose stack takes
// its pieces from the typed pool the way the domino stack does (pre-pooled under the stack,
// all taken, half laid on the level), so every restart leaves the previous level's pieces
// behind as destroyed components in the pool's lists. Goal: resident memory after 4,000
// restarts within 5% of what it was after 250 (counter "ratio", goal <= 1.05).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <unistd.h>

#include "core/pool_manager.h"
#include "engine/runtime/engine.h"
#include "platform/level_analytics.h"
#include "shell/vortan_level_manager.h"

namespace {

using KelvoStandardUtils::Scripts::Core::PoolManager;

struct Piece : engine::Component {};

const engine::Template& PieceTemplate() {
  static const engine::Template t("Piece", [](engine::GameObject& root) { root.AddComponent<Piece>(); });
  return t;
}

// Takes its pieces when the level is created, lays every other one on the level.
struct Stack : engine::Component {
  static constexpr int kPieces = 40;
  void OnEnable() override {
    auto pool = PoolManager::Instance();
    pool->PrePool<Piece>(PieceTemplate(), kPieces, &transform());
    for (int i = 0; i < kPieces; ++i) {
      engine::Ref<Piece> p = pool->Instantiate<Piece>(PieceTemplate());
      if (p && i % 2 == 0) p->transform().SetParent(transform().parent(), true);
    }
  }
};

class NoAnalytics : public platform::LevelAnalytics {
 public:
  void LevelStarted(int) override {}
  void LevelCompleted(int) override {}
  void LevelFailed(int) override {}
};

double ResidentKiB() {
  long pages = 0, resident = 0;
  FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
  std::fclose(f);
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1024.0;
}

void BM_LevelRestartResidentMemory(benchmark::State& state) {
  engine::Log::ClearSinks();
  engine::ResetEngineStatics();
  platform::LevelAnalytics::Install(std::make_shared<NoAnalytics>());
  double after250 = 0, after4000 = 0;
  for (auto _ : state) {
    auto scene = std::make_unique<engine::Scene>();
    scene->CreateGameObject("PoolManager").AddComponent<PoolManager>();
    auto& levels = scene->CreateGameObject("Levels").AddComponent<VortanLevelManager>();
    levels.AddLevel(engine::Template("Level", [](engine::GameObject& root) {
      root.scene().CreateGameObject("Stack", &root.transform()).AddComponent<Stack>();
    }));
    levels.AwakeVortanLevelManager();
    for (int restart = 1; restart <= 4000; ++restart) {
      levels.RestartLevel();
      scene->Step(1.0f / 60.0f);
      if (restart == 250) after250 = ResidentKiB();
    }
    after4000 = ResidentKiB();
    scene.reset();
    engine::ResetEngineStatics();
  }
  state.counters["rss_250_KiB"] = after250;
  state.counters["rss_4000_KiB"] = after4000;
  state.counters["ratio"] = after250 > 0 ? after4000 / after250 : 0;
}
BENCHMARK(BM_LevelRestartResidentMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
