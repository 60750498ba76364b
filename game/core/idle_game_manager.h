// IdleGameManager: a free-walk controller driven by an on-screen floating joystick. Every frame it
// turns the joystick's axes into a step on the ground plane, turns the object toward the step and
// moves its physics body by it, and sets the animator's "Run" flag while the stick is off centre.
// Relies on controls::FloatingJoystick (platform/joystick.h) and engine::Animator. The body is the
// Rigidbody on the same object, found when created; without one the object's transform moves.
#pragma once
#include <glm/glm.hpp>

#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace controls {
class FloatingJoystick;
}
namespace engine {
class Animator;
class Rigidbody;
}  // namespace engine

namespace game {

class IdleGameManager final : public engine::Component {
 public:
  engine::Ref<controls::FloatingJoystick> joystick;
  engine::Ref<engine::Animator> anim_controller;
  float movSpeed = 0;
  float rotateSpeed = 0;  // radians per second
  engine::Ref<engine::Rigidbody> rb;
  glm::vec3 moveVector{0};  // the last step

  // The stored instance; when none is alive, the first one of the running scene (or null).
  static IdleGameManager* Instance();

  void Awake() override;
  void Update() override;

 private:
  static inline engine::Ref<IdleGameManager> instance_;
};

// Turns direction `current` toward `target` by at most max_radians, and moves its length toward
// target's by at most max_length_delta (what a turn-toward step of a facing direction needs).
glm::vec3 RotateTowards(const glm::vec3& current, const glm::vec3& target, float max_radians, float max_length_delta);

}  // namespace game
