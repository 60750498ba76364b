// Tests for the sort-and-sweep broad phase: its pairs must equal a brute-force O(n^2) check on
// seeded random scenes that move, grow and shrink between calls, so the kept order is exercised.
// Relies on GoogleTest; scenes include exact touches, zero-size, inverted, huge and NaN boxes.
#include "platform/engine/sweep.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace engine {
namespace {

using Pairs = std::vector<std::pair<uint32_t, uint32_t>>;

Pairs BruteForce(const std::vector<Aabb>& boxes) {
  Pairs pairs;
  for (uint32_t i = 0; i < boxes.size(); ++i) {
    for (uint32_t j = i + 1; j < boxes.size(); ++j) {
      if (boxes[i].Overlaps(boxes[j])) pairs.emplace_back(i, j);
    }
  }
  return pairs;
}

// Objects along a track: lanes in x, a little height, spread over z. A share is snapped to a half
// unit grid so that faces touch exactly, and a few odd boxes test the edges of the contract.
class SceneMaker {
 public:
  explicit SceneMaker(uint32_t seed) : rng_(seed) {}

  Aabb Make(float track_length) {
    const float roll = Uniform(0, 1);
    if (roll < 0.005f) return Aabb{{NAN, 0, NAN}, {1, 1, Uniform(0, track_length)}};
    if (roll < 0.01f) return Aabb{{0, 0, Uniform(0, track_length)}, {1, 1, NAN}};
    if (roll < 0.02f) {
      const float inf = std::numeric_limits<float>::infinity();
      return Aabb{{-inf, -1, -inf}, {inf, 0, inf}};  // the ground under everything
    }
    if (roll < 0.04f) {  // min above max on some axis: overlaps per Aabb::Overlaps only, never assumed valid
      const float z = Uniform(0, track_length);
      return Aabb{{-1, 0, z + 1}, {1, 1, z}};
    }
    if (roll < 0.07f) {  // a long rail
      const float z = Uniform(0, track_length);
      return Aabb{{-0.2f, 0, z}, {0.2f, 0.3f, z + Uniform(10, 60)}};
    }
    glm::vec3 min(Uniform(-3, 3), Uniform(0, 2), Uniform(0, track_length));
    glm::vec3 size(Uniform(0, 1.5f), Uniform(0, 1.5f), Uniform(0, 2));
    if (roll < 0.35f) {
      min = glm::round(min * 2.0f) / 2.0f;
      size = glm::round(size * 2.0f) / 2.0f;
    }
    if (roll > 0.97f) size = glm::vec3(0);
    return Aabb{min, min + size};
  }

  void Nudge(Aabb& box) {
    const glm::vec3 step(Uniform(-0.1f, 0.1f), Uniform(-0.05f, 0.05f), Uniform(-0.4f, 0.4f));
    box.min += step;
    box.max += step;
  }

  float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng_); }
  int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

 private:
  std::mt19937 rng_;
};

TEST(SweepAndPrune, MatchesBruteForceAsScenesMoveGrowAndShrink) {
  constexpr float kTrack = 150;
  std::size_t total_pairs = 0;
  for (uint32_t seed : {1u, 2u, 3u, 17u, 4242u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    SceneMaker maker(seed);
    SweepAndPrune sweep;
    std::vector<Aabb> boxes;
    for (int i = 0; i < 300; ++i) boxes.push_back(maker.Make(kTrack));
    Pairs found;
    for (int step = 0; step < 60; ++step) {
      SCOPED_TRACE("step " + std::to_string(step));
      for (Aabb& box : boxes) {
        if (maker.Uniform(0, 1) < 0.3f) maker.Nudge(box);
      }
      if (!boxes.empty() && maker.Uniform(0, 1) < 0.3f) {
        boxes[maker.Int(0, static_cast<int>(boxes.size()) - 1)] = maker.Make(kTrack);  // teleport
      }
      if (step % 6 == 5) {
        const int change = maker.Int(-80, 80);
        if (change > 0) {
          for (int k = 0; k < change; ++k) boxes.push_back(maker.Make(kTrack));
        } else if (!boxes.empty() && maker.Int(0, 1) == 0) {
          // Removing from the middle shifts every later index.
          const int at = maker.Int(0, static_cast<int>(boxes.size()) - 1);
          const int count = std::min(-change, static_cast<int>(boxes.size()) - at);
          boxes.erase(boxes.begin() + at, boxes.begin() + at + count);
        } else {
          boxes.resize(boxes.size() - std::min<std::size_t>(-change, boxes.size()));
        }
      }
      if (step == 40) boxes.resize(1);
      if (step == 41) boxes.clear();

      found.assign(3, {7, 7});  // stale content must not survive
      sweep.FindPairs(boxes, found);
      const Pairs expected = BruteForce(boxes);
      ASSERT_EQ(found, expected);
      total_pairs += expected.size();
    }
  }
  // The scenes must be dense enough for the comparison to mean something.
  EXPECT_GT(total_pairs, 20000u);
}

TEST(SweepAndPrune, TouchingAlongTheTrackCountsAndOrderIsByIndex) {
  // Given out of z order and with equal starts, so neither the sort nor the output order is free.
  const std::vector<Aabb> boxes = {
      {{0, 0, 2}, {1, 1, 3}},
      {{0, 0, 1}, {1, 1, 2}},
      {{0, 0, 0}, {1, 1, 1}},
      {{0, 0, 0}, {1, 1, 0.5f}},
      {{0, 0, 3.01f}, {1, 1, 4}},
  };
  SweepAndPrune sweep;
  Pairs found;
  sweep.FindPairs(boxes, found);
  const Pairs expected = {{0, 1}, {1, 2}, {2, 3}};
  EXPECT_EQ(found, expected);
}

// The physics step's pair keys: the two counting passes must give std::sort's order, for keys
// crowded on a few first indices (one box over many) and spread thin, duplicates among them.
TEST(SortPairKeys, GivesTheOrderOfASortForEveryShapeOfInput) {
  std::mt19937 rng(5);
  std::vector<uint64_t> out;
  std::vector<uint32_t> count;
  for (const uint32_t n : {1u, 2u, 7u, 300u, 5000u})
    for (const size_t size : {size_t{0}, size_t{1}, size_t{50}, size_t{4000}}) {
      std::uniform_int_distribution<uint32_t> index(0, n - 1), crowded(0, std::min(n - 1, 2u));
      std::vector<uint64_t> keys;
      for (size_t k = 0; k < size; ++k)
        keys.push_back(uint64_t{k % 3 ? index(rng) : crowded(rng)} << 32 | index(rng));
      SortPairKeys(n, keys, out, count);
      std::sort(keys.begin(), keys.end());
      EXPECT_EQ(out, keys) << "n " << n << ", size " << size;
    }
}

}  // namespace
}  // namespace engine
