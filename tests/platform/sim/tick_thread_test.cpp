// The stand-ins in a process without threads (the web page): the ad scheduler and the remote
// configuration's worker run their calls on the thread that ticks, at the Tick that reaches their
// due time, in due order. Each case runs in a child process, as the mode holds for a process's life.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include <string>
#include <thread>
#include <vector>

#include "platform/firebase.h"
#include "platform/sim/ad_sim_scheduler.h"
#include "platform/sim/firebase_remote_sim.h"

namespace sim {
namespace {

// Exits 0 when every check held, else 1 with the first failure on stderr.
[[noreturn]] void Finish(const std::vector<std::string>& failures) {
  for (const std::string& f : failures) fprintf(stderr, "%s\n", f.c_str());
  std::exit(failures.empty() ? 0 : 1);
}

[[noreturn]] void AdTasksOnTheTickingThread() {
  std::vector<std::string> failures;
  auto check = [&](bool ok, const std::string& what) {
    if (!ok) failures.push_back(what);
  };
  AdSimScheduler& s = AdSimScheduler::Instance();
  s.RunOnTickThread();
  const std::thread::id main = std::this_thread::get_id();
  std::vector<std::string> ran;
  bool off_thread = false;
  auto task = [&](std::string name) {
    return [&, name] {
      off_thread |= std::this_thread::get_id() != main;
      ran.push_back(name);
    };
  };
  const uint64_t lane = s.NewLane();
  s.Post(0.5, lane, task("late"));
  s.Post(0.2, lane, [&] {
    task("early")();
    s.Post(0.2, lane, task("child of early"));  // due now: runs in the same Tick
  });
  s.Post(0.3, 0, task("middle"));
  check(s.Tick(0.1), "the first Tick reports unfinished work");
  check(ran.empty(), "a task ran before its due time");
  check(s.Tick(0.4), "the second Tick reports unfinished work");
  check((ran == std::vector<std::string>{"early", "child of early", "middle"}),
        "the due tasks did not run in due order with the child in the same Tick");
  s.Tick(1);
  check(ran.size() == 4 && ran.back() == "late", "the last task did not run at its Tick");
  check(!off_thread, "a task ran on another thread");
  Finish(failures);
}

TEST(TickThreadDeathTest, AdTasksRunOnTheTickingThreadInDueOrderAtTheirTick) {
  EXPECT_EXIT(AdTasksOnTheTickingThread(), ::testing::ExitedWithCode(0), "");
}

[[noreturn]] void RemoteConfigOnTheTickingThread() {
  std::vector<std::string> failures;
  RunRemoteConfigOnTickThread();
  RemoteTiming timing;
  timing.dependency_check = 0.5;
  SetRemoteTiming(timing);
  TickFirebase(0);  // the engine's clock from here on
  const std::thread::id main = std::this_thread::get_id();
  int done = 0;
  bool off_thread = false;
  firebase::CheckAndFixDependenciesAsync([&](firebase::DependencyStatus) {
    ++done;
    off_thread |= std::this_thread::get_id() != main;
  });
  TickFirebase(0.4);
  if (done != 0) failures.push_back("the call finished before its latency");
  TickFirebase(0.6);
  if (done != 1) failures.push_back("the call did not finish at the Tick past its latency");
  if (off_thread) failures.push_back("the call finished on another thread");
  Finish(failures);
}

TEST(TickThreadDeathTest, RemoteConfigCallsFinishOnTheTickingThreadAtTheTickPastTheirLatency) {
  EXPECT_EXIT(RemoteConfigOnTheTickingThread(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace sim
