// Timed routines driven through real frames: when each kind of wait resumes (scaled, unscaled, with
// the time scale at 0), nested and awaited routines, stopping, and how routines end with their
// component or object, and that starting routines in a steady game allocates nothing. Routines
// record "what@frame" lines so each case checks the resume frame.
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "support/allocation_counter.h"
#include "tests/platform/engine/engine_test_support.h"

namespace engine::core_test {
namespace {

int64_t FrameNow() { return Engine::Current()->GetTime().frame_count; }
void RecordAt(const std::string& what) { Record(what + "@" + std::to_string(FrameNow())); }

template <class Wait>
Routine WaitThenRecord(Wait wait, std::string what) {
  co_await wait;
  RecordAt(what);
}

Routine Ticker(std::string what) {
  for (;;) {
    RecordAt(what);
    co_await NextFrame{};
  }
}

Routine WaitFrames(int n, std::string what) {
  RecordAt(what + ".begin");
  for (int i = 0; i < n; ++i) co_await NextFrame{};
  RecordAt(what + ".end");
}

Routine Nested(int child_frames) {
  RecordAt("parent.begin");
  co_await WaitFrames(child_frames, "child");
  RecordAt("parent.end");
}

Routine Outer() {
  RecordAt("outer.begin");
  co_await Nested(2);
  RecordAt("outer.end");
}

Routine AwaitHandle(RoutineHandle other, std::string what = "waiter") {
  co_await other;
  RecordAt(what);
}

Routine AwaitBoth(RoutineHandle first, RoutineHandle second, std::string what) {
  co_await first;
  co_await second;
  RecordAt(what);
}

// A component with no hooks of its own, to own routines.
class Host : public Component {};

class RoutineTest : public EngineTest {
 protected:
  RoutineTest() : object(engine.CreateObject("Host")), host(object.AddComponent<Host>()) {}
  GameObject& object;
  Host& host;
};

struct WaitCase {
  const char* name;
  std::function<Routine()> make;
  float time_scale;
  int64_t resume_frame;  // counted from the frame the routine started after; -1 for never
};

TEST_F(RoutineTest, EachWaitResumesOnItsFrame) {
  const WaitCase cases[] = {
      {"next frame", [] { return WaitThenRecord(NextFrame{}, "resumed"); }, 1, 1},
      {"next frame, time frozen", [] { return WaitThenRecord(NextFrame{}, "resumed"); }, 0, 1},
      {"0.5 s", [] { return WaitThenRecord(Seconds{0.5f}, "resumed"); }, 1, 30},
      {"0.5 s at double speed", [] { return WaitThenRecord(Seconds{0.5f}, "resumed"); }, 2, 15},
      {"0.5 s, time frozen", [] { return WaitThenRecord(Seconds{0.5f}, "resumed"); }, 0, -1},
      {"0.5 real s, time frozen", [] { return WaitThenRecord(RealSeconds{0.5f}, "resumed"); }, 0, 30},
      {"0.5 real s at double speed", [] { return WaitThenRecord(RealSeconds{0.5f}, "resumed"); }, 2, 30},
  };
  for (const WaitCase& c : cases) {
    SCOPED_TRACE(c.name);
    Frames(10);  // start mid-run, not at time 0
    engine.GetTime().time_scale = c.time_scale;
    const RoutineHandle h = host.StartRoutine(c.make());
    EXPECT_TRUE(h.Running());
    Take();
    Frames(120);
    const Log log_now = Take();
    if (c.resume_frame < 0) {
      EXPECT_EQ(log_now, Log{});
      EXPECT_TRUE(h.Running());
      host.StopAllRoutines();
    } else {
      const int64_t started_after = FrameNow() - 120;
      EXPECT_EQ(log_now, (Log{"resumed@" + std::to_string(started_after + c.resume_frame)}));
      EXPECT_FALSE(h.Running());
    }
    engine.GetTime().time_scale = 1;
    EXPECT_EQ(engine.Routines().Count(), 0u);
  }
}

TEST_F(RoutineTest, UntilResumesOnTheFirstFrameItsConditionHolds) {
  bool ready = false;
  host.StartRoutine(WaitThenRecord(Until{[&ready] { return ready; }}, "resumed"));
  Frames(4);
  EXPECT_EQ(Take(), Log{});
  ready = true;
  Frames(3);
  EXPECT_EQ(Take(), (Log{"resumed@5"}));

  // A condition that already holds does not wait at all.
  const RoutineHandle h = host.StartRoutine(WaitThenRecord(Until{[] { return true; }}, "at once"));
  EXPECT_EQ(Take(), (Log{"at once@7"}));
  EXPECT_FALSE(h.Running());
}

TEST_F(RoutineTest, ANestedRoutineResumesItsParentInTheFrameItEnds) {
  host.StartRoutine(Nested(3));
  Frames(5);
  EXPECT_EQ(Take(), (Log{"parent.begin@0", "child.begin@0", "child.end@3", "parent.end@3"}));

  // Two levels deep, started mid-frame from an update: every level ends in the same frame.
  Recorder& r = AddRecorder(engine.CreateObject("Starter"));
  r.On("Update", [&] {
    r.StartRoutine(Outer());
    r.On("Update", [] {});
  });
  Frames(4);
  EXPECT_EQ(Matching(Take(), "@"), (Log{"outer.begin@6", "parent.begin@6", "child.begin@6", "child.end@8",
                                        "parent.end@8", "outer.end@8"}));

  // A child that never waits lets its parent carry on at once.
  const RoutineHandle h = host.StartRoutine(Nested(0));
  EXPECT_EQ(Take(), (Log{"parent.begin@9", "child.begin@9", "child.end@9", "parent.end@9"}));
  EXPECT_FALSE(h.Running());
  EXPECT_EQ(engine.Routines().Count(), 0u);
}

TEST_F(RoutineTest, AwaitingAHandleResumesWhenThatRoutineEndsOrIsStopped) {
  const RoutineHandle worker = host.StartRoutine(WaitFrames(5, "worker"));
  host.StartRoutine(AwaitHandle(worker));
  Frames(6);
  EXPECT_EQ(Take(), (Log{"worker.begin@0", "worker.end@5", "waiter@5"}));

  RoutineHandle stopped = host.StartRoutine(WaitFrames(50, "long"));
  host.StartRoutine(AwaitHandle(stopped));
  Frames(2);
  host.StopRoutine(stopped);
  Frames(2);
  EXPECT_EQ(Take(), (Log{"long.begin@6", "waiter@9"}));

  // An empty or finished handle is no wait.
  host.StartRoutine(AwaitHandle(RoutineHandle{}));
  host.StartRoutine(AwaitHandle(worker));
  EXPECT_EQ(Take(), (Log{"waiter@10", "waiter@10"}));
}

TEST_F(RoutineTest, WaitersOfOneRoutineResumeInStartOrderWhateverOrderTheyBeganWaiting) {
  const RoutineHandle worker = host.StartRoutine(WaitFrames(5, "worker"));
  const RoutineHandle brief = host.StartRoutine(WaitFrames(1, "brief"));
  // "first" starts first but waits for the worker only after the brief routine; "second" waits at once.
  host.StartRoutine(AwaitBoth(brief, worker, "first"));
  host.StartRoutine(AwaitHandle(worker, "second"));
  // A waiter stopped before the end does not resume, and does not keep the others from it.
  RoutineHandle dropped = host.StartRoutine(AwaitHandle(worker, "dropped"));
  Frames(2);
  host.StopRoutine(dropped);
  Frames(4);
  EXPECT_EQ(Take(), (Log{"worker.begin@0", "brief.begin@0", "brief.end@1", "worker.end@5", "first@5", "second@5"}));
}

TEST_F(RoutineTest, StopRoutineAndStopAllEndRoutinesAtOnce) {
  RoutineHandle ticker = host.StartRoutine(Ticker("tick"));
  const RoutineHandle other = host.StartRoutine(Ticker("other"));
  Frames(2);
  host.StopRoutine(ticker);
  EXPECT_FALSE(ticker.Running());
  EXPECT_EQ(ticker.Id(), 0u);
  EXPECT_TRUE(other.Running());
  Frames(2);
  host.StopAllRoutines();
  Frames(2);
  EXPECT_EQ(Take(), (Log{"tick@0", "other@0", "tick@1", "other@1", "tick@2", "other@2", "other@3", "other@4"}));
  EXPECT_FALSE(other.Running());
  EXPECT_EQ(engine.Routines().Count(), 0u);
}

struct EndCase {
  const char* name;
  std::function<void(Engine&, Host&)> act;
  bool keeps_running;
};

TEST_F(RoutineTest, RoutinesEndWithTheirComponentOrObjectButNotWhenOnlyDisabled) {
  const EndCase cases[] = {
      {"component disabled", [](Engine&, Host& h) { h.SetEnabled(false); }, true},
      {"object deactivated", [](Engine&, Host& h) { h.Owner().SetActive(false); }, false},
      {"parent deactivated", [](Engine&, Host& h) { h.Xform().Parent()->Owner().SetActive(false); }, false},
      {"component destroyed", [](Engine& e, Host& h) { e.Destroy(h); }, false},
      {"object destroyed", [](Engine& e, Host& h) { e.Destroy(h.Owner()); }, false},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject& parent = engine.CreateObject("Parent");
    GameObject& child = engine.CreateObject("Child", &parent.Xform());
    Host& h = child.AddComponent<Host>();
    const RoutineHandle r = h.StartRoutine(Ticker("tick"));
    const Ref<GameObject> child_ref(child);
    Frames(1);
    Take();
    c.act(engine, h);
    Frames(1);  // a destroy takes effect at the end of this frame
    Take();
    Frames(3);
    EXPECT_EQ(Take().size(), c.keeps_running ? 3u : 0u);
    EXPECT_EQ(r.Running(), c.keeps_running);
    // Turning things back on does not bring a routine back.
    if (!c.keeps_running && child_ref) {
      parent.SetActive(true);
      child.SetActive(true);
      Frames(2);
      EXPECT_EQ(Take(), Log{});
    }
    engine.Destroy(parent);
    Frames(1);
    EXPECT_EQ(engine.Routines().Count(), 0u);
    Take();
  }
}

Routine DeactivateOwnObject(Component* owner) {
  co_await NextFrame{};
  RecordAt("before");
  owner->Owner().SetActive(false);
  RecordAt("after");  // the body runs on to its next wait, then is gone
  co_await NextFrame{};
  RecordAt("resumed");
}

Routine StopSelf(Component* owner, std::shared_ptr<RoutineHandle> self) {
  co_await NextFrame{};
  owner->StopRoutine(*self);
  RecordAt("stopped");
  co_await NextFrame{};
  RecordAt("resumed");
}

Routine DeactivateThenNest(Component* owner) {
  co_await NextFrame{};
  owner->Owner().SetActive(false);
  co_await Ticker("orphan");
}

TEST_F(RoutineTest, ARoutineThatEndsItselfWhileRunningIsSafe) {
  host.StartRoutine(DeactivateOwnObject(&host));
  Frames(3);
  EXPECT_EQ(Take(), (Log{"before@1", "after@1"}));
  EXPECT_EQ(engine.Routines().Count(), 0u);

  object.SetActive(true);
  auto self = std::make_shared<RoutineHandle>();
  *self = host.StartRoutine(StopSelf(&host, self));
  Frames(3);
  EXPECT_EQ(Take(), (Log{"stopped@4"}));
  EXPECT_EQ(engine.Routines().Count(), 0u);

  // A routine stopped while it runs starts no nested routine on its way to suspending.
  host.StartRoutine(DeactivateThenNest(&host));
  Frames(1);
  Take();
  Frames(3);
  EXPECT_EQ(Take(), Log{});
  EXPECT_EQ(engine.Routines().Count(), 0u);
}

// Starts `n` routines while it runs (the scheduler's list grows under it), then waits itself.
Routine Spawner(Host* host, int n, std::string what) {
  RecordAt(what + ".begin");
  for (int i = 0; i < n; ++i) host->StartRoutine(WaitThenRecord(NextFrame{}, what + ".child" + std::to_string(i)));
  co_await WaitFrames(1, what + ".nested");
  co_await Seconds{0.5f};
  RecordAt(what + ".end");
}

TEST_F(RoutineTest, RoutinesStartedByARunningRoutineLeaveItsWaitsAsTheyWere) {
  // A routine that starts hundreds of others as it runs, directly and as the waiter woken by a
  // routine that ends, keeps its own waits (a nested routine, then half a second); every child
  // resumes on the next frame.
  const RoutineHandle first = host.StartRoutine(WaitFrames(2, "first"));
  host.StartRoutine(Spawner(&host, 300, "a"));
  auto woken = [](Host* h, RoutineHandle awaited) -> Routine {
    co_await awaited;
    co_await Spawner(h, 300, "b");
  };
  host.StartRoutine(woken(&host, first));
  Frames(40);
  const Log lines = Take();
  const auto at = [&lines](const std::string& what) {
    for (const std::string& line : lines)
      if (line.rfind(what + "@", 0) == 0) return std::stoi(line.substr(what.size() + 1));
    return -1;
  };
  EXPECT_EQ(at("a.begin"), 0);
  EXPECT_EQ(at("a.nested.end"), 1);
  EXPECT_EQ(at("a.end"), 31);
  EXPECT_EQ(at("first.end"), 2);
  EXPECT_EQ(at("b.begin"), 2);
  EXPECT_EQ(at("b.nested.end"), 3);
  EXPECT_EQ(at("b.end"), 33);
  for (int i = 0; i < 300; i += 37) {
    EXPECT_EQ(at("a.child" + std::to_string(i)), 1) << i;
    EXPECT_EQ(at("b.child" + std::to_string(i)), 3) << i;
  }
  EXPECT_EQ(lines.size(), 2u * 300 + 2 * 4 + 2);
  EXPECT_EQ(engine.Routines().Count(), 0u);
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectIsRefused) {
  std::vector<std::string> warnings;
  const LogHook previous = SetLogHook([&](LogLevel level, std::string_view, std::string_view message) {
    if (level == LogLevel::Warning) warnings.emplace_back(message);
  });
  object.SetActive(false);
  const RoutineHandle h = host.StartRoutine(Ticker("tick"));
  SetLogHook(previous);
  EXPECT_FALSE(h.Running());
  EXPECT_FALSE(h);
  Frames(2);
  EXPECT_EQ(Take(), Log{});  // not even the part before the first wait ran
  EXPECT_EQ(engine.Routines().Count(), 0u);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("Host"), std::string::npos);
}

TEST_F(RoutineTest, RoutinesAdvanceAfterUpdateAndBeforeLateUpdate) {
  Recorder& r = AddRecorder(engine.CreateObject("R"));
  r.StartRoutine(Ticker("tick"));
  Frames(1);
  EXPECT_EQ(Take(), (Log{"R.Awake", "R.OnEnable", "tick@0", "R.Start", "R.Update", "tick@1", "R.LateUpdate"}));
}

Routine CountAfter(int frames, int* done) {
  for (int i = 0; i < frames; ++i) co_await NextFrame{};
  co_await Seconds{0.02f};
  ++*done;
}

Routine CountNested(int* done) {
  co_await CountAfter(1, done);
  ++*done;
}

// Routines of a pickup or a burst start and end all the time; once the same kinds have run
// before, their frames, scheduler entries and id slots are reused.
TEST_F(RoutineTest, StartingRoutinesOfKindsSeenBeforeAllocatesNothing) {
  if (!testing_support::AllocationCounter::Available())
    GTEST_SKIP() << "allocations are not counted in sanitizer builds";
  int done = 0;
  auto round = [&] {
    for (int i = 0; i < 20; ++i) {
      host.StartRoutine(CountAfter(i % 3, &done));
      host.StartRoutine(CountNested(&done));
    }
    Frames(10);
  };
  round();  // warm-up: the pools and lists grow to their size
  ASSERT_EQ(done, 60);
  int64_t allocations = 0;
  {
    testing_support::AllocationCounter count;
    round();
    allocations = count.Count();
  }
  EXPECT_EQ(done, 120);
  EXPECT_EQ(allocations, 0);
}

}  // namespace
}  // namespace engine::core_test
