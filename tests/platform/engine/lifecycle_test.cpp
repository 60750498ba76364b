// Lifecycle behaviour of the engine core: the order of callbacks within a frame, fixed-step counts,
// enabling, disabling and destroying (deferred, cascading, re-entrant), batches, scene loads and
// application events. Recorders append "Label.Hook" lines so each case asserts an exact sequence.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "support/allocation_counter.h"
#include "tests/platform/engine/engine_test_support.h"

namespace engine::core_test {
namespace {

// Waits before it records, so starting it logs nothing and each later resume adds one line. The
// text is taken by value because the coroutine outlives the call: a reference to the caller's
// temporary would dangle at the first resume. It never returns, so it runs until its owner stops
// it.
Routine Ticker(std::string line) {
  for (;;) {
    co_await NextFrame{};
    Record(line);
  }
}

// Compares whole lines, so counting "Made.Awake" leaves out "MadeChild.Awake".
int CountOf(const Log& log, const std::string& line) {
  int n = 0;
  for (const std::string& l : log) n += l == line;
  return n;
}

using LifecycleTest = EngineTest;

// Each phase finishes for all objects before the next begins, and objects take their turn in
// creation order. The routine resumes after every Update and before the first LateUpdate.
TEST_F(LifecycleTest, OneFrameRunsStartFixedUpdateRoutinesAndLateUpdateInOrder) {
  GameObject& a = engine.CreateObject("A");
  Recorder& ra = AddRecorder(a);
  AddRecorder(engine.CreateObject("B"));
  ra.StartRoutine(Ticker("A.Routine"));
  EXPECT_EQ(Take(), (Log{"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable"}));

  Frames(1);  // 1/60 s does not reach the 0.02 s step yet
  EXPECT_EQ(Take(), (Log{"A.Start", "B.Start", "A.Update", "B.Update", "A.Routine", "A.LateUpdate",
                         "B.LateUpdate"}));
  Frames(1);  // 2/60 s: one step
  EXPECT_EQ(Take(), (Log{"A.FixedUpdate", "B.FixedUpdate", "A.Update", "B.Update", "A.Routine",
                         "A.LateUpdate", "B.LateUpdate"}));
}

// One run of equal frames. The expected steps are the clamped frame time, times the scale, times
// the frame count, divided by the fixed step.
struct FixedStepCase {
  const char* name;
  float frame_dt;
  float time_scale;
  float fixed_dt;
  int frames;
  int steps;
};

// Sixty frames of 1/60 s make 1 s, which holds 50 steps of 0.02 s; at scale 0.5 only 0.5 s passes,
// so 25 steps. The stall case asks for 3 s but each frame counts as 1/3 s, so it also gets 1 s and
// 50 steps. Long runs show that rounding neither loses nor adds a step.
TEST_F(LifecycleTest, FixedStepsFollowTheAccumulatorOfScaledTime) {
  const FixedStepCase cases[] = {
      {"60 frames of 1/60 s", kFrame, 1, 0.02f, 60, 50},
      {"600 frames of 1/60 s", kFrame, 1, 0.02f, 600, 500},
      {"time scale 0", kFrame, 0, 0.02f, 60, 0},
      {"time scale 2", kFrame, 2, 0.02f, 60, 100},
      {"time scale 0.5", kFrame, 0.5f, 0.02f, 60, 25},
      {"30 frames of 1/30 s", 1.0f / 30, 1, 0.02f, 30, 50},
      {"stalls are clamped to 1/3 s", 1.0f, 1, 0.02f, 3, 50},
      {"a 0.01 s step", kFrame, 1, 0.01f, 60, 100},
  };
  for (const FixedStepCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case has an engine of its own, so no time left over from the case before can shift its
    // step count.
    Engine e(EngineConfig{1, c.fixed_dt});
    e.GetTime().time_scale = c.time_scale;
    Recorder& r = AddRecorder(e.CreateObject("O"));
    std::vector<float> step_dts;
    // Samples delta time from inside each step, because by the time Frame returns it has been set
    // back to the frame's value.
    r.On("FixedUpdate", [&] { step_dts.push_back(e.GetTime().delta_time); });
    for (int i = 0; i < c.frames; ++i) e.Frame(c.frame_dt);
    EXPECT_EQ(r.Count("FixedUpdate"), c.steps);
    EXPECT_EQ(r.Count("Update"), c.frames);
    EXPECT_NEAR(e.GetTime().fixed_time, c.steps * static_cast<double>(c.fixed_dt), 1e-5);
    // Inside a step, delta time is the step; outside it is the frame's again.
    EXPECT_EQ(std::count(step_dts.begin(), step_dts.end(), c.fixed_dt), c.steps);
    // The clamp comes before the scale: a 1 s frame is first cut to 1/3 s and then multiplied by
    // the time scale.
    EXPECT_FLOAT_EQ(e.GetTime().delta_time, std::min(c.frame_dt, 1.0f / 3) * c.time_scale);
  }
}

TEST_F(LifecycleTest, ComponentAddedDuringUpdateStartsNextFrame) {
  Recorder& s = AddRecorder(engine.CreateObject("S"));
  Frames(1);  // S started
  // The hook replaces itself with an empty one, so the additions happen once and the following
  // frame can be checked as a plain sequence.
  s.On("Update", [&] {
    AddRecorder(engine.CreateObject("N"));
    AddRecorder(s.Owner(), "S2");  // on an object that is already running
    s.On("Update", [] {});
  });
  Take();
  Frames(1);  // 2/60 s: one fixed step, before the update that adds
  EXPECT_EQ(Take(), (Log{"S.FixedUpdate", "S.Update", "N.Awake", "N.OnEnable", "S2.Awake", "S2.OnEnable",
                         "S.LateUpdate"}));
  // The late arrivals are started before the fixed steps, so they take part in every phase of this
  // frame. They run in the order they were added, N before S2, even though S2 sits on the older
  // object.
  Frames(1);  // 3/60 s: another fixed step
  EXPECT_EQ(Take(), (Log{"N.Start", "S2.Start", "S.FixedUpdate", "N.FixedUpdate", "S2.FixedUpdate", "S.Update",
                         "N.Update", "S2.Update", "S.LateUpdate", "N.LateUpdate", "S2.LateUpdate"}));
}

// Starts are run again between the fixed steps and Update. N therefore gets no FixedUpdate in the
// frame that made it, but its Start still comes before its first Update and LateUpdate.
TEST_F(LifecycleTest, ComponentAddedDuringAFixedStepStartsBeforeThatFramesUpdate) {
  Recorder& s = AddRecorder(engine.CreateObject("S"));
  s.On("FixedUpdate", [&] {
    AddRecorder(engine.CreateObject("N"));
    s.On("FixedUpdate", [] {});
  });
  // The first frame ends at 1/60 s, short of the 0.02 s step, so the hook cannot fire until the
  // second.
  Frames(1);
  Take();
  Frames(1);  // the first fixed step
  EXPECT_EQ(Take(), (Log{"S.FixedUpdate", "N.Awake", "N.OnEnable", "N.Start", "S.Update", "N.Update",
                         "S.LateUpdate", "N.LateUpdate"}));
}

TEST_F(LifecycleTest, AddingAComponentInAwakeFinishesThatAwakeBeforeItsOnEnable) {
  GameObject& o = engine.CreateObject("O");
  // The callback runs inside A's Awake, after "A.Awake" is logged. B is added to an active object,
  // so it wakes and enables completely within the call, while A's own OnEnable waits until its
  // Awake has returned.
  AddRecorder(o, "A", [](LifecycleRecorder& a) {
    AddRecorder(a.Owner(), "B");
    Record("A.Awake.end");
  });
  EXPECT_EQ(Take(), (Log{"A.Awake", "B.Awake", "B.OnEnable", "A.Awake.end", "A.OnEnable"}));
  Frames(1);
  const Log frame = Take();
  // Nesting one wake-up inside another must neither queue a Start twice nor lose one.
  EXPECT_EQ(CountOf(frame, "A.Start"), 1);
  EXPECT_EQ(CountOf(frame, "B.Start"), 1);
}

// A class that inherits its update from a base still counts as overriding it.
class InheritsUpdate : public Recorder {};
// Overrides only Update.
class OnlyUpdate : public Component {
 public:
  // A bare counter, because this class is not a Recorder and has no log or hook counts.
  int updates = 0;
  void Update() override { ++updates; }
};

TEST_F(LifecycleTest, OnlyTheHooksAComponentOverridesAreCalledPerFrame) {
  GameObject& o = engine.CreateObject("O");
  // The same class attached with a mask of late update only: the engine follows the mask.
  auto& masked = static_cast<Recorder&>(o.AttachComponent(std::make_unique<Recorder>(), kHookLateUpdate, "Masked"));
  auto& inherited = AddRecorder<InheritsUpdate>(o, "I");
  auto& only = o.AddComponent<OnlyUpdate>();
  Frames(3);  // 3/60 s: two fixed steps
  EXPECT_EQ(masked.Count("Update"), 0);
  EXPECT_EQ(masked.Count("FixedUpdate"), 0);
  EXPECT_EQ(masked.Count("LateUpdate"), 3);
  // The mask limits the per-frame hooks only: Start still runs although late update is the sole
  // bit given.
  EXPECT_EQ(masked.Count("Start"), 1);
  EXPECT_EQ(masked.TypeName(), "Masked");
  EXPECT_EQ(inherited.Count("Update"), 3);
  EXPECT_EQ(inherited.Count("FixedUpdate"), 2);
  EXPECT_EQ(only.updates, 3);
}

// ---- Enable, disable, activate -----------------------------------------------------------------

class HierarchyTest : public EngineTest {
 protected:
  // P > C > G > {D (component disabled), E (object inactive)}, and Q, a second child of P.
  HierarchyTest()
      : p(engine.CreateObject("P")),
        c(engine.CreateObject("C", &p.Xform())),
        g(engine.CreateObject("G", &c.Xform())),
        d(engine.CreateObject("D", &g.Xform())),
        e(engine.CreateObject("E", &g.Xform())),
        q(engine.CreateObject("Q", &p.Xform())) {
    // E is left out because its recorder must be added after the object is switched off, so that
    // it never wakes. D's recorder does wake here and is disabled afterwards, so the two differ
    // later: D can get OnDestroy, E cannot.
    for (GameObject* o : {&p, &c, &g, &d, &q}) AddRecorder(*o);
    d.GetComponent<Recorder>()->SetEnabled(false);
    e.SetActive(false);
    AddRecorder(e);
    // Drops the lines logged by the setup, so each test starts with an empty log.
    Take();
  }
  // Members are initialised in this order, not in the order of the constructor's list, so a parent
  // must be declared before its children: each child's initialiser uses its parent's reference.
  GameObject &p, &c, &g, &d, &e, &q;
};

// An object is active in the hierarchy only if it and all its ancestors are switched on. Hooks
// follow changes of that combined state: once C is off, switching P off reaches only P and Q, and
// switching P on again leaves C and G off because C's own flag is still false.
TEST_F(HierarchyTest, DeactivatingDisablesEnabledComponentsOfTheSubtreeOnly) {
  EXPECT_EQ(Take(), Log{});
  c.SetActive(false);
  EXPECT_EQ(Take(), (Log{"C.OnDisable", "G.OnDisable"}));
  EXPECT_FALSE(g.ActiveInHierarchy());
  EXPECT_TRUE(g.ActiveSelf());
  EXPECT_TRUE(q.ActiveInHierarchy());
  p.SetActive(false);
  EXPECT_EQ(Take(), (Log{"P.OnDisable", "Q.OnDisable"}));
  p.SetActive(true);
  EXPECT_EQ(Take(), (Log{"P.OnEnable", "Q.OnEnable"}));
  c.SetActive(true);  // enable again, never awake again; E stays inactive and unawoken
  EXPECT_EQ(Take(), (Log{"C.OnEnable", "G.OnEnable"}));
  e.SetActive(true);
  EXPECT_EQ(Take(), (Log{"E.Awake", "E.OnEnable"}));
  Frames(1);
  // Q was switched back on before C and G yet starts after them, so the order follows when the
  // recorders were first queued, not the latest enable. E woke last and starts last; D is disabled
  // and does not start.
  EXPECT_EQ(Matching(Take(), "Start"), (Log{"P.Start", "C.Start", "G.Start", "Q.Start", "E.Start"}));
}

TEST_F(HierarchyTest, MovingUnderAnInactiveParentDisables) {
  GameObject& other = engine.CreateObject("Other");
  other.SetActive(false);
  // Moving counts as a change of active state although Q's own flag is untouched. Returning to no
  // parent enables Q again and puts it at the end of the roots.
  q.Xform().SetParent(&other.Xform());
  EXPECT_EQ(Take(), (Log{"Q.OnDisable"}));
  q.Xform().SetParent(nullptr);
  EXPECT_EQ(Take(), (Log{"Q.OnEnable"}));
  EXPECT_EQ(engine.Roots().back(), &q);
}

// The three first-time hooks have different conditions: Awake needs an active object even if the
// component is disabled, OnEnable needs both active and enabled, and Start also waits for the next
// frame.
TEST_F(LifecycleTest, AwakeRunsOnceAndStartWaitsForTheComponentToBeEnabled) {
  GameObject& o = engine.CreateObject("O");
  o.SetActive(false);
  Recorder& r = AddRecorder(o);
  r.SetEnabled(false);
  EXPECT_EQ(Take(), Log{});  // nothing wakes on an inactive object
  o.SetActive(true);
  EXPECT_EQ(Take(), (Log{"O.Awake"}));
  Frames(3);
  EXPECT_EQ(Take(), Log{});  // disabled: no start, no updates
  r.SetEnabled(true);
  EXPECT_EQ(Take(), (Log{"O.OnEnable"}));
  Frames(1);  // frames 2 to 6 each hold one fixed step
  EXPECT_EQ(Take(), (Log{"O.Start", "O.FixedUpdate", "O.Update", "O.LateUpdate"}));
  // Two rounds of switching, one on the component and one on the object, each give a disable and
  // enable pair. Neither Awake nor Start may come again.
  r.SetEnabled(false);
  r.SetEnabled(true);
  o.SetActive(false);
  o.SetActive(true);
  Frames(1);
  EXPECT_EQ(Take(), (Log{"O.OnDisable", "O.OnEnable", "O.OnDisable", "O.OnEnable", "O.FixedUpdate", "O.Update",
                         "O.LateUpdate"}));
}

TEST_F(LifecycleTest, DisabledBeforeItsFirstFrameNeverStartsUntilEnabled) {
  Recorder& r = AddRecorder(engine.CreateObject("O"));
  r.SetEnabled(false);  // Start was queued; it must not run while disabled
  Frames(2);
  EXPECT_EQ(Take(), (Log{"O.Awake", "O.OnEnable", "O.OnDisable"}));
  // The Start held back earlier is postponed rather than lost: it runs in the first frame after
  // the component is enabled, ahead of that frame's fixed step.
  r.SetEnabled(true);
  Frames(1);
  EXPECT_EQ(Take(), (Log{"O.OnEnable", "O.Start", "O.FixedUpdate", "O.Update", "O.LateUpdate"}));
}

// ---- Destroy -----------------------------------------------------------------------------------

TEST_F(LifecycleTest, DestroyTakesEffectAtTheEndOfTheFrame) {
  Recorder& a = AddRecorder(engine.CreateObject("A"));
  GameObject& b = engine.CreateObject("B");
  AddRecorder(b);
  Frames(1);
  const size_t before = engine.ObjectCount();
  // These handles can be tested after their target is gone, unlike `b` itself, which must not be
  // touched once the frame has ended.
  const Ref<GameObject> b_ref(b);
  const Ref<Component> b_recorder(b.GetComponent<Recorder>());
  a.On("Update", [&] { engine.Destroy(b); });
  bool answered_late = false;
  // Later in the same frame the object must still resolve and answer its name, with the pending
  // flag as the only sign of the request.
  a.On("LateUpdate", [&] { answered_late = b_ref && b_ref->DestroyPending() && b_ref->Name() == "B"; });
  Take();
  Frames(1);
  const Log frame = Take();
  EXPECT_TRUE(answered_late);
  const auto late = std::find(frame.begin(), frame.end(), "A.LateUpdate");
  ASSERT_NE(late, frame.end());
  // Needs A.LateUpdate plus the two destroy lines after it. Checking only the last two leaves open
  // whether B still gets a LateUpdate of its own.
  ASSERT_GE(frame.end() - late, 3);
  EXPECT_EQ(Log(frame.end() - 2, frame.end()), (Log{"B.OnDisable", "B.OnDestroy"}));
  EXPECT_FALSE(b_ref);
  // A ref to a destroyed object tests false and also reports itself stale.
  EXPECT_TRUE(b_ref.IsStale());
  EXPECT_FALSE(b_recorder);
  EXPECT_EQ(engine.ObjectCount(), before - 1);
  EXPECT_EQ(engine.Find("B", true), nullptr);
}

// OnDisable and OnDestroy pair with OnEnable and Awake. This recorder never woke, so it is removed
// in silence.
TEST_F(LifecycleTest, DestroyingAnObjectThatNeverWasActiveCallsNoHook) {
  GameObject& o = engine.CreateObject("O");
  o.SetActive(false);
  AddRecorder(o);
  const Ref<GameObject> ref(o);
  engine.Destroy(o);
  Frames(1);
  EXPECT_EQ(Take(), Log{});
  EXPECT_FALSE(ref);
}

TEST_F(HierarchyTest, DestroyingAParentDestroysItsSubtreeWithDisableBeforeDestroy) {
  // The order gives the indices used below: 1 to 4 are C and everything under it, while 0 and 5
  // are P and Q, which must survive.
  const Ref<GameObject> refs[] = {p, c, g, d, e, q};
  engine.Destroy(c);
  Frames(1);
  const Log frame = Take();
  // Objects go parent first, and each one's disable is followed at once by its destroy, instead of
  // all disables coming before all destroys.
  EXPECT_EQ(Matching(frame, "OnD"), (Log{"C.OnDisable", "C.OnDestroy", "G.OnDisable", "G.OnDestroy",
                                         "D.OnDestroy"}));  // D was disabled; E never awoke
  EXPECT_TRUE(refs[0]);
  for (int i = 1; i <= 4; ++i) EXPECT_FALSE(refs[i]) << i;
  EXPECT_TRUE(refs[5]);
  EXPECT_EQ(p.Xform().ChildCount(), 1u);
  EXPECT_EQ(&p.Xform().Child(0), &q.Xform());
}

// Chooses the order of two overlapping destroy requests and whether the one for the child names
// the object or its component.
struct DoubleDestroyCase {
  const char* name;
  bool first_is_parent;    // else the child object goes first
  bool second_is_component;  // the second request names the child's recorder, not an object
};

TEST_F(LifecycleTest, RequestsToDestroyTheSameThingTwiceInOneFrameCallHooksOnce) {
  // Each pair names one object (or its component) and also that object or its parent.
  const DoubleDestroyCase cases[] = {
      {"parent, then child", true, false},
      {"child, then parent", false, false},
      {"parent, then child's component", true, true},
      {"child's component, then parent", false, true},
  };
  // All cases share the fixture's engine, so the object count of zero at the end of each round
  // also guarantees a clean start for the next.
  for (const DoubleDestroyCase& k : cases) {
    SCOPED_TRACE(k.name);
    GameObject& parent = engine.CreateObject("P");
    GameObject& child = engine.CreateObject("C", &parent.Xform());
    AddRecorder(parent);
    Recorder& child_recorder = AddRecorder(child);
    Frames(1);
    Take();
    if (k.first_is_parent) {
      engine.Destroy(parent);
      if (k.second_is_component)
        engine.Destroy(child_recorder);
      else
        engine.Destroy(child);
    } else {
      if (k.second_is_component)
        engine.Destroy(child_recorder);
      else
        engine.Destroy(child);
      engine.Destroy(parent);
    }
    Frames(1);
    const Log frame = Take();
    // The child is reached twice, once by its own request and once through its parent, and must
    // still get each hook only once.
    EXPECT_EQ(CountOf(frame, "P.OnDestroy"), 1);
    EXPECT_EQ(CountOf(frame, "C.OnDestroy"), 1);
    EXPECT_EQ(CountOf(frame, "C.OnDisable"), 1);
    EXPECT_EQ(engine.ObjectCount(), 0u);
  }
  // The same with a component and its own object.
  for (bool component_first : {true, false}) {
    SCOPED_TRACE(component_first ? "component, then its object" : "object, then its component");
    GameObject& o = engine.CreateObject("O");
    Recorder& r = AddRecorder(o);
    Frames(1);
    Take();
    if (component_first) engine.Destroy(r);
    engine.Destroy(o);
    if (!component_first) engine.Destroy(r);
    Frames(1);
    EXPECT_EQ(Matching(Take(), "OnD"), (Log{"O.OnDisable", "O.OnDestroy"}));
    EXPECT_EQ(engine.ObjectCount(), 0u);
  }
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesItsObject) {
  GameObject& o = engine.CreateObject("O");
  Recorder& r = AddRecorder(o, "R");
  AddRecorder(o, "Other");
  Frames(1);
  Take();
  engine.Destroy(r);
  // R was added first and would normally be the one found, so getting a different component shows
  // that pending ones are skipped before the frame ends.
  EXPECT_NE(o.GetComponent<Recorder>(), &r);  // pending ones are no longer found
  Frames(1);
  EXPECT_EQ(Matching(Take(), "OnD"), (Log{"R.OnDisable", "R.OnDestroy"}));
  EXPECT_EQ(o.Components().size(), 1u);
  Frames(1);
  EXPECT_EQ(Take(), (Log{"Other.FixedUpdate", "Other.Update", "Other.LateUpdate"}));
}

// Half a second is 30 frames of 1/60 s: after 29 the object must still exist, and the 30th removes
// it.
TEST_F(LifecycleTest, DestroyWithADelayWaitsForScaledTime) {
  GameObject& o = engine.CreateObject("O");
  const Ref<GameObject> ref(o);
  engine.Destroy(o, 0.5f);
  Frames(29);
  EXPECT_TRUE(ref);
  Frames(1);  // 30/60 s
  EXPECT_FALSE(ref);

  GameObject& frozen = engine.CreateObject("Frozen");
  const Ref<GameObject> frozen_ref(frozen);
  engine.Destroy(frozen, 0.5f);
  // At scale 0 the 120 frames add nothing to the delay, so the full 30 frames are still needed
  // once time runs again.
  engine.GetTime().time_scale = 0;
  Frames(120);
  EXPECT_TRUE(frozen_ref);
  engine.GetTime().time_scale = 1;
  Frames(29);
  EXPECT_TRUE(frozen_ref);
  Frames(1);
  EXPECT_FALSE(frozen_ref);
}

TEST_F(LifecycleTest, DestroyingFromInsideUpdateIsSafe) {
  GameObject& x = engine.CreateObject("X");
  GameObject& y = engine.CreateObject("Y");
  GameObject& z = engine.CreateObject("Z");
  Recorder& rx = AddRecorder(x);
  Recorder& ry = AddRecorder(y);
  Recorder& rz = AddRecorder(z);
  AddRecorder(z, "Z2");
  Frames(1);
  Take();
  // X asks for the removal of another object, of a single component on a third, and of itself, all
  // while the update pass is going on. Y asks for X in turn, so the requests also form a circle.
  rx.On("Update", [&] {
    engine.Destroy(y);
    engine.Destroy(rz);
    engine.Destroy(rx);
  });
  ry.On("Update", [&] { engine.Destroy(x); });
  rz.On("OnDestroy", [&] { engine.Destroy(*z.GetComponents<Recorder>().back()); });  // chains a destroy
  // The refs are taken before any destroy, since X and Y may not be used directly after the frames
  // below.
  const Ref<GameObject> xr(x), yr(y), zr(z);
  Frames(3);
  const Log log_now = Take();
  EXPECT_FALSE(xr);
  EXPECT_FALSE(yr);
  // Only Z's components were destroyed, one directly and one by the chained request, so the object
  // itself must remain, empty.
  ASSERT_TRUE(zr);
  EXPECT_TRUE(zr->Components().empty());
  for (const char* who : {"X", "Y", "Z", "Z2"}) EXPECT_EQ(CountOf(log_now, std::string(who) + ".OnDestroy"), 1) << who;
}

// Makes a few objects with recorders from inside every hook it has.
class Spawner : public Recorder {
 public:
  // Like the overrides below, it calls the Recorder version first, so the log and any attached
  // callback keep working, and only then makes objects.
  void Awake() override {
    Recorder::Awake();
    Spawn();
  }
  void Start() override {
    Recorder::Start();
    Spawn();
  }
  void FixedUpdate() override {
    Recorder::FixedUpdate();
    Spawn();
  }
  void Update() override {
    Recorder::Update();
    Spawn();
  }
  void LateUpdate() override {
    Recorder::LateUpdate();
    Spawn();
  }
  void OnDisable() override {
    Recorder::OnDisable();
    Spawn();
  }
  void OnDestroy() override {
    Recorder::OnDestroy();
    Spawn();
  }

