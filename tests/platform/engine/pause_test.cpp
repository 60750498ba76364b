// The app without the screen (a full-screen ad, the home screen): while the engine is paused its
// Frame runs nothing of the game (no hook, fixed step, routine or clock but real time), the first
// frame back is one ordinary step, and a finger held when the screen was lost is lifted without a
// click. Real engine, recording components.
#include <gtest/gtest.h>

#include "platform/engine/event_system.h"
#include "platform/engine/ui.h"
#include "tests/platform/engine/engine_test_support.h"

namespace engine::core_test {
namespace {

Routine Ticker() {
  for (;;) {
    Record("tick");
    co_await NextFrame{};
  }
}

template <class Wait>
Routine After(Wait wait, std::string what) {
  co_await wait;
  Record(what);
}

class Host : public Component {};

class PauseTest : public EngineTest {};

TEST_F(PauseTest, NothingRunsWhilePausedAndRealTimeMovesOnByTheWholeAbsence) {
  GameObject& o = engine.CreateObject("Steps");
  AddRecorder(o);
  Host& host = o.AddComponent<Host>();
  Frames(10);
  host.StartRoutine(Ticker());
  host.StartRoutine(After(Seconds{1.0f}, "scaled"));
  host.StartRoutine(After(RealSeconds{1.0f}, "real"));
  Frames(1);
  const Time before = engine.GetTime();
  Take();

  engine.SetPaused(true);
  Frames(180);  // three seconds away
  EXPECT_EQ(Without(Take(), "OnApplication"), Log{});
  const Time& away = engine.GetTime();
  EXPECT_EQ(away.frame_count, before.frame_count);
  EXPECT_EQ(away.time, before.time);
  EXPECT_EQ(away.fixed_time, before.fixed_time);
  EXPECT_EQ(away.delta_time, before.delta_time);
  EXPECT_NEAR(away.unscaled_time, before.unscaled_time + 3.0, 1e-4);

  engine.SetPaused(false);
  Take();
  Frames(1);
  // One ordinary frame: at most the one fixed step a 1/60 s frame can hold, no catch-up for the
  // three seconds; the real-time wait is over, the scaled one is not.
  const Log back = Take();
  EXPECT_LE(Matching(back, "FixedUpdate").size(), 1u);
  EXPECT_EQ(Matching(back, ".Update").size(), 1u);
  EXPECT_EQ(Matching(back, "tick").size(), 1u);
  EXPECT_EQ(Matching(back, "real").size(), 1u);
  EXPECT_EQ(Matching(back, "scaled").size(), 0u);
  EXPECT_FLOAT_EQ(engine.GetTime().delta_time, kFrame);
  EXPECT_EQ(engine.GetTime().frame_count, before.frame_count + 1);
}

// Records the pointer events its object hears.
class Finger : public Component, public PointerHandler {
 public:
  void OnPointerDown(const PointerEventData&) override { Record("down"); }
  void OnPointerUp(const PointerEventData&) override { Record("up"); }
  void OnPointerClick(const PointerEventData&) override { Record("click"); }
};

TEST_F(PauseTest, AFingerHeldWhenTheScreenIsLostIsLiftedWithoutAClick) {
  engine.CreateObject("EventSystem").AddComponent<EventSystem>();
  GameObject& canvas = CreateUiObject(engine, "Canvas", nullptr);
  canvas.AddComponent<Canvas>();
  GameObject& field = CreateUiObject(engine, "Field", &canvas.Xform());
  auto* rt = field.GetComponent<RectTransform>();
  rt->anchor_min = glm::vec2(0);
  rt->anchor_max = glm::vec2(1);
  rt->size_delta = glm::vec2(0);
  field.AddComponent<Image>();
  field.AddComponent<Finger>();
  Frames(1);

  engine.GetInput().QueuePointer({PointerEvent::Kind::Down, {300, 300}, 0});
  Frames(1);
  ASSERT_TRUE(engine.GetInput().PointerHeld());
  engine.GetInput().QueuePointer({PointerEvent::Kind::Move, {320, 300}, 0});  // never applied
  engine.SetPaused(true);
  Frames(30);
  engine.SetPaused(false);
  Frames(1);
  EXPECT_FALSE(engine.GetInput().PointerHeld());
  EXPECT_EQ(Take(), (Log{"down", "up"}));
}

}  // namespace
}  // namespace engine::core_test
