// Per-frame cost of a scene holding 10,000 components of which only a few tick, beside a
// scene holding just those few. Components that override no tick hook must cost nothing per
// frame, so the ratio should stay near 1. Each iteration steps both scenes a batch of
// frames; the counters give ns per frame for each and the ratio crowded / lean.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "engine/runtime/engine.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kIdle = 10000;
constexpr int kBatch = 16;

class Idle : public engine::Component {
 public:
  void Awake() override { ++awoken; }
  int awoken = 0;
};

class Ticking : public engine::Component {
 public:
  void Update() override { ++updates; }
  void FixedUpdate() override { ++fixed; }
  void LateUpdate() override { ++late; }
  int updates = 0, fixed = 0, late = 0;
};

std::unique_ptr<engine::Scene> Build(int idle, int ticking) {
  auto scene = std::make_unique<engine::Scene>();
  scene->Load([&](engine::Scene& s) {
    for (int i = 0; i < idle; ++i) s.CreateGameObject("Idle").AddComponent<Idle>();
    for (int i = 0; i < ticking; ++i) s.CreateGameObject("Ticking").AddComponent<Ticking>();
  });
  scene->RunFrames(2);  // Start runs on the first frame; measure the steady state
  return scene;
}

double StepBatch(engine::Scene& scene) {
  const auto t0 = Clock::now();
  for (int i = 0; i < kBatch; ++i) scene.Step(1.0f / 60.0f);
  return std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
}

void BM_FrameWithIdleComponents(benchmark::State& state) {
  engine::ResetEngineStatics();
  engine::Log::ClearSinks();
  const int ticking = static_cast<int>(state.range(0));
  // Two scenes alive at once: the finders search the newest, which does not matter here.
  auto crowded = Build(kIdle, ticking);
  auto lean = Build(0, ticking);
  double crowdedNs = 0, leanNs = 0;
  for (auto _ : state) {
    crowdedNs += StepBatch(*crowded);
    leanNs += StepBatch(*lean);
  }
  const double frames = static_cast<double>(state.iterations()) * kBatch;
  state.counters["crowded_ns_per_frame"] = crowdedNs / frames;
  state.counters["lean_ns_per_frame"] = leanNs / frames;
  state.counters["ratio"] = crowdedNs / leanNs;
  lean.reset();
  crowded.reset();
  engine::Log::ResetSinks();
}
BENCHMARK(BM_FrameWithIdleComponents)->Arg(4)->Arg(16);

}  // namespace

BENCHMARK_MAIN();
