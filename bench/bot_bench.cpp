// Bot throughput: completed simulated levels per second on one core with the steady bot on the
// shipped content. BM_BotLevel is one donut-sim launch per level (level 1 of a fresh install,
// process start included; launched straight, as balance runs launch theirs, so no shell's start
// is counted); BM_BotLevelsInOneLaunch plays up to five levels in one launch, as a balance player
// does, retries included. levels_per_s counts only the levels the bot reports completed (a player
// who gives up after failing stops short); attempts_per_s counts every level played to its end,
// completed or failed. levels_per_cpu_s divides the completed levels by the launches' processor time
// (user and system, every thread) instead of the wall clock, so a machine busy with other work does
// not count its waits for a core. Each benchmark first makes one launch that it does not count: the
// first run of a series of runs, which counted its first launch among ten, measured 35-39 levels a
// second where the next runs measured 53-55. Relies on the donut-sim binary next to this
// benchmark's build.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "bench/bench_support.h"

namespace {

// What the launch summaries of a data folder (bot.jsonl) report: levels completed, and attempts
// played to their end (completed or failed). Null when there is no readable summary.
struct Played {
  int64_t completed = 0, attempts = 0;
};
std::optional<Played> PlayedLevels(const std::filesystem::path& data) {
  std::ifstream file(data / "bot.jsonl");
  std::optional<Played> played;
  for (std::string line; std::getline(file, line);) {
    const nlohmann::json summary = nlohmann::json::parse(line, nullptr, false);
    if (!summary.is_object() || !summary.contains("completed") || !summary.contains("fails")) return std::nullopt;
    if (!played) played.emplace();
    played->completed += summary["completed"].get<int64_t>();
    played->attempts += summary["completed"].get<int64_t>() + summary["fails"].get<int64_t>();
  }
  return played;
}

void BotLevels(benchmark::State& state, int levels_per_launch) {
  const std::filesystem::path data = std::filesystem::temp_directory_path() / ("bot-bench-" + std::to_string(getpid()));
  int64_t levels = 0, attempts = 0, launches = 0;
  double cpu_seconds = 0;
  // One launch, seeded by its number in the series: what its summary reports (null when it failed,
  // with the problem) and its processor time.
  struct Launch {
    std::optional<Played> played;
    const char* problem = nullptr;
    double cpu_seconds = 0;
  };
  auto launch = [&](int64_t number) {
    std::filesystem::remove_all(data);
    const bench::Child child = bench::RunSim({"run", "--bot", "steady", "--skill", "1", "--levels",
                                              std::to_string(levels_per_launch), "--seed", std::to_string(number * levels_per_launch + 1),
                                              "--clock", "2026-03-02T10:00", "--data", data.string()});
    Launch out;
    out.played = child.status == 0 ? PlayedLevels(data) : std::nullopt;
    if (!out.played) out.problem = child.status != 0 ? "donut-sim failed" : "no bot summary";
    out.cpu_seconds = child.cpu_seconds;
    return out;
  };
  // The warm-up plays the series' last seed, so the counted launches are those a series always played.
  if (const Launch warm_up = launch(state.max_iterations - 1); !warm_up.played) {
    state.SkipWithError(warm_up.problem);
    return;
  }
  for (auto _ : state) {
    const Launch counted = launch(launches);
    if (!counted.played) {
      state.SkipWithError(counted.problem);
      break;
    }
    const Played& played = *counted.played;
    cpu_seconds += counted.cpu_seconds;
    levels += played.completed;
    attempts += played.attempts;
    ++launches;
  }
  std::filesystem::remove_all(data);
  state.counters["levels_per_s"] = benchmark::Counter(static_cast<double>(levels), benchmark::Counter::kIsRate);
  state.counters["attempts_per_s"] = benchmark::Counter(static_cast<double>(attempts), benchmark::Counter::kIsRate);
  // Per second of the launches' own processor time: what a core gives when the machine is shared.
  if (cpu_seconds > 0) state.counters["levels_per_cpu_s"] = static_cast<double>(levels) / cpu_seconds;
}

void BM_BotLevel(benchmark::State& state) { BotLevels(state, 1); }
BENCHMARK(BM_BotLevel)->Unit(benchmark::kMillisecond)->Iterations(30)->UseRealTime();

void BM_BotLevelsInOneLaunch(benchmark::State& state) { BotLevels(state, 5); }
BENCHMARK(BM_BotLevelsInOneLaunch)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
BENCHMARK_MAIN();
