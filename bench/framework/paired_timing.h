#pragma once
// Times our operation and its peer in alternating batches inside one benchmark loop, so both
// run under the same machine state (clock frequency, caches, whatever else the machine is
// doing) and every repetition computes its own ratio. The order within a pair alternates
// from one iteration to the next, so neither side always runs on a warm cache.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace bench_pair {

class PairedTiming {
 public:
  explicit PairedTiming(int callsPerBatch = 256) : calls_(callsPerBatch) {}

  // One iteration: a batch of `ours` and a batch of `peer`.
  template <class Ours, class Peer>
  void Batch(Ours&& ours, Peer&& peer) {
    if (flip_) {
      peerNs_ += Time(peer);
      oursNs_ += Time(ours);
    } else {
      oursNs_ += Time(ours);
      peerNs_ += Time(peer);
    }
    flip_ = !flip_;
    batches_ += 1;
  }

  // Counters "<ours>_ns" (unless `ours` is empty) and "<peer>_ns" per call, and `ratio` (ours
  // over peer).
  void Report(benchmark::State& state, const std::string& ours, const std::string& peer,
              const std::string& ratio = "ratio") const {
    const double calls = static_cast<double>(batches_) * calls_;
    if (calls == 0) return;
    if (!ours.empty()) state.counters[ours + "_ns"] = oursNs_ / calls;
    state.counters[peer + "_ns"] = peerNs_ / calls;
    state.counters[ratio] = peerNs_ > 0 ? oursNs_ / peerNs_ : 0;
  }

 private:
  template <class F>
  double Time(F& call) const {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < calls_; ++i) {
      call();
      benchmark::ClobberMemory();
    }
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
  }

  int calls_;
  bool flip_ = false;
  long long batches_ = 0;
  double oursNs_ = 0, peerNs_ = 0;
};

}  // namespace bench_pair
