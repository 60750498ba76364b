// The smoothing step: a cubic approximation of exp(-omega dt) keeps it stable for large steps.
#include "game/runner/smooth_damp.h"

#include <algorithm>
#include <cmath>

namespace game {
namespace {

// Eases a value toward a target as a critically damped spring, in one overload for floats and one
// for vectors. Each turns the smoothing time into a rate, takes its decay factor from Decay and
// advances position and velocity together. The caller's velocity carries the motion into the next
// step, so it must be kept per followed value.
float Decay(float omega, float dt) {
  const float x = omega * dt;
  return 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
}

}  // namespace

float SmoothDamp(float current, float target, float& velocity, float smooth_time, float dt, float max_speed) {
  // The floor keeps the division below finite when the smoothing time is zero or negative.
  smooth_time = std::max(0.0001f, smooth_time);
  const float omega = 2.0f / smooth_time;
  // With smooth_time 0.2 and dt 0.02, omega is 10, x is 0.2 and k is about 0.819, close to
  // exp(-0.2).
  const float k = Decay(omega, dt);
  float delta = current - target;
  if (std::isfinite(max_speed)) {
    const float max_delta = max_speed * smooth_time;
    delta = std::clamp(delta, -max_delta, max_delta);
  }
  const float goal = current - delta;
  const float tmp = (velocity + omega * delta) * dt;
  velocity = (velocity - omega * tmp) * k;
  float result = goal + (delta + tmp) * k;
  // The pass test is against the original target, so a speed limit cannot make it overshoot.
  if ((target - current > 0.0f) == (result > target)) {
    result = target;
    velocity = 0;
  }
  return result;
}

glm::vec3 SmoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity, float smooth_time,
                     float dt, float max_speed) {
  smooth_time = std::max(0.0001f, smooth_time);
  const float omega = 2.0f / smooth_time;
  const float k = Decay(omega, dt);
  glm::vec3 delta = current - target;
  if (std::isfinite(max_speed)) {
    const float max_length = max_speed * smooth_time;
    const float length = glm::length(delta);
    if (length > max_length) delta = delta / length * max_length;
  }
  const glm::vec3 goal = current - delta;
  const glm::vec3 tmp = (velocity + omega * delta) * dt;
  velocity = (velocity - omega * tmp) * k;
  glm::vec3 result = goal + (delta + tmp) * k;
  // A positive dot product means the result lies beyond the target as seen from current.
  if (glm::dot(target - current, result - target) > 0.0f) {
    result = target;
    velocity = glm::vec3(0);
  }
  return result;
}

}  // namespace game