 private:
  // Each call adds eight roots and eight children while the engine is partway through a pass, so
  // its lists grow under iteration. Children hang under the spawner itself, even when it is being
  // destroyed.
  void Spawn() {
    Engine& e = GetEngine();
    for (int i = 0; i < 8; ++i) {
      GameObject& root = e.CreateObject("Made");
      AddRecorder(root);
      AddRecorder(e.CreateObject("MadeChild", &Xform()));  // dies with the spawner when it is dying
    }
  }
};

TEST_F(LifecycleTest, CreatingObjectsInsideCallbacksIsSafe) {
  GameObject& s = engine.CreateObject("S");
  AddRecorder<Spawner>(s);
  Frames(3);
  engine.Destroy(s);
  // Two frames are needed: the first ends with the spawner's OnDisable and OnDestroy, which make
  // more roots, and the second gives those roots their Start.
  Frames(2);
  const Log all = Take();
  // Every root made survives and has started; children made under the dying spawner went with it.
  EXPECT_EQ(engine.Roots().size(), static_cast<size_t>(CountOf(all, "Made.Awake")));
  // A floor that shows the hooks did spawn. In the first three frames Awake and Start run once,
  // FixedUpdate twice, Update and LateUpdate three times: ten calls of eight, so 80 roots already.
  EXPECT_GT(engine.Roots().size(), 40u);
  for (GameObject* root : engine.Roots()) {
    EXPECT_EQ(root->Name(), "Made");
    EXPECT_EQ(root->GetComponent<Recorder>()->Count("Start"), 1);
  }
  EXPECT_EQ(CountOf(all, "Made.Start"), CountOf(all, "Made.Awake"));
}

TEST_F(LifecycleTest, EngineTeardownCallsDisableAndDestroyOnceEvenWhenHooksDestroyMore) {
  {
    // A separate engine in an inner scope, so its destructor runs at the closing brace and the log
    // can be read afterwards.
    Engine e;
    GameObject& first = e.CreateObject("First");
    GameObject& last = e.CreateObject("Last");
    AddRecorder(first);
    Recorder& r = AddRecorder(last);
    AddRecorder(e.CreateObject("Child", &first.Xform()));
    const Ref<GameObject> first_ref(first);
    // Torn down first (the newest root), and it takes an older root with it.
    r.On("OnDestroy", [&e, first_ref] {
      if (first_ref) e.Destroy(*first_ref);
    });
    e.Frame(kFrame);
    // Clears the start-up lines, so what remains in the log comes from the destructor alone.
    Take();
  }
  const Log teardown = Take();
  // Child is destroyed through First, which the hook requests while the engine is already tearing
  // everything down; neither may get its hooks a second time.
  for (const char* who : {"First", "Last", "Child"}) {
    EXPECT_EQ(CountOf(teardown, std::string(who) + ".OnDisable"), 1) << who;
    EXPECT_EQ(CountOf(teardown, std::string(who) + ".OnDestroy"), 1) << who;
  }
}

// ---- Batches -----------------------------------------------------------------------------------

TEST_F(LifecycleTest, ObjectsMadeInABatchWakeAtItsEnd) {
  engine.BeginBatch();
  GameObject& p = engine.CreateObject("P");
  AddRecorder(p);
  GameObject& c = engine.CreateObject("C", &p.Xform());
  AddRecorder(c);
  // Switched off inside the batch, so the outermost end must pass over it while waking the others.
  GameObject& off = engine.CreateObject("Off");
  off.SetActive(false);
  AddRecorder(off);
  engine.BeginBatch();  // nested: only the outermost end wakes
  AddRecorder(engine.CreateObject("Inner"));
  engine.EndBatch();
  EXPECT_EQ(Take(), Log{});
  // Until the batch ends, even an object that is switched on does not count as active, which is
  // what holds back Awake.
  EXPECT_FALSE(p.ActiveInHierarchy());
  engine.EndBatch();
  // Wake-up follows creation order, with each object's Awake and OnEnable together, and includes
  // the one made in the nested batch.
  EXPECT_EQ(Take(), (Log{"P.Awake", "P.OnEnable", "C.Awake", "C.OnEnable", "Inner.Awake", "Inner.OnEnable"}));
  EXPECT_TRUE(c.ActiveInHierarchy());
  EXPECT_FALSE(off.ActiveInHierarchy());
}

// A pool or a finish decoration is made in one batch and kept inactive; switched on at once in
// play, its components all start in that frame without the start queue growing.
TEST_F(LifecycleTest, SwitchingOnAHierarchyKeptInactiveSinceItsBatchAllocatesNothing) {
  if (!testing_support::AllocationCounter::Available())
    GTEST_SKIP() << "allocations are not counted in sanitizer builds";
  struct Starter : Component {
    // Must be set before the first Start, which dereferences it without a check. That holds here
    // because the items are made inside a batch under an inactive parent.
    int* starts = nullptr;
    void Start() override { ++*starts; }
  };
  constexpr int kChildren = 600;
  int starts = 0;
  engine.BeginBatch();
  GameObject& pool = engine.CreateObject("Pool");
  pool.SetActive(false);
  for (int i = 0; i < kChildren; ++i)
    engine.CreateObject("Item", &pool.Xform()).AddComponent<Starter>().starts = &starts;
  engine.EndBatch();
  // Frames before the measurement let the engine settle and confirm that inactive items do not
  // start.
  Frames(3);
  ASSERT_EQ(starts, 0);
  int64_t allocations = 0;
  {
    // The count covers both the activation and the frame that runs the starts. It is copied out
    // before the scope ends, so the checks below, which may allocate, are not included.
    testing_support::AllocationCounter count;
    pool.SetActive(true);
    Frames(1);
    allocations = count.Count();
  }
  EXPECT_EQ(starts, kChildren);
  // Zero means that room for all 600 starts was already set aside before the pool was switched on.
  EXPECT_EQ(allocations, 0);
}

TEST_F(LifecycleTest, AnAbandonedBatchLeavesWithoutAHook) {
  AddRecorder(engine.CreateObject("Kept"));
  Take();
  engine.BeginBatch();
  GameObject& p = engine.CreateObject("P");
  AddRecorder(p);
  AddRecorder(engine.CreateObject("C", &p.Xform()));
  const Ref<GameObject> ref(p);
  // Nothing in the batch has woken yet, so dropping it owes no OnDisable or OnDestroy. The object
  // made before the batch is untouched and stays the only root.
  engine.AbandonBatch();
  EXPECT_EQ(Take(), Log{});
  EXPECT_FALSE(ref);
  EXPECT_EQ(engine.ObjectCount(), 1u);
  EXPECT_EQ(engine.Roots().size(), 1u);
}

// B goes from root to child and C from child to root before either has woken. The roots list must
// reflect where they end up, not where they were created.
TEST_F(LifecycleTest, ReparentingInsideABatchKeepsTheRootsListTrue) {
  engine.BeginBatch();
  GameObject& a = engine.CreateObject("A");
  GameObject& b = engine.CreateObject("B");
  GameObject& c = engine.CreateObject("C", &a.Xform());
  AddRecorder(b);
  b.Xform().SetParent(&a.Xform());
  c.Xform().SetParent(nullptr);
  engine.EndBatch();
  EXPECT_EQ(engine.Roots(), (std::vector<GameObject*>{&a, &c}));
  EXPECT_TRUE(b.ActiveInHierarchy());
  EXPECT_EQ(Take(), (Log{"B.Awake", "B.OnEnable"}));
  // If B were still listed as a root, that entry would point at freed memory after this destroy.
  engine.Destroy(a);  // takes B with it; no root may be left pointing at B
  Frames(1);
  EXPECT_EQ(engine.Roots(), (std::vector<GameObject*>{&c}));
  EXPECT_EQ(engine.ObjectCount(), 1u);
  EXPECT_EQ(engine.Find("B", true), nullptr);
}

// ---- Scenes ------------------------------------------------------------------------------------

// Scenes built in code: each is a function that fills the engine (inside the engine's batch).
class CodeScenes : public ContentSource {
 public:
  // One builder per build index. A builder returns false and fills in the error text to report a
  // failed scene.
  std::vector<std::function<bool(Engine&, std::string*)>> scenes;

