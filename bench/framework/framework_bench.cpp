// The bus's Fire against a plain loop over std::functions, and GetService<T>() against a plain
// map lookup. Each pair is timed in alternating batches within one benchmark (counter "ratio":
// ours over the peer), so a repetition's ratio compares runs made under the same conditions.
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/runtime/engine.h"
#include "framework/event/event_dispatcher_service.h"
#include "framework/log/i_logger_service.h"
#include "paired_timing.h"
#include "framework/service_locator/service_locator.h"

namespace {

namespace Fw = KelvoStandardUtils::NeloFramework::Scripts::Core;
using Fw::Event::Interface::EventListener;
using Fw::Event::Interface::EventPtr;

struct Payload : Fw::Event::Interface::IEvent {};

// An engine object, as every layer that subscribes is: its subscription checks its lifetime.
struct Listener : engine::Object {
  void On(const EventPtr& e) { sum += e ? 1 : 0; }
  long sum = 0;
};

void BM_Fire(benchmark::State& state) {
  const size_t n = static_cast<size_t>(state.range(0));
  Fw::Event::Service::EventDispatcherService bus;
  std::vector<std::unique_ptr<Listener>> listeners;
  std::vector<std::function<void(const EventPtr&)>> plain;
  for (size_t i = 0; i < n; ++i) {
    Listener* l = listeners.emplace_back(std::make_unique<Listener>()).get();
    bus.Subscribe("ON_SWERVE", EventListener::Of(l, &Listener::On));
    plain.push_back([l](const EventPtr& e) { l->On(e); });
  }
  bus.Subscribe("Other", EventListener::Of(listeners[0].get(), &Listener::On));
  const EventPtr payload = std::make_shared<Payload>();
  const std::string name = "ON_SWERVE";
  bench_pair::PairedTiming timing;
  for (auto _ : state)
    timing.Batch([&] { bus.Fire(name, payload); },
                 [&] {
                   for (auto& f : plain) f(payload);
                 });
  benchmark::DoNotOptimize(listeners[0]->sum);
  timing.Report(state, "fire", "plain_loop");
}
BENCHMARK(BM_Fire)->Arg(1)->Arg(8)->Arg(64);

void BM_GetService(benchmark::State& state) {
  engine::Log::ClearSinks();
  engine::ResetEngineStatics();
  {
    engine::Scene scene;
    Fw::ServiceLocator::InitServiceLocator::LoadMain();
    Fw::ServiceLocator::Interface::IServiceLayer& locator = *Fw::ServiceLocator::ServiceLocator::Instance;
    // The peer: a hashed map from type to service pointer, as large as the locator's table.
    std::unordered_map<std::type_index, void*> map;
    int services[5];
    map[typeid(int)] = &services[0];
    map[typeid(float)] = &services[1];
    map[typeid(double)] = &services[2];
    map[typeid(char)] = &services[3];
    map[typeid(Fw::Log::ILoggerService)] = &services[4];
    bench_pair::PairedTiming timing;
    for (auto _ : state)
      timing.Batch([&] { benchmark::DoNotOptimize(&locator.GetService<Fw::Log::ILoggerService>()); },
                   [&] { benchmark::DoNotOptimize(map.find(typeid(Fw::Log::ILoggerService))->second); });
    timing.Report(state, "get_service", "map_lookup");
  }
  engine::ResetEngineStatics();
}
BENCHMARK(BM_GetService);

}  // namespace

BENCHMARK_MAIN();
