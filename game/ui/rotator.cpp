// The trigger-started turn and move of Path.
#include "game/ui/rotator.h"

#include <algorithm>
#include <cstdio>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/physics.h"
#include "platform/engine/transform.h"

namespace game {
namespace {

// A trigger entry with the right tag starts Turn, which captures both ends of the motion and then
// blends between them frame by frame. QuatText formats the logged rotation as x, y, z, w.
std::string QuatText(const glm::quat& q) {
  char text[96];
  std::snprintf(text, sizeof text, "(%.5f, %.5f, %.5f, %.5f)", q.x, q.y, q.z, q.w);
  return text;
}

}  // namespace

void Rotator::OnTriggerEnter(engine::Collider& other) {
  if (other.Owner().Tag() != m_tag) return;
  // An entry is ignored while this object is inactive, before any routine is started.
  if (!Owner().ActiveInHierarchy()) return;
  StartRoutine(Turn());
}

engine::Routine Rotator::Turn() {
  if (!Path || !m_transform) co_return;
  const glm::quat start_rotation = Path->Xform().Rotation();
  const glm::vec3 start_position = Path->Xform().Position();
  const glm::vec3 end_position = m_transform->Xform().Position();
  // The glm constructor takes w first, so this is no rotation.
  const glm::quat identity(1, 0, 0, 0);
  float t = 0;
  while (t < 1) {
    // No duration: the turn completes on its first frame instead of dividing by zero.
    t = Duration > 0 ? t + GetEngine().GetTime().delta_time / Duration : 1.0f;
    // With Duration 2 and a 0.5 s frame, t grows by 0.25; the clamp keeps a last step past 1 from
    // overshooting.
    const float k = std::clamp(t, 0.0f, 1.0f);
    // Fetched again each frame because the object may be destroyed between frames.
    engine::GameObject* path = Path.Get();
    if (!path) co_return;
    path->Xform().SetRotation(glm::slerp(start_rotation, identity, k));
    path->Xform().SetPosition(glm::mix(start_position, end_position, k));
    engine::LogError("ui", "Rotation: " + QuatText(path->Xform().Rotation()));
    co_await engine::NextFrame{};
  }
}

}  // namespace game