  int SceneCount() const override { return static_cast<int>(scenes.size()); }
  bool BuildScene(Engine& engine, int build_index, std::string* error) override {
    // Indexing is unchecked, so the index must lie between 0 and SceneCount() - 1.
    return scenes[static_cast<size_t>(build_index)](engine, error);
  }
  // There are no templates here: every request fails with a message. The error pointer is written
  // without a test, so it must not be null; the same goes for Preload.
  GameObject* Instantiate(Engine&, std::string_view path, Transform*, std::string* error) override {
    *error = "no template " + std::string(path);
    return nullptr;
  }
  bool Preload(std::string_view path, std::string* error) override {
    *error = "no template " + std::string(path);
    return false;
  }
};

class SceneTest : public EngineTest {
 protected:
  // Scene 0 is a root with a child, scene 1 a single root, and scene 2 makes two objects and then
  // fails, so there is something half-built to clean up.
  SceneTest() {
    source.scenes.push_back([](Engine& e, std::string*) {
      GameObject& level = e.CreateObject("Level0");
      AddRecorder(level);
      AddRecorder(e.CreateObject("Part", &level.Xform()));
      return true;
    });
    source.scenes.push_back([](Engine& e, std::string*) {
      AddRecorder(e.CreateObject("Level1"));
      return true;
    });
    source.scenes.push_back([](Engine& e, std::string* error) {
      GameObject& partial = e.CreateObject("Partial");
      AddRecorder(partial);
      AddRecorder(e.CreateObject("PartialChild", &partial.Xform()));
      *error = "missing template templates/road";
      return false;
    });
    engine.SetContentSource(&source);
    // Collects error messages only. The text arrives as a view and is copied into a string,
    // because the view need not outlive the call.
    previous_hook = SetLogHook([this](LogLevel level, std::string_view, std::string_view message) {
      if (level == LogLevel::Error) errors.emplace_back(message);
    });
  }
  // The hook captures this fixture, so it must be taken out before the members it writes to are
  // gone.
  ~SceneTest() override { SetLogHook(previous_hook); }

