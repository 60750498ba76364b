// Benchmarks for engine::Prefs: a read (map lookup) and write-through sets on a real file in
// a temporary folder, one committed statement per call. Figures depend on the disk and the
// OS page cache; synchronous=NORMAL means no fsync per set in WAL mode.
#include <benchmark/benchmark.h>
#include <stdlib.h>  // mkdtemp

#include <filesystem>
#include <memory>
#include <string>

#include "platform/engine/prefs.h"

namespace {

namespace fs = std::filesystem;

// A store in a fresh temporary folder, prefilled like a game's settings; removed afterwards.
class BenchStore {
 public:
  BenchStore() {
    std::string pattern = (fs::temp_directory_path() / "prefs_bench_XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return;
    folder_ = pattern;
    std::string error;
    prefs_ = engine::Prefs::Open(folder_ / "prefs.db", &error);
    if (!prefs_) return;
    for (int i = 0; i < 100; ++i) prefs_->SetInt("key" + std::to_string(i), i);
  }
  ~BenchStore() {
    prefs_.reset();
    std::error_code ec;
    if (!folder_.empty()) fs::remove_all(folder_, ec);
  }
  BenchStore(const BenchStore&) = delete;
  BenchStore& operator=(const BenchStore&) = delete;

  engine::Prefs* get() { return prefs_.get(); }

 private:
  fs::path folder_;
  std::unique_ptr<engine::Prefs> prefs_;
};

void BM_PrefsGetInt(benchmark::State& state) {
  BenchStore store;
  if (!store.get()) return state.SkipWithError("could not open the store");
  for (auto _ : state) benchmark::DoNotOptimize(store.get()->GetInt("key42"));
}
BENCHMARK(BM_PrefsGetInt);

void BM_PrefsSetInt(benchmark::State& state) {
  BenchStore store;
  if (!store.get()) return state.SkipWithError("could not open the store");
  int32_t value = 0;
  for (auto _ : state) {
    if (!store.get()->SetInt("best_score", ++value)) return state.SkipWithError("write failed");
  }
}
BENCHMARK(BM_PrefsSetInt);

void BM_PrefsSetString(benchmark::State& state) {
  BenchStore store;
  if (!store.get()) return state.SkipWithError("could not open the store");
  std::string value(static_cast<size_t>(state.range(0)), 'a');
  int n = 0;
  for (auto _ : state) {
    value[0] = static_cast<char>('a' + n++ % 26);
    if (!store.get()->SetString("player_name", value)) return state.SkipWithError("write failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_PrefsSetString)->Arg(16)->Arg(1024);

}  // namespace

BENCHMARK_MAIN();
