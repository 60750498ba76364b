// The main-thread queue under real threads and a real engine frame loop.
#include "monetization/core/thread_dispatcher.h"

#include <atomic>
#include <stdexcept>
#include <thread>

#include "tests/monetization/monetization_test_support.h"

namespace monetization::test {
namespace {

// Tests the queue that carries actions from other threads to the main thread. Actions enter
// through the static Enqueue and run either in an engine frame or in a direct call to
// ExecuteEvents. A drain holds the queue's lock while it runs actions, which decides what a nested
// or a concurrent Enqueue sees. The tests also cover how failing actions are reported and that an
// empty queue is passed over without locking.
class ThreadDispatcherTest : public PackageTest {
 protected:
  // Gives the tests an object to call ExecuteEvents on. It drains the same queue that the static
  // Enqueue fills.
  ThreadDispatcher dispatcher_;
};

TEST_F(ThreadDispatcherTest, ActionsFromManyThreadsRunOnceInOrderOnTheMainThread) {
  constexpr int kThreads = 8;
  constexpr int kPerThread = 125;
  struct Run {
    int thread;
    int seq;
    std::thread::id ran_on;
  };
  std::vector<Run> runs;  // touched only by the actions, i.e. on the main thread
  // Together with "go" this forms a starting gate: the workers report in and spin until all eight
  // are up, so that their Enqueue calls really overlap.
  std::atomic<int> ready{0};
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      ++ready;
      while (!go) std::this_thread::yield();
      for (int i = 0; i < kPerThread; ++i)
        ThreadDispatcher::Enqueue([&runs, t, i] { runs.push_back({t, i, std::this_thread::get_id()}); });
    });
  while (ready < kThreads) std::this_thread::yield();
  go = true;
  // Frames run while the threads are still queueing.
  for (int frame = 0; frame < 100000 && runs.size() < size_t{kThreads * kPerThread}; ++frame) eng_.Frame(0.01f);
  // Joined before the last frame, so nothing can be queued after it, even if the loop above gave
  // up at its frame limit.
  for (auto& th : threads) th.join();
  Frames(1);

  ASSERT_EQ(runs.size(), size_t{kThreads * kPerThread});
  std::vector<int> next(kThreads, 0);
  // Order is promised per thread only. Actions of different threads may interleave freely, so each
  // thread has its own expected number, and a lost or repeated action breaks that sequence.
  for (const Run& r : runs) {
    EXPECT_EQ(r.ran_on, std::this_thread::get_id());
    EXPECT_EQ(r.seq, next[static_cast<size_t>(r.thread)]) << "thread " << r.thread;
    next[static_cast<size_t>(r.thread)] = r.seq + 1;
  }
  // 8 threads with 125 actions each give 1000 runs; this shows that none of the threads came up
  // short.
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(next[static_cast<size_t>(t)], kPerThread);
  EXPECT_TRUE(ThreadDispatcher::adEventsQueueEmpty());
}

TEST_F(ThreadDispatcherTest, ActionQueuedByAnActionRunsInTheSameDrainAfterTheQueuedOnes) {
  std::vector<std::string> order;
  ThreadDispatcher::Enqueue([&] {
    order.push_back("a");
    // Runs while the drain holds the lock, so the lock has to admit the thread that already owns
    // it.
    ThreadDispatcher::Enqueue([&] { order.push_back("nested"); });
  });
  ThreadDispatcher::Enqueue([&] { order.push_back("b"); });
  EXPECT_FALSE(ThreadDispatcher::adEventsQueueEmpty());
  dispatcher_.ExecuteEvents();
  // The nested action joins the end of the queue behind "b", and the drain goes on until the queue
  // is empty.
  EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "nested"}));
  EXPECT_TRUE(ThreadDispatcher::adEventsQueueEmpty());
}

