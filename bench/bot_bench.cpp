// Bot throughput: whole simulated levels per second on one core, each a donut-sim launch of the
// steady bot playing level 1 of the shipped content on a fresh install (process start included, as
// the balance runner pays it too). Relies on the donut-sim binary next to this benchmark's build.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

void BM_BotLevel(benchmark::State& state) {
  const std::filesystem::path sim = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "app" / "donut-sim";
  const std::filesystem::path data = std::filesystem::temp_directory_path() / ("bot-bench-" + std::to_string(getpid()));
  int64_t levels = 0;
  for (auto _ : state) {
    std::filesystem::remove_all(data);
    const std::string cmd = sim.string() + " run --bot steady --skill 1 --levels 1 --seed " + std::to_string(levels + 1) +
                            " --clock 2026-03-02T10:00 --data " + data.string() + " >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) {
      state.SkipWithError("donut-sim failed");
      break;
    }
    ++levels;
  }
  std::filesystem::remove_all(data);
  state.counters["levels_per_s"] = benchmark::Counter(static_cast<double>(levels), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BotLevel)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace
BENCHMARK_MAIN();
