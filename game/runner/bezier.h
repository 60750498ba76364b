// Bezier: quadratic curve helpers used to draw an extra path smoothly for the level designer.
// Static functions over floats and glm vectors; no state.
#pragma once
#include <glm/glm.hpp>

namespace game {

class Bezier {
 public:
  Bezier() = delete;

  // (1 - t)^2 from + 2 (1 - t) t control + t^2 to; t is not clamped.
  static float Curve(float from, float control, float to, float t);
  static glm::vec3 Curve(const glm::vec3& from, const glm::vec3& control, const glm::vec3& to, float t);
  // The control point that makes the curve from `from` to `to` pass through `curve` at its middle:
  // `curve` mirrored across the line from..to, from its foot on that line, at twice the distance.
  static glm::vec3 Control(const glm::vec3& from, const glm::vec3& to, const glm::vec3& curve);
};

}  // namespace game
