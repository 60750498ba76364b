// The main-thread dispatcher: the cost of an idle frame's drain (no action queued, so no lock), and
// a drain of 1,000 actions queued from 8 threads at once. Figures go to the README's table.
#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>
#include <vector>

#include "monetization/core/thread_dispatcher.h"

namespace {

using monetization::ThreadDispatcher;

void BM_DispatcherIdleFrame(benchmark::State& state) {
  ThreadDispatcher dispatcher;
  dispatcher.ExecuteEvents();
  const uint64_t locks_before = ThreadDispatcher::LockCount();
  for (auto _ : state) dispatcher.ExecuteEvents();
  if (ThreadDispatcher::LockCount() != locks_before) state.SkipWithError("an idle drain took the lock");
}
BENCHMARK(BM_DispatcherIdleFrame);

// Eight threads queue 125 actions each; the timed part is the main thread's drain of all 1,000.
void BM_DispatcherDrain1000From8Threads(benchmark::State& state) {
  constexpr int kThreads = 8, kEach = 125;
  ThreadDispatcher dispatcher;
  int ran = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back([&ran] {
        for (int i = 0; i < kEach; ++i) ThreadDispatcher::Enqueue([&ran] { ++ran; });
      });
    for (std::thread& t : threads) t.join();
    state.ResumeTiming();
    dispatcher.ExecuteEvents();
  }
  if (ran != static_cast<int>(state.iterations()) * kThreads * kEach) state.SkipWithError("actions were lost");
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kThreads * kEach);
}
BENCHMARK(BM_DispatcherDrain1000From8Threads)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
