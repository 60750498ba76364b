// The touch field as the event system drives it: movement per physics step (or from the press
// point), one finger at a time, the hint while no finger is down, and a clean stop when the field
// is switched off mid-drag.
#include <gtest/gtest.h>

#include "runner_scene.h"

namespace game::runner_test {
namespace {

// The results are read through static members such as TouchDist and Pressed, while isChangeInPos
// and PointerId belong to the component. Field() finds that component by path on each call, so the
// scene must be loaded first.
class RunnerTouchField : public RunnerSceneTest {
 protected:
  FixedTouchField& Field() { return *Object("Canvas/Touch").GetComponent<FixedTouchField>(); }
};

TEST_F(RunnerTouchField, MeasuresTheFingersMovementDuringEachPhysicsStep) {
  Load();
  Down(540);
  Frames(1);
  ASSERT_TRUE(FixedTouchField::Pressed);
  Move(600);
  Frames(1);
  EXPECT_EQ(FixedTouchField::TouchDist, glm::vec2(60, 0));
  EXPECT_FLOAT_EQ(FixedTouchField::NormTouchDist().x, 60.0f / 1080);
  Frames(1);
  EXPECT_EQ(FixedTouchField::TouchDist, glm::vec2(0)) << "a still finger moved nothing in the last step";
  // Three moves within one frame count once, as the whole way.
  Move(610);
  // Measured from the previous step's point at x 600, the last of the three moves gives 650 - 600
  // = 50; adding up single events is not needed.
  Move(640, 620);
  Move(650, 650);
  Frames(1);
  EXPECT_EQ(FixedTouchField::TouchDist, glm::vec2(50, 50));
  Up(650, 650);
  Frames(1);
  EXPECT_FALSE(FixedTouchField::Pressed);
  Frames(1);
  EXPECT_EQ(FixedTouchField::TouchDist, glm::vec2(0));
}

TEST_F(RunnerTouchField, WithoutPerStepMeasurementTheDistanceIsFromThePressPoint) {
  Load();
  Field().isChangeInPos = false;
  Down(500);
  Frames(1);
  Move(530);
  Frames(1);
  // This extra frame without movement tells the two modes apart: the distance stays 530 - 500 =
  // 30, where per-step measurement would give 0.
  Frames(1);
  EXPECT_EQ(FixedTouchField::TouchDist, glm::vec2(30, 0));
  Move(560);
  Frames(1);
  EXPECT_EQ(FixedTouchField::TouchDist, glm::vec2(60, 0));
}

TEST_F(RunnerTouchField, ASecondFingerIsIgnoredWhileTheFirstIsDown) {
  Load();
  Down(540);
  Frames(1);
  // The last value is the pointer id. The first finger has id 0, so id 1 makes this a second one.
  engine.GetInput().QueuePointer({engine::PointerEvent::Kind::Down, {100, 300}, 1});
  Frames(1);
  engine.GetInput().QueuePointer({engine::PointerEvent::Kind::Move, {300, 300}, 1});
  Frames(1);
  EXPECT_EQ(FixedTouchField::TouchDist, glm::vec2(0)) << "the second finger does not steer";
  engine.GetInput().QueuePointer({engine::PointerEvent::Kind::Up, {300, 300}, 1});
  Frames(1);
  EXPECT_TRUE(FixedTouchField::Pressed) << "nor does lifting it release the first";
  EXPECT_EQ(Field().PointerId, 0);
  Move(580);
  Frames(1);
  EXPECT_EQ(FixedTouchField::TouchDist, glm::vec2(40, 0));
  Up(580);
  Frames(1);
  EXPECT_FALSE(FixedTouchField::Pressed);
}

TEST_F(RunnerTouchField, TheHintShowsWhileNoFingerIsDown) {
  scene["objects"].push_back({{"name", "Hint"}});
  // The field is reached by index, so this breaks if the base scene's order changes. Appending the
  // hint at the end leaves index 3 alone.
  scene["objects"][3]["children"][0]["components"][2]["Help"] = Ref("Hint");
  Load();
  EXPECT_TRUE(Object("Hint").ActiveSelf());
  Down(540);
  Frames(1);
  EXPECT_FALSE(Object("Hint").ActiveSelf());
  Up(540);
  Frames(1);
  EXPECT_TRUE(Object("Hint").ActiveSelf());
}

TEST_F(RunnerTouchField, SwitchingTheFieldOffMidDragLeavesNothingSteering) {
  Load();
  PressAndStart();
  Move(700);
  Frames(1);
  ASSERT_NE(FixedTouchField::TouchDist, glm::vec2(0));
  // Both values are checked before another frame runs, so switching off must clear them itself,
  // with the finger still down.
  Object("Canvas/Touch").SetActive(false);
  EXPECT_FALSE(FixedTouchField::Pressed);
  EXPECT_EQ(FixedTouchField::TouchDist, glm::vec2(0));
  Frames(3);
  EXPECT_EQ(FixedTouchField::TouchDist, glm::vec2(0));
}

}  // namespace
}  // namespace game::runner_test
