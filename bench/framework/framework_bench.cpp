// The bus's Fire against a plain loop over std::functions, and GetService<T>() against a plain
// map lookup, in the same run; the ratios are printed after the table.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/engine.h"
#include "framework/event/event_dispatcher_service.h"
#include "framework/log/i_logger_service.h"
#include "framework/service_locator/service_locator.h"

namespace {

namespace Fw = KelvoStandardUtils::NeloFramework::Scripts::Core;
using Fw::Event::Interface::EventListener;
using Fw::Event::Interface::EventPtr;

struct Payload : Fw::Event::Interface::IEvent {};

struct Listener {
  void On(const EventPtr& e) { sum += e ? 1 : 0; }
  long sum = 0;
};

void BM_Fire(benchmark::State& state) {
  Fw::Event::Service::EventDispatcherService bus;
  std::vector<Listener> listeners(static_cast<size_t>(state.range(0)));
  for (auto& l : listeners) bus.Subscribe("ON_SWERVE", EventListener::Of(&l, &Listener::On));
  bus.Subscribe("Other", EventListener::Of(&listeners[0], &Listener::On));
  EventPtr payload = std::make_shared<Payload>();
  const std::string name = "ON_SWERVE";
  for (auto _ : state) bus.Fire(name, payload);
  benchmark::DoNotOptimize(listeners[0].sum);
}
BENCHMARK(BM_Fire)->Arg(1)->Arg(8)->Arg(64);

// The peer: the same listeners as std::functions in a vector, called in a loop.
void BM_PlainFunctionLoop(benchmark::State& state) {
  std::vector<Listener> listeners(static_cast<size_t>(state.range(0)));
  std::vector<std::function<void(const EventPtr&)>> fns;
  for (auto& l : listeners) fns.push_back([&l](const EventPtr& e) { l.On(e); });
  EventPtr payload = std::make_shared<Payload>();
  for (auto _ : state)
    for (auto& f : fns) f(payload);
  benchmark::DoNotOptimize(listeners[0].sum);
}
BENCHMARK(BM_PlainFunctionLoop)->Arg(1)->Arg(8)->Arg(64);

void BM_GetService(benchmark::State& state) {
  engine::Log::ClearSinks();
  engine::Scene scene;
  Fw::ServiceLocator::InitServiceLocator::LoadMain();
  Fw::ServiceLocator::Interface::IServiceLayer& locator = *Fw::ServiceLocator::ServiceLocator::Instance;
  for (auto _ : state) benchmark::DoNotOptimize(&locator.GetService<Fw::Log::ILoggerService>());
}
BENCHMARK(BM_GetService);

// The peer: a hashed map from type to service pointer, looked up the same way.
void BM_PlainMapLookup(benchmark::State& state) {
  std::unordered_map<std::type_index, void*> map;
  int services[5];
  map[typeid(int)] = &services[0];
  map[typeid(float)] = &services[1];
  map[typeid(double)] = &services[2];
  map[typeid(char)] = &services[3];
  map[typeid(Fw::Log::ILoggerService)] = &services[4];
  for (auto _ : state) benchmark::DoNotOptimize(map.find(typeid(Fw::Log::ILoggerService))->second);
}
BENCHMARK(BM_PlainMapLookup);

// Keeps each run's time per iteration so the ratios can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (auto& r : runs) times[r.benchmark_name()] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto ratio = [&](const std::string& ours, const std::string& peer) {
    auto a = reporter.times.find(ours), b = reporter.times.find(peer);
    if (a != reporter.times.end() && b != reporter.times.end() && b->second > 0)
      std::printf("ratio %-22s / %-28s = %.2f\n", ours.c_str(), peer.c_str(), a->second / b->second);
  };
  for (const char* n : {"1", "8", "64"})
    ratio(std::string("BM_Fire/") + n, std::string("BM_PlainFunctionLoop/") + n);
  ratio("BM_GetService", "BM_PlainMapLookup");
  benchmark::Shutdown();
  return 0;
}
