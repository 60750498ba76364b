// The free-walk step.
#include "game/core/idle_game_manager.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/animator.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/physics.h"
#include "platform/joystick.h"

namespace game {

// Walks an object by joystick. Update scales the axes into this frame's step, has RotateTowards
// swing the facing toward it by a limited angle, and then shifts the body by the same step, so
// movement follows the stick at once while the turn may lag. Awake finds the body that Update
// moves.
glm::vec3 RotateTowards(const glm::vec3& current, const glm::vec3& target, float max_radians, float max_length_delta) {
  const float from_len = glm::length(current), to_len = glm::length(target);
  if (from_len < 1e-6f || to_len < 1e-6f) {
    // No direction to turn from or to: only the length moves.
    const glm::vec3 d = target - current;
    const float dist = glm::length(d);
    return dist <= max_length_delta || dist < 1e-6f ? target : current + d / dist * max_length_delta;
  }
  const glm::vec3 from = current / from_len, to = target / to_len;
  // Rounding can push the dot product of unit vectors just past 1, where acos returns NaN.
  const float angle = std::acos(std::clamp(glm::dot(from, to), -1.0f, 1.0f));
  glm::vec3 dir = to;
  if (angle > max_radians) {
    // Rotate within the plane of the two directions; for opposite ones, about the axis nearest to
    // world up, so a walker on the ground keeps turning on the ground.
    glm::vec3 axis = glm::cross(from, to);
    if (glm::length(axis) < 1e-6f) {
      const glm::vec3 up{0, 1, 0};
      axis = up - from * glm::dot(from, up);
      if (glm::length(axis) < 1e-6f) axis = {1, 0, 0};
    }
    axis = glm::normalize(axis);
    // A unit vector at right angles to from on the target's side, so the cosine and sine mix below
    // is from turned by exactly max_radians.
    const glm::vec3 ortho = glm::cross(axis, from);
    dir = from * std::cos(max_radians) + ortho * std::sin(max_radians);
  }
  // Length changes apart from direction: from 1 toward 0.05 with a limit of 0.3 gives 0.7.
  const float len = from_len + std::clamp(to_len - from_len, -max_length_delta, max_length_delta);
  return dir * len;
}

IdleGameManager* IdleGameManager::Instance() {
  if (IdleGameManager* alive = instance_.Get()) return alive;
  engine::Engine* e = engine::Engine::Current();
  instance_ = e ? e->FindObjectOfType<IdleGameManager>() : nullptr;
  return instance_.Get();
}

void IdleGameManager::Awake() {
  if (!instance_) instance_ = this;
  rb = Owner().GetComponent<engine::Rigidbody>();
}

void IdleGameManager::Update() {
  const float dt = GetEngine().GetTime().DeltaTime();
  const float h = joystick ? joystick->Horizontal() : 0.0f;
  const float v = joystick ? joystick->Vertical() : 0.0f;
  moveVector = {h * movSpeed * dt, 0, v * movSpeed * dt};
  engine::Transform& t = Xform();
  if (h != 0 || v != 0) {
    const glm::vec3 dir = RotateTowards(t.Forward(), moveVector, rotateSpeed * dt, 0.3f);
    // LookAt takes a point, so the direction is added to the position; a near-zero one gives no
    // facing and is skipped.
    if (glm::length(dir) > 1e-6f) t.LookAt(t.Position() + dir);
    if (anim_controller) anim_controller->SetBool("Run", true);
  } else if (anim_controller) {
    anim_controller->SetBool("Run", false);
  }
  engine::Transform& body = rb ? rb->Xform() : t;
  body.SetPosition(body.Position() + moveVector);
}

}  // namespace game