  // A kept object with a child, a recorder and a routine.
  GameObject& MakeKeeper() {
    GameObject& keeper = engine.CreateObject("Keeper");
    AddRecorder(keeper).StartRoutine(Ticker("Keeper.Routine"));
    AddRecorder(engine.CreateObject("KeeperChild", &keeper.Xform()));
    // Marking the root is enough: the child added above becomes persistent with it.
    engine.DontDestroyOnLoad(keeper);
    return keeper;
  }

  CodeScenes source;
  std::vector<std::string> errors;
  LogHook previous_hook;
};

TEST_F(SceneTest, LoadSceneIsDeferredAndKeepsPersistentObjectsRunning) {
  std::string error;
  // The immediate form builds and wakes the scene before it returns, so its hooks are in the log
  // without running a frame.
  ASSERT_TRUE(engine.LoadSceneNow(0, &error)) << error;
  EXPECT_EQ(Take(), (Log{"Level0.Awake", "Level0.OnEnable", "Part.Awake", "Part.OnEnable"}));
  EXPECT_EQ(engine.ActiveScene(), 0);
  GameObject& keeper = MakeKeeper();
  EXPECT_TRUE(engine.Find("Keeper/KeeperChild")->Persistent());
  Frames(2);
  Recorder& level0 = *engine.Find("Level0")->GetComponent<Recorder>();
  // The load destroys Level0, after which the `level0` reference may not be used; only the ref can
  // show that it is gone.
  const Ref<GameObject> level0_ref(level0.Owner());
  level0.On("Update", [&] { engine.LoadScene(1); });
  Take();

  Frames(1);  // 3/60 s: a fixed step
  // The request made in Update lets the frame finish for the old scene. Then the old objects are
  // destroyed and the new ones wake, all within this frame, but Level1's Start is left for the
  // next.
  EXPECT_EQ(Without(Take(), "Keeper"),
            (Log{"Level0.FixedUpdate", "Part.FixedUpdate", "Level0.Update", "Part.Update", "Level0.LateUpdate",
                 "Part.LateUpdate", "Level0.OnDisable", "Level0.OnDestroy", "Part.OnDisable", "Part.OnDestroy",
                 "Level1.Awake", "Level1.OnEnable"}));
  EXPECT_FALSE(level0_ref);
  EXPECT_EQ(engine.ActiveScene(), 1);
  ASSERT_TRUE(engine.Find("Keeper/KeeperChild"));

  Frames(1);
  // The kept objects are older than Level1 and so come before it in every phase, and the routine
  // goes on ticking across the load.
  EXPECT_EQ(Take(), (Log{"Level1.Start", "Keeper.FixedUpdate", "KeeperChild.FixedUpdate", "Level1.FixedUpdate",
                         "Keeper.Update", "KeeperChild.Update", "Level1.Update", "Keeper.Routine", "Keeper.LateUpdate",
                         "KeeperChild.LateUpdate", "Level1.LateUpdate"}));
  // Still one Awake: the keeper was carried over, not rebuilt.
  EXPECT_EQ(keeper.GetComponent<Recorder>()->Count("Awake"), 1);
}

TEST_F(SceneTest, AFailedBuildLeavesNoObjectOfTheNewSceneAndReportsTheError) {
  std::string error;
  ASSERT_TRUE(engine.LoadSceneNow(1, &error));
  MakeKeeper();
  Frames(1);
  Take();
  engine.LoadScene(2);
  Frames(1);
  const Log frame = Take();
  // Neither the partial root nor its child may leave a line, since the failed build is dropped
  // before anything in it wakes.
  EXPECT_EQ(Matching(frame, "Partial"), Log{});
  EXPECT_EQ(engine.Find("Partial", true), nullptr);
  // Level1 is gone as well: a failed build does not bring the old scene back, although the active
  // scene index below still says 1.
  EXPECT_EQ(engine.ObjectCount(), 2u);  // the keeper and its child
  EXPECT_NE(engine.LastSceneError().find("missing template templates/road"), std::string::npos);
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors.back().find("missing template templates/road"), std::string::npos);
  EXPECT_EQ(engine.ActiveScene(), 1);

