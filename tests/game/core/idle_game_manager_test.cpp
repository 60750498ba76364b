// The joystick-driven free walk: steps by the stick's axes, turns toward the step at a bounded rate
// and sets the animator's run flag only while the stick is off centre.
#include <gtest/gtest.h>

#include <cmath>

#include "game/core/idle_game_manager.h"
#include "platform/engine/animator.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/physics.h"
#include "platform/joystick.h"

namespace game {
namespace {

// One step at 60 frames per second. The expected distances and angles below are multiples of it.
constexpr float kFrame = 1.0f / 60.0f;

// Builds a walker wired to a stick by hand. The rigidbody is deliberately not assigned to the
// component, which has to find it on its own object.
class IdleWalk : public ::testing::Test {
 protected:
  IdleWalk() {
    stick = &engine.CreateObject("Stick").AddComponent<controls::FloatingJoystick>();
    stick->radius = 100;
    engine::GameObject& walker = engine.CreateObject("Walker");
    auto& body = walker.AddComponent<engine::Rigidbody>();
    // With a kinematic body the expected positions can be worked out from the walk's own steps
    // alone.
    body.is_kinematic = true;
    anim = &walker.AddComponent<engine::Animator>();
    idle = &walker.AddComponent<IdleGameManager>();
    idle->joystick = stick;
    idle->anim_controller = anim;
    idle->movSpeed = 3;
    idle->rotateSpeed = 6;
  }
  // Presses at (500, 500), which becomes the stick's centre, then drags by the offset. With a
  // radius of 100, an offset of 100 is full deflection. The stick stays pushed until OnPointerUp,
  // so one call drives many frames.
  void Push(glm::vec2 offset) {
    stick->OnPointerDown({{500, 500}, {0, 0}, 0});
    stick->OnDrag({glm::vec2(500, 500) + offset, offset, 0});
  }
  // Zero degrees faces +z and 90 faces +x, hence atan2 with x first.
  float YawDegrees() const {
    const glm::vec3 f = idle->Xform().Forward();
    return glm::degrees(std::atan2(f.x, f.z));
  }

  engine::Engine engine;
  controls::FloatingJoystick* stick = nullptr;
  engine::Animator* anim = nullptr;
  IdleGameManager* idle = nullptr;
};

TEST_F(IdleWalk, TheBodyIsFoundOnItsOwnObject) {
  EXPECT_EQ(idle->rb.Get(), idle->Owner().GetComponent<engine::Rigidbody>());
  EXPECT_EQ(IdleGameManager::Instance(), idle);
}

TEST_F(IdleWalk, TheStickMovesAndTurnsTheWalkerAtABoundedRate) {
  Push({100, 0});  // full right
  engine.Frame(kFrame);
  EXPECT_NEAR(idle->moveVector.x, 3 * kFrame, 1e-5f);
  EXPECT_FLOAT_EQ(idle->moveVector.z, 0);
  EXPECT_NEAR(idle->Xform().Position().x, 3 * kFrame, 1e-5f);
  EXPECT_TRUE(anim->GetBool("Run"));
  // At most rotateSpeed * dt radians per frame: 6 degrees' worth of 0.1 rad.
  EXPECT_NEAR(YawDegrees(), glm::degrees(6 * kFrame), 0.01f);
  for (int i = 0; i < 30; ++i) engine.Frame(kFrame);
  EXPECT_NEAR(YawDegrees(), 90, 0.01f) << "faces the way it walks";
  EXPECT_NEAR(idle->Xform().Position().x, 31 * 3 * kFrame, 1e-3f);
}

TEST_F(IdleWalk, ACentredStickStopsTheWalkAndClearsTheRunFlag) {
  Push({0, 100});
  for (int i = 0; i < 10; ++i) engine.Frame(kFrame);
  const glm::vec3 stopped_at = idle->Xform().Position();
  EXPECT_NEAR(stopped_at.z, 10 * 3 * kFrame, 1e-4f);
  stick->OnPointerUp({{500, 600}, {0, 0}, 0});
  for (int i = 0; i < 10; ++i) engine.Frame(kFrame);
  EXPECT_EQ(idle->moveVector, glm::vec3(0));
  // Exact equality is intended: with the stick released the walker must not move at all, not
  // merely move very little.
  EXPECT_EQ(idle->Xform().Position(), stopped_at);
  EXPECT_FALSE(anim->GetBool("Run"));
}

// Direction and length have separate limits. A limit of 10 radians stops at the target without
// overshooting; a length limit of 0 keeps length 1 although the target's is 2; going from length 1
// towards 0.1 by at most 0.3 gives 0.7. For opposite vectors any turning plane would fit, and the
// last row pins the turn from +z through +x.
TEST(RotateTowards, TurnsByTheAngleLimitAndMovesTheLengthByItsLimit) {
  struct Case {
    glm::vec3 from, to;
    float max_radians, max_length;
    glm::vec3 expected;
  };
  const float half = std::sqrt(0.5f);
  const Case cases[] = {
      {{0, 0, 1}, {1, 0, 0}, 10, 10, {1, 0, 0}},
      {{0, 0, 1}, {2, 0, 0}, glm::radians(45.0f), 0, {half, 0, half}},
      {{0, 0, 1}, {0.1f, 0, 0}, glm::radians(90.0f), 0.3f, {0.7f, 0, 0}},
      {{0, 0, 1}, {0, 0, -1}, glm::radians(90.0f), 0, {1, 0, 0}},
  };
  for (const Case& c : cases) {
    const glm::vec3 got = RotateTowards(c.from, c.to, c.max_radians, c.max_length);
    EXPECT_NEAR(glm::length(got - c.expected), 0, 1e-4f) << c.to.x << " " << c.to.z;
  }
}

}  // namespace
}  // namespace game
