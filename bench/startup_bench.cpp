// Launch cost of donut-sim as a user meets it: wall time from process start until the game scene
// and its level are ready on an install that accepted the policy (the splash's frames included),
// and the peak resident memory of a whole level run by the steady bot (what `/usr/bin/time -v`
// reports as the maximum resident set, read here from the child's rusage). Relies on the donut-sim
// binary next to this benchmark's build.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_support.h"

namespace {

namespace fs = std::filesystem;

// The game scene and its level are up after the 2 s splash and the level's load (frames at 60/s).
constexpr const char* kGameReadySeconds = "2.1";

using bench::AcceptedInstall;
using bench::Child;
using bench::RunSim;

void BM_StartToGameScene(benchmark::State& state) {
  const fs::path data = AcceptedInstall("startup-bench");
  const std::vector<std::string> args = {"run", "--data", data.string(), "--seconds", kGameReadySeconds,
                                         "--clock", "2026-03-02T10:00"};
  RunSim(args);  // first launch: the install's first-run set-up is not what a start costs
  std::vector<double> ms;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    const Child child = RunSim(args);
    const auto t1 = std::chrono::steady_clock::now();
    if (child.status != 0) {
      state.SkipWithError("donut-sim failed");
      break;
    }
    ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  fs::remove_all(data);
  if (ms.empty()) return;
  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = ms[ms.size() / 2];
}
BENCHMARK(BM_StartToGameScene)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_LevelRunPeakMemory(benchmark::State& state) {
  long peak = 0;
  for (auto _ : state) {
    const fs::path data = AcceptedInstall("memory-bench");
    const Child child = RunSim({"run", "--data", data.string(), "--bot", "steady", "--skill", "1", "--levels", "1",
                                "--clock", "2026-03-02T10:00"});
    fs::remove_all(data);
    if (child.status != 0) {
      state.SkipWithError("donut-sim failed");
      break;
    }
    peak = std::max(peak, child.max_rss_kib);
  }
  state.counters["peak_rss_MB"] = static_cast<double>(peak) / 1024.0;
}
BENCHMARK(BM_LevelRunPeakMemory)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