  // The immediate form reports the same failure through its return value and error text, and again
  // leaves just the two kept objects.
  EXPECT_FALSE(engine.LoadSceneNow(2, &error));
  EXPECT_NE(error.find("missing template"), std::string::npos);
  EXPECT_EQ(engine.ObjectCount(), 2u);
  Frames(1);
  EXPECT_EQ(Matching(Take(), "Keeper.Routine"), (Log{"Keeper.Routine"}));
}

TEST_F(SceneTest, AnUnknownSceneIndexChangesNothing) {
  std::string error;
  ASSERT_TRUE(engine.LoadSceneNow(0, &error));
  const size_t count = engine.ObjectCount();
  // Three scenes exist, so 3 is the first index past the end. A bad index is refused before the
  // current scene is touched, unlike a build that fails partway.
  for (int bad : {-1, 3, 99}) {
    // Emptied each round so that a message from the previous index cannot satisfy the check.
    error.clear();
    EXPECT_FALSE(engine.LoadSceneNow(bad, &error)) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
  EXPECT_EQ(engine.ObjectCount(), count);
  EXPECT_EQ(engine.ActiveScene(), 0);
}

// ---- Application events ------------------------------------------------------------------------

TEST_F(LifecycleTest, PauseAndFocusReachEveryAwakeComponentOnActiveObjects) {
  // The objects cover each combination: a disabled component still hears the events, an object
  // that woke but is now inactive does not, nor does one that never woke, and a child is reached
  // under a parent without recorders.
  AddRecorder<LifecycleRecorder>(engine.CreateObject("NoSteps"));
  AddRecorder(engine.CreateObject("Disabled")).SetEnabled(false);
  GameObject& parked = engine.CreateObject("Parked");
  AddRecorder(parked);
  parked.SetActive(false);  // awake, but now inactive
  GameObject& never = engine.CreateObject("Never");
  never.SetActive(false);
  AddRecorder(never);
  GameObject& parent = engine.CreateObject("Parent");
  AddRecorder(engine.CreateObject("Child", &parent.Xform()));
  Frames(1);
  Take();

  engine.SetPaused(true);
  EXPECT_EQ(Take(), (Log{"NoSteps.OnApplicationPause(true)", "Disabled.OnApplicationPause(true)",
                         "Child.OnApplicationPause(true)"}));
  EXPECT_TRUE(engine.Paused());
  engine.SetPaused(true);  // no change, no call
  EXPECT_EQ(Take(), Log{});
  engine.SetFocus(false);
  engine.SetFocus(true);
  engine.SetPaused(false);
  EXPECT_EQ(Matching(Take(), "Child."), (Log{"Child.OnApplicationFocus(false)", "Child.OnApplicationFocus(true)",
                                             "Child.OnApplicationPause(false)"}));
}

TEST_F(LifecycleTest, APauseHookThatTakesFocusAwayReachesEveryoneInBothOrders) {
  // An ad opening from a pause hook: the focus change is told in full inside the pause, then the
  // pause goes on to the rest.
  AddRecorder<LifecycleRecorder>(engine.CreateObject("A")).On("OnApplicationPause(true)", [this] {
    engine.SetFocus(false);
  });
  AddRecorder<LifecycleRecorder>(engine.CreateObject("B"));
  AddRecorder<LifecycleRecorder>(engine.CreateObject("C"));
  Frames(1);
  Take();
  engine.SetPaused(true);
  EXPECT_EQ(Take(), (Log{"A.OnApplicationPause(true)", "A.OnApplicationFocus(false)", "B.OnApplicationFocus(false)",
                         "C.OnApplicationFocus(false)", "B.OnApplicationPause(true)", "C.OnApplicationPause(true)"}));
}

}  // namespace
}  // namespace engine::core_test

