// SmoothDamp: the critically damped smoothing behind the runner's sideways speed and the donut
// line's follow. A value eases toward a target with no overshoot; the caller keeps the velocity
// state between calls. Pure functions over floats and glm vectors; no engine state.
// Limits: dt is taken as given (a zero or negative step leaves the value where the formula puts it).
#pragma once
#include <glm/glm.hpp>
#include <limits>

namespace game {

inline constexpr float kNoSpeedLimit = std::numeric_limits<float>::infinity();

// One step of dt seconds from current toward target with smooth time smooth_time (seconds to
// roughly reach it). velocity is read and updated. The result never passes the target.
float SmoothDamp(float current, float target, float& velocity, float smooth_time, float dt,
                 float max_speed = kNoSpeedLimit);

// The same per component; the pass test looks at the whole vector (no component stops early).
glm::vec3 SmoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity, float smooth_time,
                     float dt, float max_speed = kNoSpeedLimit);

}  // namespace game
