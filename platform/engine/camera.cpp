// Camera projections. Points are taken into camera space with the inverse of the owner's world
// rotation (scale plays no part), then divided by distance for a perspective camera.
#include "platform/engine/camera.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>  // perspectiveLH_NO, orthoLH_NO, translate

#include "platform/engine/engine.h"

namespace engine {
namespace {

// Points on the camera's plane would divide by zero; they are nudged just off it instead.
constexpr float kMinDepth = 1e-6f;

float SafeDepth(float z) {
  // The sign is kept, so a point just behind the camera still comes out mirrored; a depth of
  // exactly 0 counts as in front.
  if (std::abs(z) >= kMinDepth) return z;
  return z < 0 ? -kMinDepth : kMinDepth;
}

}  // namespace

Camera* Camera::Main(Engine& engine) {
  for (GameObject* o : engine.FindGameObjectsWithTag("MainCamera"))
    for (Camera* c : o->GetComponents<Camera>())
      if (c->IsActiveAndEnabled()) return c;
  return nullptr;
}

glm::vec2 Camera::ScreenSize() const {
  const Screen& s = GetEngine().GetScreen();
  // At least one pixel each way, so a screen of zero size cannot make Aspect() or
  // ScreenToWorldPoint() divide by zero.
  return {static_cast<float>(std::max(s.width, 1)), static_cast<float>(std::max(s.height, 1))};
}

float Camera::Aspect() const {
  const glm::vec2 size = ScreenSize();
  return size.x / size.y;
}

glm::vec2 Camera::HalfExtent() const {
  // The perspective value is the tangent of half the angle: 60 degrees gives about 0.577, and on a
  // 1920x1080 screen a half width of about 1.026.
  const float half_height = orthographic ? orthographic_size : std::tan(glm::radians(field_of_view) * 0.5f);
  return {half_height * Aspect(), half_height};
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
  const Transform& t = Xform();
  const glm::vec3 p = glm::inverse(t.Rotation()) * (world - t.Position());
  const glm::vec2 half = HalfExtent();
  glm::vec2 ndc = glm::vec2(p.x, p.y) / half;
  if (!orthographic) ndc /= SafeDepth(p.z);
  // Moves -1..1 to 0..1, so the view's centre is 0.5. The z handed back is the true depth, not the
  // nudged one, so that ScreenToWorldPoint() can undo the mapping once x and y are in pixels.
  return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, p.z};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
  const glm::vec3 v = WorldToViewportPoint(world);
  const glm::vec2 size = ScreenSize();
  return {v.x * size.x, v.y * size.y, v.z};
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
  const glm::vec2 ndc = glm::vec2(screen.x, screen.y) / ScreenSize() * 2.0f - 1.0f;
  glm::vec2 xy = ndc * HalfExtent();
  // Undoes the perspective divide. At z = 0 every pixel lands on the camera's own position.
  if (!orthographic) xy *= screen.z;
  const Transform& t = Xform();
  return t.Position() + t.Rotation() * glm::vec3(xy, screen.z);
}

Ray Camera::ScreenPointToRay(const glm::vec2& screen) const {
  const glm::vec3 origin = ScreenToWorldPoint({screen, near_clip});
  if (orthographic) return {origin, Xform().Forward()};
  // A second point one unit deeper on the same pixel gives the direction, which holds even when
  // near_clip is 0 and the origin is the camera's own position.
  const glm::vec3 far_point = ScreenToWorldPoint({screen, near_clip + 1.0f});
  return {origin, glm::normalize(far_point - origin)};
}

glm::mat4 Camera::ViewMatrix() const {
  const Transform& t = Xform();
  return glm::inverse(glm::translate(glm::mat4(1.0f), t.Position()) * glm::mat4_cast(t.Rotation()));
}

glm::mat4 Camera::ProjectionMatrix() const {
  if (orthographic) {
    const glm::vec2 half = HalfExtent();
    return glm::orthoLH_NO(-half.x, half.x, -half.y, half.y, near_clip, far_clip);
  }
  return glm::perspectiveLH_NO(glm::radians(field_of_view), Aspect(), near_clip, far_clip);
}

}  // namespace engine
