// Destroying 1,000 and 16,000 objects in one frame, beside creating them. Destruction should
// cost about what creation costs per object (linear in the count, not quadratic), so the ratio
// destroy / create should stay flat from 1,000 to 16,000. Two layouts: every object a root
// (destroyed in creation order, the worst case for a list kept in order) and every object a
// child of one parent (a level's content, destroyed with its parent). Counters, ns per object:
// create_ns, destroy_ns, and ratio = destroy / create.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "engine/runtime/engine.h"

namespace {

using Clock = std::chrono::steady_clock;

class Piece : public engine::Component {
 public:
  void Update() override { ++updates; }
  void OnDestroy() override { ++destroyed; }
  int updates = 0;
  static inline long destroyed = 0;
};

double Ns(Clock::time_point t0) { return std::chrono::duration<double, std::nano>(Clock::now() - t0).count(); }

void Run(benchmark::State& state, bool asChildren) {
  engine::ResetEngineStatics();
  engine::Log::ClearSinks();
  const int n = static_cast<int>(state.range(0));
  engine::Scene scene;
  scene.CreateGameObject("Before");  // objects that stay, around the ones that go
  double createNs = 0, destroyNs = 0;
  std::vector<engine::GameObject*> made;
  made.reserve(static_cast<size_t>(n));
  for (auto _ : state) {
    made.clear();
    auto t0 = Clock::now();
    engine::GameObject* parent = asChildren ? &scene.CreateGameObject("Level") : nullptr;
    for (int i = 0; i < n; ++i) {
      engine::GameObject& go = scene.CreateGameObject("Piece", parent ? &parent->transform() : nullptr);
      go.AddComponent<Piece>();
      made.push_back(&go);
    }
    createNs += Ns(t0);
    t0 = Clock::now();
    if (parent) {
      scene.Destroy(parent);
    } else {
      for (engine::GameObject* go : made) scene.Destroy(go);
    }
    scene.Step(1.0f / 60.0f);
    destroyNs += Ns(t0);
  }
  benchmark::DoNotOptimize(Piece::destroyed);
  const double objects = static_cast<double>(state.iterations()) * n;
  state.counters["create_ns"] = createNs / objects;
  state.counters["destroy_ns"] = destroyNs / objects;
  state.counters["ratio"] = destroyNs / createNs;
  engine::Log::ResetSinks();
}

void BM_DestroyRoots(benchmark::State& state) { Run(state, false); }
void BM_DestroyChildren(benchmark::State& state) { Run(state, true); }
BENCHMARK(BM_DestroyRoots)->Arg(1000)->Arg(16000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DestroyChildren)->Arg(1000)->Arg(16000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
