// The balance report's statistics against values published for the standard examples (the
// lady-tasting-tea table, the textbook Wilson intervals), and the edge counts the report meets:
// no trials, all successes, all failures.
#include "platform/sim/balance_stats.h"

#include <gtest/gtest.h>

namespace sim::stats {
namespace {

TEST(BalanceStats, WilsonIntervalMatchesKnownValues) {
  struct Case {
    int successes, trials;
    double low, high;
  } cases[] = {
      {5, 10, 0.2366, 0.7634},  {0, 10, 0.0, 0.2775},     {10, 10, 0.7225, 1.0},
      {81, 263, 0.2553, 0.3662}, {1, 1, 0.2065, 1.0},      {0, 0, 0.0, 1.0},
  };
  for (const Case& c : cases) {
    const Interval i = Wilson95(c.successes, c.trials);
    EXPECT_NEAR(i.low, c.low, 5e-5) << c.successes << "/" << c.trials;
    EXPECT_NEAR(i.high, c.high, 5e-5) << c.successes << "/" << c.trials;
  }
}

TEST(BalanceStats, FisherExactMatchesKnownTablesWhicheverWayRound) {
  struct Case {
    int a, b, c, d;
    double p;
  } cases[] = {
      {3, 1, 1, 3, 17.0 / 35.0},  // the tasting example: 0.4857
      {1, 9, 11, 3, 0.002759},    // the studying-by-sex example
      {0, 5, 5, 0, 2.0 / 252.0},  // the two extreme tables of C(10,5)
      {2, 2, 2, 2, 1.0},
      {0, 0, 0, 0, 1.0},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(FisherExact(c.a, c.b, c.c, c.d), c.p, 5e-7) << c.a << " " << c.b << " " << c.c << " " << c.d;
    EXPECT_NEAR(FisherExact(c.c, c.d, c.a, c.b), c.p, 5e-7) << "rows swapped";
    EXPECT_NEAR(FisherExact(c.b, c.a, c.d, c.c), c.p, 5e-7) << "columns swapped";
  }
}

TEST(BalanceStats, TwoProportionZMatchesTheNormalTail) {
  EXPECT_NEAR(TwoProportionZ(60, 100, 40, 100), 0.0046777, 1e-6);  // z = 2.828
  EXPECT_NEAR(TwoProportionZ(40, 100, 60, 100), 0.0046777, 1e-6);
  EXPECT_NEAR(TwoProportionZ(50, 100, 50, 100), 1.0, 1e-12);
  EXPECT_EQ(TwoProportionZ(10, 10, 20, 20), 1.0);  // both all successes
  EXPECT_EQ(TwoProportionZ(0, 0, 3, 5), 1.0);
}

TEST(BalanceStats, SmallCountsGoToFisherLargeOnesToZ) {
  const Comparison small = CompareProportions(3, 4, 1, 4);
  EXPECT_EQ(small.test, "fisher");
  EXPECT_NEAR(small.p, 17.0 / 35.0, 5e-7);
  const Comparison large = CompareProportions(60, 100, 40, 100);
  EXPECT_EQ(large.test, "z");
  EXPECT_NEAR(large.p, 0.0046777, 1e-6);
  // Large groups, but rare successes: an expected cell under 5.
  EXPECT_EQ(CompareProportions(2, 200, 5, 200).test, "fisher");
}

TEST(BalanceStats, HolmAdjustsInStepsAndKeepsTheOrder) {
  const std::vector<double> adjusted = Holm({0.01, 0.04, 0.03, 0.005});
  const std::vector<double> expected = {0.03, 0.06, 0.06, 0.02};
  ASSERT_EQ(adjusted.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(adjusted[i], expected[i], 1e-12) << i;
  EXPECT_EQ(Holm({0.5, 0.9}), (std::vector<double>{1.0, 1.0}));  // capped at 1
  EXPECT_TRUE(Holm({}).empty());
}

TEST(BalanceStats, QuantileInterpolatesBetweenRanks) {
  const std::vector<double> v = {1, 2, 3, 4};
  EXPECT_EQ(Quantile(v, 0), 1);
  EXPECT_EQ(Quantile(v, 1), 4);
  EXPECT_DOUBLE_EQ(Quantile(v, 0.5), 2.5);
  EXPECT_DOUBLE_EQ(Quantile(v, 0.25), 1.75);
  EXPECT_EQ(Quantile({7}, 0.9), 7);
  EXPECT_EQ(Quantile({}, 0.5), 0);
}

}  // namespace
}  // namespace sim::stats
