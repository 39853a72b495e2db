// One raise of a multicast with 1, 8 and 64 subscribers, beside a plain loop over
// std::vector<std::function<void()>> calling the same method (the floor).
// Goal: the subscription the game makes, Add<&Listener::Hit>(this) on an engine Object (so
// every entry carries its lifetime check), raises within 1.3x of the plain loop.
//
// Each benchmark times one pair: per iteration a batch of plain raises and a batch of ours,
// in alternating order, so both share the machine's state. Pairs run in separate benchmarks because
// variants that share the multicast's call site disturb each other's branch prediction.
//   BM_GameForm      ours: Add<&Listener::Hit>(&listener), how the game subscribes
//   BM_MemberPointer ours: Add(&listener, &Listener::Hit), the method pointer kept at run time
//   BM_Lambda        ours: Add(&listener, lambda), the same callable as the plain loop
//   BM_Signals2      boost::signals2, the usual library, in place of ours
// Counters: plain_ns and ours_ns per raise, ratio = ours / plain.
#include <benchmark/benchmark.h>

#include <boost/signals2/signal.hpp>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "engine/runtime/multicast.h"
#include "framework/paired_timing.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kBatch = 256;

struct Listener : engine::Object {
  long hits = 0;
  void Hit() { ++hits; }
};

// Runs the pair for state.range(0) listeners; `subscribe(listener)` fills ours, `raise()` raises it.
template <class Subscribe, class Raise>
void Pair(benchmark::State& state, Subscribe&& subscribe, Raise&& raise) {
  const int n = static_cast<int>(state.range(0));
  // Separate allocations, like components scattered over the heap.
  std::vector<std::unique_ptr<Listener>> listeners;
  std::vector<std::function<void()>> plain;
  for (int i = 0; i < n; ++i) {
    listeners.push_back(std::make_unique<Listener>());
    Listener* p = listeners.back().get();
    plain.push_back([p] { p->Hit(); });
    subscribe(p);
  }
  // Which batch runs first alternates: the second of a pair measured 10-30% apart from the
  // first on this machine, whichever it was.
  bench_pair::PairedTiming timing(kBatch);
  auto loop = [&] {
    for (const auto& f : plain) f();
  };
  for (auto _ : state) timing.Batch(raise, loop);
  for (auto& l : listeners) benchmark::DoNotOptimize(l->hits);
  timing.Report(state, "ours", "plain");
}

void BM_GameForm(benchmark::State& state) {
  engine::Multicast<> m;
  Pair(state, [&](Listener* p) { m.Add<&Listener::Hit>(p); }, [&] { m.Invoke(); });
}
void BM_MemberPointer(benchmark::State& state) {
  engine::Multicast<> m;
  Pair(state, [&](Listener* p) { m.Add(p, &Listener::Hit); }, [&] { m.Invoke(); });
}
void BM_Lambda(benchmark::State& state) {
  engine::Multicast<> m;
  Pair(state, [&](Listener* p) { m.Add(p, [p] { p->Hit(); }); }, [&] { m.Invoke(); });
}
void BM_Signals2(benchmark::State& state) {
  boost::signals2::signal<void()> signal;
  Pair(state, [&](Listener* p) { signal.connect([p] { p->Hit(); }); }, [&] { signal(); });
}
BENCHMARK(BM_GameForm)->Arg(1)->Arg(8)->Arg(64);
BENCHMARK(BM_MemberPointer)->Arg(1)->Arg(8)->Arg(64);
BENCHMARK(BM_Lambda)->Arg(1)->Arg(8)->Arg(64);
BENCHMARK(BM_Signals2)->Arg(1)->Arg(8)->Arg(64);

}  // namespace

BENCHMARK_MAIN();
