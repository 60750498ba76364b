// Frame cost of the shipped game scene in the heaviest level while a line of 50 donuts runs down
// it (logic only, headless, one core): every machine, hazard and customer of the level present, as a
// player meets them. The steady bot at full skill steers, as a good player would. Reports the median
// and p99 frame and the heap allocations per frame, counted by this binary's own operator new on the
// thread that runs the frames (and, as steady_process_allocs_per_frame, in the whole process during
// them, the ad stand-ins' worker threads included). The bot is the steady style with its giving up
// after failures switched off: a benchmark must not stop on a player's choice. The line is made 50
// long as each run starts,
// then grows and shrinks as the level deals with it; when the level ends it is played again in the
// same launch. The first run and the first replay are the warm-up: a whole replay (the scene
// loaded again, played, left) takes the pools and kept lists to the sizes a run needs. The steady
// counts cover the replays after it, split by where each allocation is made (alloc_sites.h): the
// game's, the engine's and the package's (steady_own_allocs_per_frame, whose sites are printed) and
// the platform stand-ins' (steady_stand_in_allocs_per_frame). The time spent reading those
// allocations' stacks is left out of the frames' times. A run that cannot go on (the level
// does not load, the run does not start, a frame fails) ends the benchmark with its reason and a
// non-zero exit status. Relies on the shipped content folder.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "bench/alloc_sites.h"
#include "bench/level_run.h"

namespace {

// Per thread: a frame's count is that of the thread running it, not the ad stand-ins' workers,
// which stand for the networks' own threads and work meanwhile.
thread_local uint64_t t_allocations = 0;
std::atomic<uint64_t> g_process_allocations{0};

}  // namespace

// Counting allocator: every heap allocation of the process goes through here. (g++ cannot see that
// these deletes pair with the news below.)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  ++t_allocations;
  bench::AllocSites::Note();
  g_process_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

using bench::kFrame;
using bench::kHeaviestLevel;
using bench::Run;
using bench::Drive;
using bench::LineLength;
using bench::RegisterAll;
using bench::Replay;
using bench::Running;

// Set when the benchmark could not run as meant: main's exit status says so, as well as the report.
std::string g_failure;

void Fail(benchmark::State& state, const std::string& why) {
  g_failure = why;
  state.SkipWithError(g_failure.c_str());
}

void BM_HeaviestLevelFrame(benchmark::State& state) {
  RegisterAll();
  bench::AllocSites::Prepare();
  Run run;
  if (!bench::Launch(run, kHeaviestLevel, "level-frame-bench")) {
    Fail(state, "the first run: " + run.error);
    return;
  }
  std::vector<double> frame_us;
  uint64_t allocations = 0, steady_allocations = 0, steady_process_allocations = 0, steady_frames = 0, objects = 0;
  int replays = 0;
  size_t line_sum = 0;
  for (auto _ : state) {
    engine::Engine* e = &run.session->GetEngine();
    if (!Running(*e)) {
      ++replays;
      if (!Replay(run, kHeaviestLevel)) {
        Fail(state, "replay " + std::to_string(replays) + ": " + run.error);
        break;
      }
    }
    line_sum += LineLength(*e);
    objects = std::max<uint64_t>(objects, e->ObjectCount());
    Drive(run);
    run.now += kFrame;
    const bool steady = replays > 1;
    if (steady) bench::AllocSites::Open();
    const uint64_t before = t_allocations, process_before = g_process_allocations.load();
    const auto noting_before = bench::AllocSites::NotingTime();
    const auto t0 = std::chrono::steady_clock::now();
    const bool ok = run.session->Frame(kFrame, &run.error);
    // Reading the stacks of the frame's allocations is the benchmark's work, not the frame's.
    const auto t1 = std::chrono::steady_clock::now() - (bench::AllocSites::NotingTime() - noting_before);
    const uint64_t made = t_allocations - before;
    bench::AllocSites::Close();
    allocations += made;
    if (steady) {
      steady_allocations += made;
      steady_process_allocations += g_process_allocations.load() - process_before;
      ++steady_frames;
    }
    frame_us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    if (!ok) {
      Fail(state, "a frame: " + run.error);
      break;
    }
  }
  run.bot.reset();
  run.session.reset();
  std::filesystem::remove_all(run.data);
  if (!g_failure.empty()) return;
  if (steady_frames == 0) {
    Fail(state, "no steady frames: fewer than two replays in the run");
    return;
  }
  std::sort(frame_us.begin(), frame_us.end());
  state.counters["median_us"] = frame_us[frame_us.size() / 2];
  state.counters["p99_us"] = frame_us[std::min(frame_us.size() - 1, frame_us.size() * 99 / 100)];
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frame_us.size());
  {
    const auto per_frame = [steady_frames](uint64_t n) { return static_cast<double>(n) / static_cast<double>(steady_frames); };
    const bench::AllocSites::Report sites = bench::AllocSites::Classify(DONUT_SOURCE_DIR);
    // Every steady allocation of the frame thread is noted once: a split that does not add up to
    // the count is a broken measurement, not a figure.
    if (sites.own + sites.stand_in != steady_allocations) {
      Fail(state, "the allocation sites (" + std::to_string(sites.own + sites.stand_in) +
                      ") do not add up to the steady allocations (" + std::to_string(steady_allocations) + ")");
      return;
    }
    state.counters["steady_allocs_per_frame"] = per_frame(steady_allocations);
    state.counters["steady_own_allocs_per_frame"] = per_frame(sites.own);
    state.counters["steady_stand_in_allocs_per_frame"] = per_frame(sites.stand_in);
    state.counters["steady_process_allocs_per_frame"] = per_frame(steady_process_allocations);
    for (size_t i = 0; i < sites.top_own.size() && i < 10; ++i)
      std::fprintf(stderr, "steady allocation site: %llu x %s\n", static_cast<unsigned long long>(sites.top_own[i].first),
                   sites.top_own[i].second.c_str());
  }
  state.counters["objects"] = static_cast<double>(objects);
  state.counters["replays"] = replays;
  state.counters["mean_line"] = static_cast<double>(line_sum) / static_cast<double>(frame_us.size());
}
// 13,500 frames: 225 s of play, the level and some two and a half replays of it.
BENCHMARK(BM_HeaviestLevelFrame)->Iterations(13500)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (!g_failure.empty()) {
    std::fprintf(stderr, "level_frame_bench could not run: %s\n", g_failure.c_str());
    return 1;
  }
  return 0;
}
