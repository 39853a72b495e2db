// Per-frame cost of advancing 10,000 tweens, beside tweeny doing the same work and a plain
// loop over arrays (the floor). Each iteration advances all three once; the reported time
// is ours, the counters give ns per tween for each and the ratio ours / tweeny.
#include <benchmark/benchmark.h>
#include <tweeny/tweeny.h>

#include <chrono>
#include <memory>
#include <vector>

#include "engine/runtime/engine.h"
#include "engine/tween/tweens.h"

namespace {

using Clock = std::chrono::steady_clock;
using engine::tween::Ease;

constexpr int kCount = 10000;
constexpr float kDt = 1.0f / 60.0f;
// Long enough that nothing ends during a run.
constexpr float kSeconds = 1.0e6f;
// Counted in tweeny's integer steps: at 16 a frame this lasts 62.5 million iterations, about as
// long as kSeconds does at kDt, 60 million.
constexpr uint32_t kTweenyTicks = 1000000000u;

// Summed nanoseconds for each contender over the whole run. Report divides by iterations times
// kCount, so the figures are per tween, not per frame; the ratio needs no division because both
// sums cover the same tweens.
struct Totals {
  double ours = 0, peer = 0, plain = 0;
  void Report(benchmark::State& state) const {
    const double n = static_cast<double>(state.iterations()) * kCount;
    state.counters["ours_ns"] = ours / n;
    state.counters["tweeny_ns"] = peer / n;
    state.counters["plain_ns"] = plain / n;
    state.counters["ratio"] = ours / peer;
  }
};

template <class F>
double Time(F&& f) {
  const auto t0 = Clock::now();
  f();
  return std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
}

// The floor: OutQuad from arrays into an array.
struct Plain {
  std::vector<float> from, to, elapsed, duration, out;
  explicit Plain(int n) : from(n, 0), to(n, 1), elapsed(n, 0), duration(n, kSeconds), out(n) {}
  // Elapsed time accumulates across calls, so each call continues where the last one stopped.
  // DoNotOptimize makes the output array count as used, otherwise the compiler could drop the
  // stores.
  void Step() {
    for (size_t i = 0; i < out.size(); ++i) {
      elapsed[i] += kDt;
      const float t = elapsed[i] / duration[i];
      out[i] = from[i] + (to[i] - from[i]) * engine::tween::Evaluate(Ease::OutQuad, t);
    }
    benchmark::DoNotOptimize(out.data());
  }
};

void BM_FloatTweens(benchmark::State& state) {
  engine::ResetEngineStatics();
  engine::Log::ClearSinks();
  auto scene = std::make_unique<engine::Scene>();
  auto& owner = scene->CreateGameObject("owner").transform();
  auto& sys = engine::tween::SystemOf(*scene);
  // Sized once and never grown: the tweens below keep pointers or references into ours, which a
  // reallocation would leave dangling.
  std::vector<float> ours(kCount), peerOut(kCount);
  // Argument 0 tweens a float through its address, argument 1 through a callback that stores the
  // value, so the two runs show what the setter call costs.
  const bool setter = state.range(0) == 1;
  for (int i = 0; i < kCount; ++i) {
    if (setter)
      engine::tween::Float(0, 1, kSeconds, [&ours, i](float v) { ours[i] = v; }, &owner);
    else
      engine::tween::To(&ours[i], owner, 1, kSeconds);
  }
  std::vector<tweeny::tween<float>> peer;
  peer.reserve(kCount);
  for (int i = 0; i < kCount; ++i)
    peer.push_back(tweeny::from(0.0f).to(1.0f).during(kTweenyTicks).via(tweeny::easing::quadraticOut));
  Plain plain(kCount);

  Totals totals;
  for (auto _ : state) {
    const double o = Time([&] { sys.Advance(kDt); });
    totals.ours += o;
    totals.peer += Time([&] {
      for (int i = 0; i < kCount; ++i) peerOut[i] = peer[i].step(16u);
    });
    totals.plain += Time([&] { plain.Step(); });
    // The manual time is in seconds, so 2,000,000 ns is reported as 0.002 s. Only our share goes
    // in; the peer and the floor appear in the counters alone.
    state.SetIterationTime(o * 1e-9);
    benchmark::DoNotOptimize(ours.data());
    benchmark::DoNotOptimize(peerOut.data());
  }
  totals.Report(state);
  // Dropped by hand while ours still exists. Left to the end of the function, ours would be freed
  // first, being declared later, with the scene's tweens still pointing into it.
  scene.reset();
}
BENCHMARK(BM_FloatTweens)->Arg(0)->Arg(1)->ArgName("setter")->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_PositionTweens(benchmark::State& state) {
  engine::ResetEngineStatics();
  engine::Log::ClearSinks();
  auto scene = std::make_unique<engine::Scene>();
  auto& sys = engine::tween::SystemOf(*scene);
  std::vector<engine::Transform*> ours, peerTargets;
  // Both sets of transforms are created alternately in one scene, so they are built under like
  // conditions.
  for (int i = 0; i < kCount; ++i) {
    ours.push_back(&scene->CreateGameObject("o").transform());
    peerTargets.push_back(&scene->CreateGameObject("p").transform());
  }
  for (int i = 0; i < kCount; ++i)
    engine::tween::DOMove(*ours[i], {float(i), 1, 2}, kSeconds).SetEase(Ease::OutQuad);
  std::vector<tweeny::tween<float, float, float>> peer;
  peer.reserve(kCount);
  for (int i = 0; i < kCount; ++i)
    peer.push_back(tweeny::from(0.0f, 0.0f, 0.0f)
                       .to(float(i), 1.0f, 2.0f)
                       .during(kTweenyTicks)
                       .via(tweeny::easing::quadraticOut));
  // Three floats per position makes 30,000 evaluations a step, yet Report divides by 10,000, so
  // plain_ns is the cost of a whole position like the other two.
  Plain plain(kCount * 3);

  Totals totals;
  for (auto _ : state) {
    const double o = Time([&] { sys.Advance(kDt); });
    totals.ours += o;
    totals.peer += Time([&] {
      // The same work: step the tween and write the transform.
      for (int i = 0; i < kCount; ++i) {
        // For a tween of three values, step returns all of them together, indexed in the order
        // given to from and to.
        const auto& v = peer[i].step(16u);
        peerTargets[i]->SetPosition({v[0], v[1], v[2]});
      }
    });
    totals.plain += Time([&] { plain.Step(); });  // three floats per position
    state.SetIterationTime(o * 1e-9);
  }
  totals.Report(state);
  scene.reset();
}
BENCHMARK(BM_PositionTweens)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
