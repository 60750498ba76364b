// The camera component: lens (vertical field of view or orthographic size, clip planes), clear
// colour, and the mappings between world space, the screen (the engine's Screen, in pixels with
// (0, 0) at the bottom-left) and the viewport (0..1). Left-handed: x right, y up, z forward.
// Relies on the owner's Transform for position and rotation (its scale is ignored) and on
// geometry.h for rays. Limits: the camera always covers the whole screen; no oblique projections.
#pragma once
#include <glm/glm.hpp>

#include "platform/engine/component.h"
#include "platform/engine/geometry.h"

namespace engine {

class Engine;

class Camera final : public Component {
 public:
  float field_of_view = 60;  // vertical, degrees
  float near_clip = 0.3f;
  float far_clip = 1000;
  glm::vec4 background_color{0.19f, 0.30f, 0.47f, 1.0f};
  bool orthographic = false;
  float orthographic_size = 5;  // half the view's height, world units
  // Cameras draw in increasing depth; a higher one draws over a lower one.
  float depth = 0;

  // The first enabled camera on an active object tagged "MainCamera"; null when there is none.
  static Camera* Main(Engine& engine);

  // Screen width over height.
  float Aspect() const;
  // x, y in pixels; z is the distance in front of the camera along its forward axis (negative
  // behind it, where x and y come out mirrored as a projection does).
  glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
  // As above with x, y in 0..1 across the view.
  glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
  // The world point at pixel (x, y), screen.z units in front of the camera.
  glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
  // From the near plane through pixel (x, y); the direction is unit length.
  Ray ScreenPointToRay(const glm::vec2& screen) const;

  // For front ends: world to camera space (z forward), and camera space to clip space with
  // OpenGL's depth range (-1..1) and x right, y up in normalised device coordinates.
  glm::mat4 ViewMatrix() const;
  glm::mat4 ProjectionMatrix() const;

 private:
  glm::vec2 ScreenSize() const;
  // Half the view's width and height at distance 1 (perspective) or in world units (orthographic).
  glm::vec2 HalfExtent() const;
};

}  // namespace engine