namespace engine::core_test {
namespace {

// A duplicate that removes itself in Awake must not run Start or Update afterwards.
struct SelfRemoving : Component {
  // Static, because the component is destroyed before the checks run and could not be asked for
  // its counts.
  static inline int starts = 0, updates = 0;
  // Destroys the whole object, not just the component. The removal is deferred, so the component
  // still exists for a while after Awake and the queued Start has to be suppressed.
  void Awake() override { GetEngine().Destroy(Owner()); }
  void Start() override { ++starts; }
  void Update() override { ++updates; }
};

TEST(DestroyedInAwake, NeverStarts) {
  Engine engine;
  // The counters belong to the class and keep their values if the test is repeated in one process,
  // so they are reset here.
  SelfRemoving::starts = SelfRemoving::updates = 0;
  GameObject& parent = engine.CreateObject("Parent");
  engine.CreateObject("Child", &parent.Xform()).AddComponent<SelfRemoving>();
  engine.Frame(1.0f / 60);
  // A second frame catches a Start or Update that was merely put off by one frame.
  engine.Frame(1.0f / 60);
  EXPECT_EQ(SelfRemoving::starts, 0);
  EXPECT_EQ(SelfRemoving::updates, 0);
  EXPECT_EQ(engine.Find("Parent/Child"), nullptr);
}

}  // namespace
}  // namespace engine::core_test
