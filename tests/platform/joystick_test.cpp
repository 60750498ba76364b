// The floating joystick: axes for drags inside and beyond the radius and inside the dead zone,
// the knob following the first pointer only, and release or disabling resetting it.
#include "platform/joystick.h"

#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/engine/event_system.h"
#include "platform/engine/ui_canvas.h"
#include "platform/engine/ui_graphic.h"

namespace controls {
namespace {

engine::PointerEventData At(glm::vec2 position, int pointer = 0) {
  engine::PointerEventData d;
  d.position = position;
  d.pointer_id = pointer;
  return d;
}

class JoystickTest : public ::testing::Test {
 protected:
  JoystickTest() : stick_(eng_.CreateObject("Joystick").AddComponent<FloatingJoystick>()) {
    stick_.radius = 100;
  }
  engine::Engine eng_;
  FloatingJoystick& stick_;
};

TEST_F(JoystickTest, AxesFollowTheDragFromWhereThePressLanded) {
  struct Case {
    const char* what;
    float dead_zone;
    glm::vec2 drag;  // pixels from the press point
    glm::vec2 axes;
  };
  const Case cases[] = {
      {"inside, right", 0, {50, 0}, {0.5f, 0}},
      {"inside, down-left", 0, {-30, -40}, {-0.3f, -0.4f}},
      {"on the rim", 0, {0, 100}, {0, 1}},
      {"beyond, clamped to the rim", 0, {300, 400}, {0.6f, 0.8f}},
      {"beyond, straight left", 0, {-250, 0}, {-1, 0}},
      {"inside the dead zone", 0.2f, {9, -12}, {0, 0}},
      {"just past the dead zone", 0.2f, {0, 25}, {0, 0.25f}},
      {"dead zone does not rescale", 0.2f, {60, 80}, {0.6f, 0.8f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    stick_.dead_zone = c.dead_zone;
    const glm::vec2 press{400, 300};
    stick_.OnPointerDown(At(press));
    EXPECT_TRUE(stick_.Held());
    EXPECT_EQ(stick_.Centre(), press);
    EXPECT_EQ(stick_.Direction(), glm::vec2(0)) << "a press alone does not steer";
    stick_.OnDrag(At(press + c.drag));
    EXPECT_NEAR(stick_.Horizontal(), c.axes.x, 1e-5f);
    EXPECT_NEAR(stick_.Vertical(), c.axes.y, 1e-5f);
    EXPECT_LE(glm::length(stick_.Knob() - press), stick_.radius + 1e-3f);
    stick_.OnPointerUp(At(press + c.drag));
    EXPECT_FALSE(stick_.Held());
    EXPECT_EQ(stick_.Direction(), glm::vec2(0));
  }
}

TEST_F(JoystickTest, OnlyThePressingPointerSteers) {
  stick_.OnPointerDown(At({100, 100}, 0));
  stick_.OnPointerDown(At({500, 500}, 1));  // a second finger does not move the centre
  EXPECT_EQ(stick_.Centre(), glm::vec2(100, 100));
  stick_.OnDrag(At({100, 0}, 1));
  EXPECT_EQ(stick_.Direction(), glm::vec2(0));
  stick_.OnDrag(At({150, 100}, 0));
  EXPECT_FLOAT_EQ(stick_.Horizontal(), 0.5f);
  stick_.OnPointerUp(At({150, 100}, 1));
  EXPECT_TRUE(stick_.Held());
  EXPECT_FLOAT_EQ(stick_.Horizontal(), 0.5f);

  // Switched off mid-drag, it comes back at rest.
  stick_.SetEnabled(false);
  stick_.SetEnabled(true);
  EXPECT_FALSE(stick_.Held());
  EXPECT_EQ(stick_.Direction(), glm::vec2(0));
}

// Through real input: the event system routes the frame's pointer events to the joystick's area.
TEST(JoystickEventSystemTest, RealPointerEventsSteerIt) {
  engine::Engine eng;
  eng.GetScreen().width = 1000;
  eng.GetScreen().height = 2000;
  eng.CreateObject("EventSystem").AddComponent<engine::EventSystem>();
  engine::GameObject& canvas = eng.CreateObject("Canvas");
  canvas.AddComponent<engine::Canvas>().scale_with_screen_size = false;
  // The lower half of the screen is the joystick's area.
  engine::GameObject& area = engine::CreateUiObject(eng, "Stick", &canvas.Xform());
  auto* rect = area.GetComponent<engine::RectTransform>();
  rect->anchor_min = {0, 0};
  rect->anchor_max = {1, 0.5f};
  rect->size_delta = {0, 0};
  area.AddComponent<engine::Image>();
  auto& stick = area.AddComponent<FloatingJoystick>();
  stick.radius = 200;
  engine::Input& input = eng.GetInput();
  eng.Frame(0.02f);

  input.QueuePointer({engine::PointerEvent::Kind::Down, {300, 1500}, 0});  // upper half: not the stick
  eng.Frame(0.02f);
  EXPECT_FALSE(stick.Held());
  input.QueuePointer({engine::PointerEvent::Kind::Up, {300, 1500}, 0});
  eng.Frame(0.02f);

  input.QueuePointer({engine::PointerEvent::Kind::Down, {300, 400}, 0});
  input.QueuePointer({engine::PointerEvent::Kind::Move, {400, 400}, 0});
  eng.Frame(0.02f);
  EXPECT_TRUE(stick.Held());
  EXPECT_EQ(stick.Centre(), glm::vec2(300, 400));
  EXPECT_NEAR(stick.Horizontal(), 0.5f, 1e-5f);
  input.QueuePointer({engine::PointerEvent::Kind::Move, {300, 1400}, 0});  // dragged far out of the area
  eng.Frame(0.02f);
  EXPECT_NEAR(stick.Horizontal(), 0.0f, 1e-5f);
  EXPECT_NEAR(stick.Vertical(), 1.0f, 1e-5f);
  input.QueuePointer({engine::PointerEvent::Kind::Up, {300, 1400}, 0});
  eng.Frame(0.02f);
  EXPECT_FALSE(stick.Held());
  EXPECT_EQ(stick.Direction(), glm::vec2(0));
}

}  // namespace
}  // namespace controls
