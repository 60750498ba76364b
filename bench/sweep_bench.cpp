// Broad-phase cost per simulation step on a long track: 2,000 boxes spread over z 0..2000, of
// which 500 move a little each step, as obstacles and pickups do in a running level.
// Relies on platform/engine/sweep.h and Google Benchmark. Compared against a fresh sweep (full
// sort every step) and the brute-force O(n^2) check that the tests use as the reference.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "platform/engine/sweep.h"

namespace {

using engine::Aabb;
using Pairs = std::vector<std::pair<uint32_t, uint32_t>>;

class Track {
 public:
  Track(int count, int moving, uint32_t seed) : rng_(seed) {
    std::uniform_real_distribution<float> z(0, kLength);
    std::uniform_real_distribution<float> size(0.5f, 1.5f);
    std::uniform_int_distribution<int> lane(-1, 1);
    std::uniform_real_distribution<float> jitter(-0.3f, 0.3f);
    for (int i = 0; i < count; ++i) {
      const glm::vec3 min(2.0f * static_cast<float>(lane(rng_)) + jitter(rng_), 0, z(rng_));
      boxes_.push_back(Aabb{min, min + glm::vec3(size(rng_), size(rng_), size(rng_))});
    }
    std::vector<uint32_t> all(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<uint32_t>(i);
    std::shuffle(all.begin(), all.end(), rng_);
    // About 12 m/s at 60 steps per second, either way along the track.
    std::uniform_real_distribution<float> speed(-0.2f, 0.2f);
    for (int i = 0; i < moving; ++i) movers_.push_back(Mover{all[static_cast<std::size_t>(i)], speed(rng_)});
  }

  void Step() {
    for (Mover& m : movers_) {
      Aabb& box = boxes_[m.index];
      if ((box.min.z < 0 && m.dz < 0) || (box.max.z > kLength && m.dz > 0)) m.dz = -m.dz;
      box.min.z += m.dz;
      box.max.z += m.dz;
    }
  }

  const std::vector<Aabb>& boxes() const { return boxes_; }

 private:
  static constexpr float kLength = 2000;
  struct Mover {
    uint32_t index;
    float dz;
  };
  std::mt19937 rng_;
  std::vector<Aabb> boxes_;
  std::vector<Mover> movers_;
};

void BM_SweepMovingTrack(benchmark::State& state) {
  Track track(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), 1);
  engine::SweepAndPrune sweep;
  Pairs pairs;
  sweep.FindPairs(track.boxes(), pairs);
  std::size_t total = 0;
  for (auto _ : state) {
    track.Step();
    sweep.FindPairs(track.boxes(), pairs);
    total += pairs.size();
    benchmark::DoNotOptimize(pairs.data());
  }
  state.counters["pairs_per_step"] = benchmark::Counter(static_cast<double>(total) / static_cast<double>(state.iterations()));
}
// The second size packs five boxes per metre of track, to show how crowding in z costs.
BENCHMARK(BM_SweepMovingTrack)->Args({2000, 500})->Args({10000, 2500});

// Same scene without the kept order: what the incremental re-sort saves.
void BM_SweepFreshEachStep(benchmark::State& state) {
  Track track(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), 1);
  Pairs pairs;
  for (auto _ : state) {
    track.Step();
    engine::SweepAndPrune sweep;
    sweep.FindPairs(track.boxes(), pairs);
    benchmark::DoNotOptimize(pairs.data());
  }
}
BENCHMARK(BM_SweepFreshEachStep)->Args({2000, 500});

void BM_BruteForceMovingTrack(benchmark::State& state) {
  Track track(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), 1);
  Pairs pairs;
  for (auto _ : state) {
    track.Step();
    pairs.clear();
    const std::vector<Aabb>& boxes = track.boxes();
    for (uint32_t i = 0; i < boxes.size(); ++i) {
      for (uint32_t j = i + 1; j < boxes.size(); ++j) {
        if (boxes[i].Overlaps(boxes[j])) pairs.emplace_back(i, j);
      }
    }
    benchmark::DoNotOptimize(pairs.data());
  }
}
BENCHMARK(BM_BruteForceMovingTrack)->Args({2000, 500});

}  // namespace

BENCHMARK_MAIN();
