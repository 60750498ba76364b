// The seeded generator: determinism per seed, integer ranges that exclude the top and reach every
// value about equally often, float ranges within both ends, empty ranges, and the engine's own
// generator following its configured seed.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/engine/random.h"

namespace engine {
namespace {

std::vector<uint32_t> Draw(Random& r, int n) {
  std::vector<uint32_t> out;
  for (int i = 0; i < n; ++i) out.push_back(r.NextU32());
  return out;
}

TEST(Random, ASeedGivesTheSameSequenceEveryTime) {
  Random a(42), b(42), other(43);
  EXPECT_EQ(Draw(a, 1000), Draw(b, 1000));
  for (int i = 0; i < 100; ++i) {
    EXPECT_EQ(a.Range(0, 1000), b.Range(0, 1000));
    EXPECT_EQ(a.Value(), b.Value());
  }
  Random fresh(42);
  EXPECT_NE(Draw(fresh, 100), Draw(other, 100));

  // Re-seeding starts the sequence over; seed 0 is a seed like any other.
  a.SetSeed(42);
  Random again(42);
  EXPECT_EQ(Draw(a, 100), Draw(again, 100));
  Random zero(0);
  const std::vector<uint32_t> z = Draw(zero, 100);
  EXPECT_GT(std::count_if(z.begin(), z.end(), [](uint32_t v) { return v != 0; }), 90);

  EngineConfig config;
  config.seed = 7;
  Engine engine(config);
  Random seven(7);
  EXPECT_EQ(Draw(engine.GetRandom(), 50), Draw(seven, 50));
}

struct IntRange {
  int min, max;
};

TEST(Random, IntegerRangesExcludeTheTopAndReachEveryValue) {
  const IntRange ranges[] = {{3, 8}, {-5, -1}, {0, 1}, {-2, 3}, {0, 10}, {1000, 1003}};
  Random r(1);
  for (const IntRange& range : ranges) {
    SCOPED_TRACE(::testing::Message() << "[" << range.min << ", " << range.max << ")");
    const int span = range.max - range.min;
    const int draws = 20000 * span;
    std::map<int, int> seen;
    for (int i = 0; i < draws; ++i) {
      const int v = r.Range(range.min, range.max);
      ASSERT_GE(v, range.min);
      ASSERT_LT(v, range.max);
      ++seen[v];
    }
    EXPECT_EQ(static_cast<int>(seen.size()), span);
    for (auto [value, count] : seen) {
      EXPECT_GT(count, 18000) << value;  // 20000 expected each; 10% either way is far out
      EXPECT_LT(count, 22000) << value;
    }
  }
  // The widest ranges do not overflow.
  for (int i = 0; i < 1000; ++i) {
    const int v = r.Range(INT_MIN, INT_MAX);
    EXPECT_LT(v, INT_MAX);
    const int w = r.Range(INT_MIN, 0);
    EXPECT_LT(w, 0);
  }
}

TEST(Random, AnEmptyIntegerRangeGivesMin) {
  Random r(3);
  EXPECT_EQ(r.Range(5, 5), 5);
  EXPECT_EQ(r.Range(5, 2), 5);
  EXPECT_EQ(r.Range(-1, -4), -1);
}

TEST(Random, FloatRangesStayWithinBothEnds) {
  Random r(9);
  float lowest = 1, highest = 0;
  double sum = 0;
  const int draws = 100000;
  for (int i = 0; i < draws; ++i) {
    const float v = r.Value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    lowest = std::min(lowest, v);
    highest = std::max(highest, v);
    sum += v;
  }
  EXPECT_LT(lowest, 0.001f);
  EXPECT_GT(highest, 0.999f);
  EXPECT_NEAR(sum / draws, 0.5, 0.01);

  for (int i = 0; i < 10000; ++i) {
    const float v = r.Range(-2.0f, 3.0f);
    ASSERT_GE(v, -2.0f);
    ASSERT_LE(v, 3.0f);
    const float w = r.Range(3.0f, -2.0f);  // ends in either order
    ASSERT_GE(w, -2.0f);
    ASSERT_LE(w, 3.0f);
  }
  EXPECT_EQ(r.Range(1.5f, 1.5f), 1.5f);
}

TEST(Random, PointsInsideTheUnitShapesStayInside) {
  Random r(11);
  float longest = 0;
  for (int i = 0; i < 10000; ++i) {
    const glm::vec3 p = r.InsideUnitSphere();
    ASSERT_LE(glm::dot(p, p), 1.0f);
    const glm::vec2 q = r.InsideUnitCircle();
    ASSERT_LE(glm::dot(q, q), 1.0f);
    longest = std::max({longest, glm::length(p), glm::length(q)});
  }
  EXPECT_GT(longest, 0.99f);
}

}  // namespace
}  // namespace engine
