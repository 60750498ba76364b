// The step detector and the shuffle bag.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "game/ui/sequence_random.h"
#include "game/ui/value_interpolater.h"
#include "platform/engine/engine.h"

namespace game {
namespace {

// Checks two small value helpers by calling them directly, with no scene loaded. The step detector
// is driven from a table: values go in one after another, and after each call both the reported
// flag and the moved reference are compared. The shuffle bag is drawn from in whole rounds, which
// are compared as multisets so that the order stays free. Both helpers carry state between calls,
// so the order of calls within a test matters.
struct StepCase {
  const char* name;
  float start, margin;
  std::vector<float> values;          // evaluated in turn
  std::vector<bool> reached;          // reported
  std::vector<float> reference_after;
};

class StepDetector : public testing::TestWithParam<StepCase> {};

TEST_P(StepDetector, MovesTheReferenceOneStepPerCall) {
  const StepCase& c = GetParam();
  ValueInterpolater v(c.start, c.margin);
  for (size_t i = 0; i < c.values.size(); ++i) {
    // Starting from the opposite of the expected answer means Evaluate has to write the flag on
    // each call, whether or not a step was reached.
    bool reached = !c.reached[i];
    v.Evaluate(c.values[i], reached);
    EXPECT_EQ(reached, c.reached[i]) << "call " << i;
    EXPECT_FLOAT_EQ(v.m_value, c.reference_after[i]) << "call " << i;
  }
}

// A distance equal to the margin counts as a step, and one call moves the reference by one margin
// at most. From 0 with margin 2, the value 7 gives 2, 4 and 6, then stops because the remaining 1
// is below the margin.
INSTANTIATE_TEST_SUITE_P(
    Cases, StepDetector,
    testing::Values(StepCase{"DownWithinAndPast", 10, 1, {9.2f, 8.5f, 8.5f}, {false, true, false}, {10, 9, 9}},
                    StepCase{"UpExactlyOneStep", 10, 1, {11, 11}, {true, false}, {11, 11}},
                    StepCase{"JumpOfThreeStepsOverThreeCalls", 0, 2, {7, 7, 7, 7}, {true, true, true, false}, {2, 4, 6, 6}},
                    StepCase{"BackAndForth", 5, 0.5f, {5.6f, 4.9f, 4.4f}, {true, true, true}, {5.5f, 5, 4.5f}},
                    StepCase{"ZeroStepNeverReports", 3, 0, {3, 10, -10}, {false, false, false}, {3, 3, 3}}),
    [](const testing::TestParamInfo<StepCase>& row) { return std::string(row.param.name); });

TEST(StepDetector, UpdateMarginChangesTheStep) {
  ValueInterpolater v(0, 1);
  v.UpdateMargin(5);
  bool reached = true;
  v.Evaluate(3, reached);
  EXPECT_FALSE(reached);
  v.Evaluate(5, reached);
  EXPECT_TRUE(reached);
  EXPECT_FLOAT_EQ(v.m_value, 5);
}

// Draws a whole number of rounds.
std::vector<int> Draw(SequenceRandom& bag, int count) {
  std::vector<int> out;
  for (int i = 0; i < count; ++i) out.push_back(bag.getSequenceRandom());
  return out;
}
std::multiset<int> AsSet(const std::vector<int>& v, size_t from, size_t n) {
  return std::multiset<int>(v.begin() + static_cast<std::ptrdiff_t>(from), v.begin() + static_cast<std::ptrdiff_t>(from + n));
}

TEST(ShuffleBag, EveryRoundHoldsEachIndexOnceInAnOrderThatVaries) {
  for (const int n : {1, 3, 7}) {
    SCOPED_TRACE(n);
    engine::Engine eng;
    SequenceRandom bag;
    bag.InitilizeRandom(n);
    constexpr int kRounds = 40;
    // One long draw is cut at multiples of n: for n = 3, round 2 is draws 6 to 8.
    const std::vector<int> draws = Draw(bag, n * kRounds);
    std::multiset<int> all;
    for (int k = 0; k < n; ++k) all.insert(k);
    std::set<std::vector<int>> orders;
    for (int r = 0; r < kRounds; ++r) {
      EXPECT_EQ(AsSet(draws, static_cast<size_t>(r * n), static_cast<size_t>(n)), all) << "round " << r;
      orders.insert(std::vector<int>(draws.begin() + r * n, draws.begin() + (r + 1) * n));
    }
    // A single index has just one possible order, so variation can only be asked of larger bags.
    if (n > 1) {
      EXPECT_GT(orders.size(), 1u) << "the order is drawn, not fixed";
    }
  }
}

TEST(ShuffleBag, AddIndexAppendsOrEmptiesTheBag) {
  engine::Engine eng;
  SequenceRandom bag;
  bag.InitilizeRandom(2);
  bag.AddIndex(false, 7);
  EXPECT_EQ(AsSet(Draw(bag, 3), 0, 3), (std::multiset<int>{0, 1, 7}));
  EXPECT_EQ(AsSet(Draw(bag, 2), 0, 2), (std::multiset<int>{0, 1})) << "the refill has the initial length only";

  bag.getSequenceRandom();  // one left in this round
  // The index passed along with true is not added: nothing remains afterwards.
  bag.AddIndex(true, 0);
  EXPECT_EQ(bag.Remaining(), 0);
  EXPECT_EQ(AsSet(Draw(bag, 2), 0, 2), (std::multiset<int>{0, 1})) << "an emptied bag starts a fresh round";
}

TEST(ShuffleBag, AnEmptyBagOfNoLengthGivesMinusOne) {
  SequenceRandom bag;
  EXPECT_EQ(bag.getSequenceRandom(), -1);
  // A negative length behaves like zero, so the bag has nothing to refill from and an added 9
  // comes out once.
  bag.InitilizeRandom(-4);
  EXPECT_EQ(bag.getSequenceRandom(), -1);
  bag.AddIndex(false, 9);
  EXPECT_EQ(bag.getSequenceRandom(), 9);
  EXPECT_EQ(bag.getSequenceRandom(), -1);
}

}  // namespace
}  // namespace game
