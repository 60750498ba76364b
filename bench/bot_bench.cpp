// Bot throughput: completed simulated levels per second on one core with the steady bot on the
// shipped content. BM_BotLevel is one donut-sim launch per level (level 1 of a fresh install,
// process start included; launched straight, as balance runs launch theirs, so no shell's start
// is counted); BM_BotLevelsInOneLaunch completes five levels in one launch, as a balance player
// does, retries included. Relies on the donut-sim binary next to this benchmark's build.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "bench/bench_support.h"

namespace {

void BotLevels(benchmark::State& state, int levels_per_launch) {
  const std::filesystem::path data = std::filesystem::temp_directory_path() / ("bot-bench-" + std::to_string(getpid()));
  int64_t levels = 0;
  for (auto _ : state) {
    std::filesystem::remove_all(data);
    const bench::Child child = bench::RunSim({"run", "--bot", "steady", "--skill", "1", "--levels",
                                              std::to_string(levels_per_launch), "--seed", std::to_string(levels + 1),
                                              "--clock", "2026-03-02T10:00", "--data", data.string()});
    if (child.status != 0) {
      state.SkipWithError("donut-sim failed");
      break;
    }
    levels += levels_per_launch;
  }
  std::filesystem::remove_all(data);
  state.counters["levels_per_s"] = benchmark::Counter(static_cast<double>(levels), benchmark::Counter::kIsRate);
}

void BM_BotLevel(benchmark::State& state) { BotLevels(state, 1); }
BENCHMARK(BM_BotLevel)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

void BM_BotLevelsInOneLaunch(benchmark::State& state) { BotLevels(state, 5); }
BENCHMARK(BM_BotLevelsInOneLaunch)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
BENCHMARK_MAIN();
