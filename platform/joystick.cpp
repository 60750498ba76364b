// The floating joystick's knob and axes.
#include "platform/joystick.h"

#include <algorithm>

#include "platform/engine/registry.h"

namespace controls {

// Follows one pointer from press to release and turns its distance from the press point into axes.
// OnPointerDown claims a free stick, drags and lifts from other pointers are ignored, and Release
// recentres it.
void FloatingJoystick::OnPointerDown(const engine::PointerEventData& data) {
  if (Held()) return;
  pointer_ = data.pointer_id;
  centre_ = data.position;
  MoveKnob(data.position);
}

void FloatingJoystick::OnDrag(const engine::PointerEventData& data) {
  if (data.pointer_id == pointer_) MoveKnob(data.position);
}

void FloatingJoystick::OnPointerUp(const engine::PointerEventData& data) {
  if (data.pointer_id == pointer_) Release();
}

// A joystick switched off mid-drag would otherwise keep steering when it comes back.
void FloatingJoystick::OnDisable() { Release(); }

void FloatingJoystick::MoveKnob(glm::vec2 position) {
  // Guards the division below; a NaN radius is caught too.
  if (!(radius > 0)) {
    knob_ = centre_;
    axes_ = glm::vec2(0);
    return;
  }
  glm::vec2 offset = (position - centre_) / radius;
  const float length = glm::length(offset);
  if (length > 1.0f) offset /= length;
  knob_ = centre_ + offset * radius;
  // With radius 100 and dead_zone 0.2, 15 pixels read as zero and 30 as 0.3, not rescaled. The
  // clamp lets a full push register even when dead_zone exceeds 1.
  axes_ = std::min(length, 1.0f) < std::clamp(dead_zone, 0.0f, 1.0f) ? glm::vec2(0) : offset;
}

void FloatingJoystick::Release() {
  pointer_ = -1;
  knob_ = centre_;
  axes_ = glm::vec2(0);
}

void RegisterJoystickComponents(engine::ComponentRegistry& r) {
  r.Component<FloatingJoystick>("FloatingJoystick")
      .Field("radius", &FloatingJoystick::radius)
      .Field("dead_zone", &FloatingJoystick::dead_zone);
}

}  // namespace controls
