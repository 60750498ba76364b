// Delayed actions counted in the running engine's frame time, driven from late update.
#include "monetization/core/method_invoker.h"

#include "tests/monetization/monetization_test_support.h"

namespace monetization::test {
namespace {

// Covers when MethodInvoker runs a delayed action and what happens when an action changes the list
// during a pass. Entries go into a static list through InvokeDelayed, and engine frames count
// their delays down and run them. Actions capture locals of the test by reference, so they must
// run or be dropped before those locals go out of scope.
class MethodInvokerTest : public PackageTest {};

TEST_F(MethodInvokerTest, RunsOnTheFrameItsDelayIsUsedUp) {
  int ran_at = -1;
  int frame = 0;
  MethodInvoker::InvokeDelayed([&] { ran_at = frame; }, 0.35f, false);
  for (frame = 1; frame <= 6; ++frame) eng_.Frame(0.1f);
  // Three frames leave 0.05 s of the delay, and the fourth takes it below zero.
  EXPECT_EQ(ran_at, 4);  // 0.1 s frames: 0.35 s is used up during the fourth
  EXPECT_EQ(MethodInvoker::Count(), 0);
}

TEST_F(MethodInvokerTest, TimeScaleZeroFreezesOnlyScaledDelays) {
  const struct {
    bool ignore_time_scale;
    bool runs_while_frozen;
  } cases[] = {{false, false}, {true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ignore_time_scale ? "unscaled" : "scaled");
    // Drops whatever the previous row left waiting, since such an entry would refer to that row's
    // "ran".
    MethodInvoker::Clear();
    eng_.GetTime().time_scale = 0;
    bool ran = false;
    MethodInvoker::InvokeDelayed([&] { ran = true; }, 0.5f, c.ignore_time_scale);
    Frames(20);
    EXPECT_EQ(ran, c.runs_while_frozen);
    eng_.GetTime().time_scale = 1;
    Frames(6);
    EXPECT_TRUE(ran);
  }
}

TEST_F(MethodInvokerTest, ZeroDelayRunsAtTheFirstStepEvenWhenFrozen) {
  eng_.GetTime().time_scale = 0;
  int runs = 0;
  // A frozen frame subtracts nothing, so an entry with no time left must count as due without any
  // progress.
  MethodInvoker::InvokeDelayed([&] { ++runs; }, 0, false);
  EXPECT_EQ(runs, 0);
  Frames(1);
  EXPECT_EQ(runs, 1);
  Frames(3);
  EXPECT_EQ(runs, 1);
}

TEST_F(MethodInvokerTest, EntriesAddedDuringThePassAreVisitedInIt) {
  std::vector<std::string> order;
  MethodInvoker::InvokeDelayed(
      [&] {
        order.push_back("outer");
        // Enough entries to make the list grow while the pass runs.
        for (int i = 0; i < 10; ++i)
          MethodInvoker::InvokeDelayed([&order, i] { order.push_back("added" + std::to_string(i)); }, 0, true);
        MethodInvoker::InvokeDelayed([&] { order.push_back("later"); }, 5, true);
      },
      0, false);
  MethodInvoker::InvokeDelayed([&] { order.push_back("second"); }, 0, false);
  Frames(1);
  // Outer, second and the ten added entries make 12. New entries go to the end of the list, so
  // "second" still runs before "added0".
  ASSERT_EQ(order.size(), 12u);
  EXPECT_EQ(order[0], "outer");
  EXPECT_EQ(order[1], "second");
  EXPECT_EQ(order[2], "added0");
  EXPECT_EQ(order[11], "added9");
  EXPECT_EQ(MethodInvoker::Count(), 1);  // the 5 s entry waits
}

TEST_F(MethodInvokerTest, ActionThatClearsTheListEndsThePassSafely) {
  int other = 0;
  MethodInvoker::InvokeDelayed([] { MethodInvoker::Clear(); }, 0, false);
  // Due in the same frame as the clearing action, but removed before the pass reaches it.
  MethodInvoker::InvokeDelayed([&] { ++other; }, 0, false);
  Frames(2);
  EXPECT_EQ(other, 0);
  EXPECT_EQ(MethodInvoker::Count(), 0);
}

}  // namespace
}  // namespace monetization::test
