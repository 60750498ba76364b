// Quaternion and vector blends.
#include "game/runner/rotation_blend.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

namespace game {

// Blends rotations and directions with t clamped to 0..1, so callers may pass a t that overshoots.
// A quaternion and its negative are the same rotation, so the linear blend flips a target with a
// negative dot product to take the shorter way. Degenerate input gets its own branch before any
// division or normalising.
glm::quat QuatLerp(const glm::quat& from, const glm::quat& to, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  const glm::quat target = glm::dot(from, to) < 0.0f ? -to : to;
  return glm::normalize(from * (1.0f - t) + target * t);
}

glm::quat QuatSlerp(const glm::quat& from, const glm::quat& to, float t) {
  return glm::normalize(glm::slerp(from, to, std::clamp(t, 0.0f, 1.0f)));
}

std::optional<glm::quat> LookRotation(const glm::vec3& forward, const glm::vec3& up) {
  const float length = glm::length(forward);
  // Written as a negated test so that a NaN length is refused as well.
  if (!(length > 1e-6f)) return std::nullopt;
  const glm::vec3 f = forward / length;
  // In these axes up x forward gives right: +y x +z = +x.
  glm::vec3 r = glm::cross(up, f);
  if (glm::length(r) < 1e-6f) r = glm::cross(glm::vec3(0, 0, 1), f);  // looking straight up or down
  if (glm::length(r) < 1e-6f) r = glm::vec3(1, 0, 0);
  r = glm::normalize(r);
  const glm::vec3 u = glm::cross(f, r);
  return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

glm::vec3 SlerpVector(const glm::vec3& from, const glm::vec3& to, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  const float la = glm::length(from), lb = glm::length(to);
  if (la < 1e-6f || lb < 1e-6f) return from + (to - from) * t;
  const glm::vec3 da = from / la, db = to / lb;
  const float cos_angle = std::clamp(glm::dot(da, db), -1.0f, 1.0f);
  const float angle = std::acos(cos_angle);
  const float length = la + (lb - la) * t;
  // Near zero angle the division by the sine below would break down.
  if (angle < 1e-4f) return glm::normalize(da + (db - da) * t) * length;
  if (std::abs(angle - glm::pi<float>()) < 1e-4f) {
    // Opposite directions define no plane of their own, so an axis is chosen.
    glm::vec3 axis = glm::cross(da, glm::vec3(0, 1, 0));
    if (glm::length(axis) < 1e-6f) axis = glm::cross(da, glm::vec3(1, 0, 0));
    return glm::angleAxis(angle * t, glm::normalize(axis)) * da * length;
  }
  const float s = std::sin(angle);
  const glm::vec3 dir = (std::sin((1.0f - t) * angle) * da + std::sin(t * angle) * db) / s;
  return dir * length;
}

}  // namespace game
