// One raise of a multicast with 1, 8 and 64 subscribers, beside a plain loop over
// std::vector<std::function<void()>> (the floor) and boost::signals2 (the usual library).
// Each iteration times a batch of raises of every variant. Goals: at most 1.3x the plain
// loop, below signals2.
//
// A subscription by (target, method) stores the method pointer, which the call cannot
// inline, so two floors are measured: `plain` holds lambdas calling the method directly,
// `plain_member` holds the same (target, method) call as ours. Counters, ns per raise:
//   ours          Add(&listener, &Listener::Hit)
//   ours_lambda   Add(&listener, lambda): the same callable as `plain`
//   ours_static   Add<&Listener::Hit>(&listener): the method known at compile time
//   ratio_static_vs_plain    ours_static / plain   (a member subscription that inlines)
//   ratio_vs_plain           ours / plain_member   (the multicast's own overhead)
//   ratio_lambda_vs_plain    ours_lambda / plain   (the same, for free handlers)
//   ratio_member_vs_direct   ours / plain          (overhead plus the method-pointer call)
//   ratio_vs_signals2        ours / signals2
#include <benchmark/benchmark.h>

#include <boost/signals2/signal.hpp>
#include <chrono>
#include <functional>
#include <vector>

#include "engine/core/multicast.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kBatch = 256;

struct Listener {
  long hits = 0;
  void Hit() { ++hits; }
};

template <class F>
double TimeBatch(F&& raise) {
  const auto t0 = Clock::now();
  for (int i = 0; i < kBatch; ++i) {
    raise();
    benchmark::ClobberMemory();
  }
  return std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
}

void BM_MulticastRaise(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<Listener> listeners(static_cast<size_t>(n));

  engine::Multicast<> ours, oursLambda, oursStatic;
  std::vector<std::function<void()>> plain, plainMember;
  boost::signals2::signal<void()> signal;
  for (Listener& l : listeners) {
    ours.Add(&l, &Listener::Hit);
    oursStatic.Add<&Listener::Hit>(&l);
    Listener* p = &l;
    oursLambda.Add(p, [p] { p->Hit(); });
    plain.push_back([p] { p->Hit(); });
    void (Listener::*method)() = &Listener::Hit;
    plainMember.push_back([p, method] { (p->*method)(); });
    signal.connect([p] { p->Hit(); });
  }

  double oursNs = 0, oursLambdaNs = 0, oursStaticNs = 0, plainNs = 0, plainMemberNs = 0, signalNs = 0;
  for (auto _ : state) {
    plainNs += TimeBatch([&] {
      for (const auto& f : plain) f();
    });
    plainMemberNs += TimeBatch([&] {
      for (const auto& f : plainMember) f();
    });
    signalNs += TimeBatch([&] { signal(); });
    oursNs += TimeBatch([&] { ours.Invoke(); });
    oursLambdaNs += TimeBatch([&] { oursLambda.Invoke(); });
    oursStaticNs += TimeBatch([&] { oursStatic.Invoke(); });
  }

  benchmark::DoNotOptimize(listeners.data());
  const double raises = static_cast<double>(state.iterations()) * kBatch;
  state.counters["ours_ns"] = oursNs / raises;
  state.counters["ours_lambda_ns"] = oursLambdaNs / raises;
  state.counters["plain_ns"] = plainNs / raises;
  state.counters["plain_member_ns"] = plainMemberNs / raises;
  state.counters["signals2_ns"] = signalNs / raises;
  state.counters["ratio_vs_plain"] = oursNs / plainMemberNs;
  state.counters["ratio_lambda_vs_plain"] = oursLambdaNs / plainNs;
  state.counters["ratio_member_vs_direct"] = oursNs / plainNs;
  state.counters["ratio_vs_signals2"] = oursNs / signalNs;
  state.counters["ours_static_ns"] = oursStaticNs / raises;
  state.counters["ratio_static_vs_plain"] = oursStaticNs / plainNs;
}
BENCHMARK(BM_MulticastRaise)->Arg(1)->Arg(8)->Arg(64);

}  // namespace

BENCHMARK_MAIN();
