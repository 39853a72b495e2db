// Cached singleton lookups and filtered debug lines against their plain peers: a static
// pointer read and a bare flag test. Each shell run reports its time over its peer's as
// the "ratio" counter.
#include <benchmark/benchmark.h>

#include "core/singleton.h"
#include "engine/core/engine.h"
#include "shell/object_manager.h"
#include "shell/vortan_debug_manager.h"

#include <chrono>

namespace {

// Seconds per iteration of `body` over n iterations, timed outside the benchmark loop so
// the peer's figure comes from the same run.
template <class F>
double PerIteration(int64_t n, F body) {
  auto t0 = std::chrono::steady_clock::now();
  for (int64_t i = 0; i < n; ++i) body();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / double(n);
}

struct Gadget : KelvoStandardUtils::Scripts::Core::Singleton<Gadget> {};

struct Fixture {
  Fixture() {
    engine::Log::ClearSinks();
    engine::ResetEngineStatics();
    scene = std::make_unique<engine::Scene>();
    auto& go = scene->CreateGameObject("Managers");
    debug = &go.AddComponent<VortanDebugManager>();
    objects = &go.AddComponent<ObjectManager>();
    gadget = &go.AddComponent<Gadget>();
    (void)VortanDebugManager::Instance();
    (void)ObjectManager::Instance();
    (void)Gadget::Instance();
  }
  std::unique_ptr<engine::Scene> scene;
  VortanDebugManager* debug;
  ObjectManager* objects;
  Gadget* gadget;
};

Fixture& F() {
  static Fixture f;
  return f;
}

ObjectManager* volatile gPlainPointer = nullptr;
bool volatile gPlainFlag = false;

void BM_PlainPointer(benchmark::State& state) {
  gPlainPointer = F().objects;
  for (auto _ : state) {
    ObjectManager* p = gPlainPointer;
    benchmark::DoNotOptimize(p);
  }
}
BENCHMARK(BM_PlainPointer);

void PlainRead() {
  ObjectManager* p = gPlainPointer;
  benchmark::DoNotOptimize(p);
}

// ratio: our lookup's time over the plain pointer read's.
void BM_ShellManagerInstance(benchmark::State& state) {
  gPlainPointer = F().objects;
  for (auto _ : state) benchmark::DoNotOptimize(ObjectManager::Instance().get());
  const int64_t n = state.iterations();
  const double ours = PerIteration(n, [] { benchmark::DoNotOptimize(ObjectManager::Instance().get()); });
  state.counters["ratio"] = ours / PerIteration(n, PlainRead);
}
BENCHMARK(BM_ShellManagerInstance);

void BM_GameplaySingletonInstance(benchmark::State& state) {
  gPlainPointer = F().objects;
  for (auto _ : state) benchmark::DoNotOptimize(Gadget::Instance().get());
  const int64_t n = state.iterations();
  const double ours = PerIteration(n, [] { benchmark::DoNotOptimize(Gadget::Instance().get()); });
  state.counters["ratio"] = ours / PerIteration(n, PlainRead);
}
BENCHMARK(BM_GameplaySingletonInstance);

void BM_PlainFlagTest(benchmark::State& state) {
  for (auto _ : state) {
    bool on = gPlainFlag;
    benchmark::DoNotOptimize(on);
  }
}
BENCHMARK(BM_PlainFlagTest);

void BM_FilteredDebugLine(benchmark::State& state) {
  const std::string message = "PauseState fixed executed";
  F().debug->StateDebug = false;
  for (auto _ : state) F().debug->PrintDebug(message, DebugType::State);
  const int64_t n = state.iterations();
  const double ours = PerIteration(n, [&] { F().debug->PrintDebug(message, DebugType::State); });
  state.counters["ratio"] = ours / PerIteration(n, [] {
    bool on = gPlainFlag;
    benchmark::DoNotOptimize(on);
  });
}
BENCHMARK(BM_FilteredDebugLine);

}  // namespace

BENCHMARK_MAIN();