TEST_F(ThreadDispatcherTest, ThrowingActionsAreReportedAndTheRestRun) {
  const struct {
    bool use_logs;
  } modes[] = {{false}, {true}};
  for (const auto& mode : modes) {
    SCOPED_TRACE(mode.use_logs ? "UseLogs on" : "UseLogs off");
    // The stored flag picks where a failure goes: to the maker log when it is 1, to an AppMetrica
    // error event when it is 0.
    Store().SetInt("UseLogs", mode.use_logs ? 1 : 0);
    sim::EventLog::Instance().ClearMemory();
    // The event log is cleared for each row but the maker log keeps growing, so its lines are
    // counted from here.
    const size_t lines_before = Lines("maker").size();
    std::vector<int> ran;
    ThreadDispatcher::Enqueue([&] { ran.push_back(1); });
    ThreadDispatcher::Enqueue([] { throw std::runtime_error("boom"); });
    // An empty action is skipped without a report: the checks below expect two reports, both from
    // the throwing actions.
    ThreadDispatcher::Enqueue(nullptr);
    // Not derived from std::exception, so there is no message to read and the report says "unknown
    // exception".
    ThreadDispatcher::Enqueue([] { throw 7; });
    ThreadDispatcher::Enqueue([&] { ran.push_back(2); });
    dispatcher_.ExecuteEvents();
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));

    const auto errors = sim::EventLog::Instance().Find("AppMetrica", "error");
    const auto lines = Lines("maker");
    if (mode.use_logs) {
      EXPECT_TRUE(errors.empty());
      ASSERT_EQ(lines.size(), lines_before + 2);
      EXPECT_EQ(lines[lines_before].level, engine::LogLevel::Error);
      EXPECT_EQ(lines[lines_before].message, "[Dispatcher] Exception > Message : boom, StackTrace : ");
      EXPECT_EQ(lines[lines_before + 1].message,
                "[Dispatcher] Exception > Message : unknown exception, StackTrace : ");
    } else {
      EXPECT_EQ(lines.size(), lines_before);
      ASSERT_EQ(errors.size(), 2u);
      EXPECT_EQ(errors[0].Text("identifier"), "Dispatcher");
      EXPECT_EQ(errors[0].Text("message"), "boom");
      EXPECT_EQ(errors[1].Text("message"), "unknown exception");
    }
  }
}

TEST_F(ThreadDispatcherTest, IdleDrainTakesNoLock) {
  ThreadDispatcher::Enqueue([] {});
  // The counter is compared with a reading taken here, so locks taken by Enqueue or earlier tests
  // do not matter.
  const uint64_t after_enqueue = ThreadDispatcher::LockCount();
  dispatcher_.ExecuteEvents();
  EXPECT_EQ(ThreadDispatcher::LockCount(), after_enqueue + 1);  // the drain locked once
  const uint64_t drained = ThreadDispatcher::LockCount();
  // An empty queue has to be recognised before the lock is taken, as the drain may run in every
  // frame with nothing to do.
  for (int i = 0; i < 10; ++i) dispatcher_.ExecuteEvents();
  EXPECT_EQ(ThreadDispatcher::LockCount(), drained);
}

TEST_F(ThreadDispatcherTest, EnqueueFromAnotherThreadDuringADrainWaitsForIt) {
  std::atomic<bool> worker_done{false};
  std::atomic<bool> started{false};
  std::vector<std::string> order;
  // Lives outside the action because it can be joined only after the drain: a join inside the
  // action would wait for a thread that itself waits for the drain's lock.
  std::thread worker;
  ThreadDispatcher::Enqueue([&] {
    order.push_back("first");
    worker = std::thread([&] {
      started = true;
      ThreadDispatcher::Enqueue([&] { order.push_back("from worker"); });
      worker_done = true;
    });
    while (!started) std::this_thread::yield();
    // The worker is blocked on the lock this drain holds.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The flag is set after Enqueue returns, so it is still false here if the worker is held up.
    order.push_back(worker_done ? "worker got in" : "worker waited");
  });
  dispatcher_.ExecuteEvents();
  // After the join the worker's action is certain to be in the queue for the second drain.
  worker.join();
  EXPECT_EQ(order, (std::vector<std::string>{"first", "worker waited"}));
  dispatcher_.ExecuteEvents();
  EXPECT_EQ(order.back(), "from worker");
}

}  // namespace
}  // namespace monetization::test
