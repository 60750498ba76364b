// Quadratic Bezier evaluation and the control point through a mid-curve point.
#include "game/runner/bezier.h"

namespace game {

// Evaluates quadratic curves and finds the control point for a wanted middle.
float Bezier::Curve(float from, float control, float to, float t) {
  const float u = 1.0f - t;
  return u * u * from + 2.0f * u * t * control + t * t * to;
}

glm::vec3 Bezier::Curve(const glm::vec3& from, const glm::vec3& control, const glm::vec3& to, float t) {
  const float u = 1.0f - t;
  return u * u * from + 2.0f * u * t * control + t * t * to;
}

glm::vec3 Bezier::Control(const glm::vec3& from, const glm::vec3& to, const glm::vec3& curve) {
  const glm::vec3 span = to - from;
  const float length = glm::length(span);
  // Ends that nearly coincide would divide by zero; a zero direction makes the foot `from`.
  const glm::vec3 d = length > 0.00001f ? span / length : glm::vec3(0);
  const glm::vec3 foot = from + d * glm::dot(curve - from, d);
  // From (0,0,0) to (10,0,0) through (5,3,0), the control is (5,6,0).
  return foot + 2.0f * (curve - foot);
}

}  // namespace game
