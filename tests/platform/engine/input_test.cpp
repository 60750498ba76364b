// Input through real frames: events queued between frames are applied at the start of the next
// one, so a press and release queued together both show in one frame; keys likewise.
#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "tests/platform/engine/engine_test_support.h"

namespace engine::core_test {
namespace {

using InputTest = EngineTest;

// Sets only the kind and position; the other fields of the event keep their defaults.
PointerEvent Pointer(PointerEvent::Kind kind, glm::vec2 at) {
  PointerEvent e;
  e.kind = kind;
  e.position = at;
  return e;
}

TEST_F(InputTest, ADownAndUpQueuedTogetherReadAsAPressAndAReleaseInOneFrame) {
  Input& in = engine.GetInput();
  Recorder& r = AddRecorder(engine.CreateObject("Reader"));
  // Each flag starts at the opposite of what the first frame should give, so a hook that never ran
  // would fail the checks.
  bool pressed = false, released = false, held = true;
  r.On("Update", [&] {
    pressed = in.PointerPressedThisFrame();
    released = in.PointerReleasedThisFrame();
    held = in.PointerHeld();
  });
  in.QueuePointer(Pointer(PointerEvent::Kind::Down, {10, 20}));
  in.QueuePointer(Pointer(PointerEvent::Kind::Up, {30, 40}));
  Frames(1);
  EXPECT_TRUE(pressed);
  EXPECT_TRUE(released);
  // Held is the state after the whole queue is applied, whereas pressed and released record that a
  // change happened during the frame. The position is likewise that of the last event.
  EXPECT_FALSE(held);
  EXPECT_EQ(in.PointerPosition(), glm::vec2(30, 40));
  ASSERT_EQ(in.FrameEvents().size(), 2u);
  EXPECT_EQ(in.FrameEvents()[0].kind, PointerEvent::Kind::Down);
  // With nothing queued, the next frame must clear both the pressed and released flags and the
  // event list.
  Frames(1);
  EXPECT_FALSE(pressed);
  EXPECT_FALSE(released);
  EXPECT_TRUE(in.FrameEvents().empty());
}

TEST_F(InputTest, AHeldPointerPressesOnceAndReleasesLater) {
  Input& in = engine.GetInput();
  in.QueuePointer(Pointer(PointerEvent::Kind::Down, {1, 1}));
  Frames(1);
  EXPECT_TRUE(in.PointerPressedThisFrame());
  EXPECT_TRUE(in.PointerHeld());
  EXPECT_EQ(in.TouchCount(), 1);
  in.QueuePointer(Pointer(PointerEvent::Kind::Move, {5, 6}));
  Frames(1);
  EXPECT_FALSE(in.PointerPressedThisFrame());
  EXPECT_TRUE(in.PointerHeld());
  EXPECT_EQ(in.PointerPosition(), glm::vec2(5, 6));
  // Frames without events must leave the held state alone; only an Up ends it.
  Frames(3);
  EXPECT_TRUE(in.PointerHeld());
  in.QueuePointer(Pointer(PointerEvent::Kind::Up, {5, 6}));
  Frames(1);
  EXPECT_TRUE(in.PointerReleasedThisFrame());
  EXPECT_FALSE(in.PointerHeld());
  EXPECT_EQ(in.TouchCount(), 0);
}

TEST_F(InputTest, KeysReportDownAndUpOnTheirFrames) {
  Input& in = engine.GetInput();
  // Space goes down and up within one batch and Left only goes down, so one frame covers both a
  // finished tap and a key that stays held.
  in.QueueKey(Key::Space, true);
  in.QueueKey(Key::Space, false);
  in.QueueKey(Key::Left, true);
  Frames(1);
  EXPECT_TRUE(in.GetKeyDown(Key::Space));
  EXPECT_TRUE(in.GetKeyUp(Key::Space));
  EXPECT_FALSE(in.GetKey(Key::Space));
  EXPECT_TRUE(in.GetKeyDown(Key::Left));
  EXPECT_TRUE(in.GetKey(Key::Left));
  EXPECT_FALSE(in.GetKey(Key::Right));
  in.QueueKey(Key::Left, true);  // a repeat while held is not a new press
  Frames(1);
  EXPECT_FALSE(in.GetKeyDown(Key::Space));
  EXPECT_FALSE(in.GetKeyUp(Key::Space));
  EXPECT_FALSE(in.GetKeyDown(Key::Left));
  EXPECT_TRUE(in.GetKey(Key::Left));
  in.QueueKey(Key::Left, false);
  Frames(1);
  EXPECT_TRUE(in.GetKeyUp(Key::Left));
  EXPECT_FALSE(in.GetKey(Key::Left));
}

TEST_F(InputTest, EventsQueuedDuringAFrameWaitForTheNext) {
  Input& in = engine.GetInput();
  Recorder& r = AddRecorder(engine.CreateObject("Queuer"));
  // Starts true so that the first check proves the LateUpdate hook ran and saw no press, although
  // the Down was queued earlier in that same frame.
  bool pressed_late = true;
  r.On("Update", [&] { in.QueuePointer(Pointer(PointerEvent::Kind::Down, {0, 0})); });
  r.On("LateUpdate", [&] { pressed_late = in.PointerPressedThisFrame(); });
  Frames(1);
  EXPECT_FALSE(pressed_late);
  // Replaces the queueing hook, so the press seen in the next frame can only come from the event
  // queued in the previous one.
  r.On("Update", [] {});
  Frames(1);
  EXPECT_TRUE(pressed_late);
}

}  // namespace
}  // namespace engine::core_test
