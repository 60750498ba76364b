// Rotation and direction blends the runner needs: the clamped linear and spherical quaternion
// blends, a look rotation for the left-handed engine axes (x right, y up, z forward), and the
// spherical blend of two position vectors used by the extra path's outline. Pure glm functions.
#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <optional>

namespace game {

// Normalised linear blend along the shorter way round; t is clamped to 0..1.
glm::quat QuatLerp(const glm::quat& from, const glm::quat& to, float t);
// Spherical blend along the shorter way round; t is clamped to 0..1.
glm::quat QuatSlerp(const glm::quat& from, const glm::quat& to, float t);
// The rotation that turns +z to `forward` with +y kept as close to `up` as it can be; nullopt for
// a zero direction, which has no rotation to aim at.
std::optional<glm::quat> LookRotation(const glm::vec3& forward, const glm::vec3& up = {0, 1, 0});
// Direction blended by angle and length blended linearly, t clamped to 0..1. Opposite vectors
// turn about an axis perpendicular to them; a zero vector falls back to the linear blend.
glm::vec3 SlerpVector(const glm::vec3& from, const glm::vec3& to, float t);

}  // namespace game
