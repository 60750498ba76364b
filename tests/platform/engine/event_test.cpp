// Event: order, removal by id from any place (held in place or spilled to the heap), changes made
// while it is invoked, captures released on removal, and no allocation for a button's few listeners.
#include "platform/engine/event.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "support/allocation_counter.h"

namespace engine {
namespace {

struct RemoveCase {
  int listeners;
  int removed;  // index of the one removed
  std::string left;
};

void PrintTo(const RemoveCase& c, std::ostream* os) { *os << "listener " << c.removed << " of " << c.listeners; }

class EventRemove : public testing::TestWithParam<RemoveCase> {};

// Listeners are held two in place and the rest on the heap: removal must keep the order across both.
TEST_P(EventRemove, RemovingOneKeepsTheOthersInOrder) {
  const RemoveCase& c = GetParam();
  Event<> event;
  std::string calls;
  std::vector<Event<>::Id> ids;
  for (int i = 0; i < c.listeners; ++i) ids.push_back(event.Add([&calls, i] { calls += static_cast<char>('a' + i); }));
  EXPECT_TRUE(event.Remove(ids[c.removed]));
  EXPECT_FALSE(event.Remove(ids[c.removed])) << "an id removes once";
  EXPECT_EQ(event.Count(), static_cast<size_t>(c.listeners - 1));
  event.Invoke();
  EXPECT_EQ(calls, c.left);
  // A listener added after the removal goes to the end.
  event.Add([&calls] { calls += 'z'; });
  calls.clear();
  event.Invoke();
  EXPECT_EQ(calls, c.left + "z");
}

INSTANTIATE_TEST_SUITE_P(Places, EventRemove,
                         testing::Values(RemoveCase{1, 0, ""}, RemoveCase{2, 0, "b"}, RemoveCase{2, 1, "a"},
                                         RemoveCase{3, 0, "bc"}, RemoveCase{3, 1, "ac"}, RemoveCase{3, 2, "ab"},
                                         RemoveCase{5, 1, "acde"}, RemoveCase{5, 3, "abce"}));

TEST(EventTest, ChangesMadeDuringAnInvokeTakeEffectFromTheNextOne) {
  Event<int> event;
  std::vector<std::string> calls;
  Event<int>::Id second = 0;
  event.Add([&](int n) {
    calls.push_back("first " + std::to_string(n));
    event.Remove(second);
    event.Add([&](int m) { calls.push_back("added " + std::to_string(m)); });
  });
  second = event.Add([&](int n) { calls.push_back("second " + std::to_string(n)); });
  event.Invoke(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "second 1"})) << "the removed one still runs this time";
  calls.clear();
  event.Invoke(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"first 2", "added 2"})) << "the one added last time runs; the new one waits";
  EXPECT_EQ(event.Count(), 3u) << "the first listener added another one";
}

TEST(EventTest, RemovedAndClearedListenersReleaseWhatTheyCapture) {
  auto held = std::make_shared<int>(0);
  Event<> event;
  const auto id = event.Add([held] { ++*held; });
  event.Add([held] { ++*held; });
  event.Add([held] { ++*held; });
  EXPECT_EQ(held.use_count(), 4);
  event.Invoke();
  EXPECT_EQ(*held, 3);
  EXPECT_EQ(held.use_count(), 4) << "the invoke's copy is gone";
  event.Remove(id);
  EXPECT_EQ(held.use_count(), 3);
  event.Clear();
  EXPECT_EQ(held.use_count(), 1);
  EXPECT_TRUE(event.Empty());
}

TEST(EventTest, AnEmptyFunctionIsNotAdded) {
  Event<> event;
  EXPECT_EQ(event.Add(nullptr), 0u);
  EXPECT_TRUE(event.Empty());
}

// A button's panel starts in play and adds its listener then; the click follows.
TEST(EventTest, TwoSmallListenersAreAddedAndInvokedWithoutAllocating) {
  if (!testing_support::AllocationCounter::Available())
    GTEST_SKIP() << "allocations are not counted in sanitizer builds";
  int clicks = 0;
  int64_t allocations = 0;
  {
    testing_support::AllocationCounter count;
    Event<> event;
    int* counter = &clicks;
    event.Add([counter] { ++*counter; });
    event.Add([counter] { *counter += 10; });
    event.Invoke();
    event.Invoke();
    allocations = count.Count();
  }
  EXPECT_EQ(clicks, 22);
  EXPECT_EQ(allocations, 0);
}

}  // namespace
}  // namespace engine
