// Cached singleton lookups and filtered debug lines against the plain ways of doing the same
// job, timed in alternating batches within one benchmark (counter "ratio": ours over the peer).
// Peers of a lookup: a static pointer checked and filled on first use (what a singleton without
// lifetime safety does) and a map from kind to component (a registry of singletons). Peer of a
// debug line: the filter test of a plain levelled logger, a flag array read through a pointer.
#include <benchmark/benchmark.h>

#include <memory>
#include <typeindex>
#include <unordered_map>

#include "../framework/paired_timing.h"
#include "core/singleton.h"
#include "engine/runtime/engine.h"
#include "shell/object_manager.h"
#include "shell/vortan_debug_manager.h"

namespace {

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
    registry[typeid(VortanDebugManager)] = debug;
    registry[typeid(ObjectManager)] = objects;
    registry[typeid(Gadget)] = gadget;
  }
  std::unique_ptr<engine::Scene> scene;
  VortanDebugManager* debug;
  ObjectManager* objects;
  Gadget* gadget;
  std::unordered_map<std::type_index, engine::Component*> registry;
};

Fixture& F() {
  static Fixture f;
  return f;
}

template <class T>
T* StaticPointerLookup() {
  static T* cached = nullptr;
  if (!cached) cached = F().scene->FindObjectOfType<T>();
  return cached;
}

template <class T>
T* MapLookup() {
  auto it = F().registry.find(typeid(T));
  return it == F().registry.end() ? nullptr : static_cast<T*>(it->second);
}

template <class T, class Ours>
void Lookups(benchmark::State& state, Ours ours) {
  bench_pair::PairedTiming vsPointer, vsMap;
  for (auto _ : state) {
    vsPointer.Batch([&] { benchmark::DoNotOptimize(ours()); },
                    [] { benchmark::DoNotOptimize(StaticPointerLookup<T>()); });
    vsMap.Batch([&] { benchmark::DoNotOptimize(ours()); }, [] { benchmark::DoNotOptimize(MapLookup<T>()); });
  }
  vsPointer.Report(state, "ours", "static_pointer");
  vsMap.Report(state, "", "map_lookup", "ratio_vs_map");
}

// ratio: our lookup over a static pointer check; ratio_vs_map: over a map lookup.
void BM_ShellManagerInstance(benchmark::State& state) {
  Lookups<ObjectManager>(state, [] { return ObjectManager::Instance().get(); });
}
BENCHMARK(BM_ShellManagerInstance);

void BM_GameplaySingletonInstance(benchmark::State& state) {
  Lookups<Gadget>(state, [] { return Gadget::Instance().get(); });
}
BENCHMARK(BM_GameplaySingletonInstance);

struct PlainLogger {
  bool enabled[6] = {};
  void Print(const std::string& message, int type) {
    if (!enabled[type]) return;
    benchmark::DoNotOptimize(message.data());
  }
};
PlainLogger* volatile gPlainLogger = nullptr;

// ratio: a switched-off debug line over a plain logger's switched-off line.
void BM_FilteredDebugLine(benchmark::State& state) {
  const std::string message = "PauseState fixed executed";
  F().debug->StateDebug = false;
  PlainLogger plain;
  gPlainLogger = &plain;
  bench_pair::PairedTiming timing;
  for (auto _ : state)
    timing.Batch([&] { F().debug->PrintDebug(message, DebugType::State); },
                 [&] { gPlainLogger->Print(message, static_cast<int>(DebugType::State)); });
  timing.Report(state, "ours", "plain_logger");
}
BENCHMARK(BM_FilteredDebugLine);

}  // namespace

BENCHMARK_MAIN();
