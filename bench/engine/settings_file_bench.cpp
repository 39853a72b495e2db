// The settings file at three sizes (1k, 50k and 550k float keys; the largest is about 12 MB),
// beside nlohmann::json, the library that reads it, doing the same work on the same text.
// Goal: both stay linear in the file's size (the time per key flat from the smallest to the
// largest), and ours within 2x of the library on each.
//   BM_Read   ours: a FileSettingsStore opened on the file (read, checked, every key taken in);
//             peer: nlohmann::json::parse of the same text
//   BM_Write  ours: Serialize(), the text one write puts on the disk (the disk itself left out);
//             peer: dump() of the parsed document
// Counters: ns_per_key for each, ratio = ours / peer.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/io/settings_store.h"
#include "engine/runtime/log.h"

namespace {

using Clock = std::chrono::steady_clock;

// A settings file of `keys` float keys, as the store writes them, in a file of its own.
std::string MakeFile(int keys) {
  const std::string path = "/tmp/topple-settings-bench-" + std::to_string(getpid()) + "-" + std::to_string(keys) + ".json";
  std::string text = "{\n  \"level\": 7";
  for (int i = 0; i < keys; ++i) text += ",\n  \"key" + std::to_string(i) + "\": " + std::to_string(i) + ".25";
  text += "\n}\n";
  std::ofstream(path) << text;
  return path;
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

template <class F>
double Seconds(F&& f) {
  const auto t0 = Clock::now();
  f();
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

void Report(benchmark::State& state, double ours, double peer, int keys) {
  const double n = static_cast<double>(state.iterations()) * keys;
  state.counters["ours_ns_per_key"] = ours * 1e9 / n;
  state.counters["peer_ns_per_key"] = peer * 1e9 / n;
  state.counters["ratio"] = ours / peer;
  state.SetComplexityN(keys);
}

void BM_Read(benchmark::State& state) {
  engine::Log::ClearSinks();
  const int keys = static_cast<int>(state.range(0));
  const std::string path = MakeFile(keys);
  const std::string text = Slurp(path);
  double ours = 0, peer = 0;
  for (auto _ : state) {
    peer += Seconds([&] { benchmark::DoNotOptimize(nlohmann::json::parse(text)); });
    ours += Seconds([&] {
      engine::FileSettingsStore store(path);
      benchmark::DoNotOptimize(store.GetInt("level"));
    });
  }
  Report(state, ours, peer, keys);
  std::remove(path.c_str());
}

void BM_Write(benchmark::State& state) {
  engine::Log::ClearSinks();
  const int keys = static_cast<int>(state.range(0));
  const std::string path = MakeFile(keys);
  const nlohmann::json doc = nlohmann::json::parse(Slurp(path));
  const engine::FileSettingsStore store(path);
  double ours = 0, peer = 0;
  for (auto _ : state) {
    peer += Seconds([&] { benchmark::DoNotOptimize(doc.dump(2)); });
    ours += Seconds([&] { benchmark::DoNotOptimize(store.Serialize()); });
  }
  Report(state, ours, peer, keys);
  std::remove(path.c_str());
}

}  // namespace

BENCHMARK(BM_Read)->Arg(1000)->Arg(50000)->Arg(550000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_Write)->Arg(1000)->Arg(50000)->Arg(550000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK_MAIN();
