// A floating on-screen joystick: a press anywhere in its area puts the knob's centre there, dragging
// moves the knob up to `radius` pixels away, and the axes read the knob's offset in -1..1. Relies on
// engine::PointerHandler: the UI event system (or a test) delivers down, drag and up. Limits: one
// pointer at a time (others are ignored until it lifts); it draws nothing itself.
#pragma once
#include <glm/glm.hpp>

#include "platform/engine/component.h"
#include "platform/engine/pointer.h"

namespace engine {
class ComponentRegistry;
}

namespace controls {

class FloatingJoystick : public engine::Component, public engine::PointerHandler {
 public:
  float radius = 100;    // pixels the knob may travel from the press point
  float dead_zone = 0;   // a knob nearer the centre than this fraction of radius reads as 0

  float Horizontal() const { return axes_.x; }
  float Vertical() const { return axes_.y; }
  glm::vec2 Direction() const { return axes_; }
  bool Held() const { return pointer_ >= 0; }
  // Screen pixels, (0, 0) bottom-left: where the press landed, and where the knob is drawn.
  glm::vec2 Centre() const { return centre_; }
  glm::vec2 Knob() const { return knob_; }

  void OnPointerDown(const engine::PointerEventData& data) override;
  void OnDrag(const engine::PointerEventData& data) override;
  void OnPointerUp(const engine::PointerEventData& data) override;
  void OnDisable() override;

 private:
  void MoveKnob(glm::vec2 position);
  void Release();

  int pointer_ = -1;  // the pointer holding the knob, -1 when free
  glm::vec2 centre_{0};
  glm::vec2 knob_{0};
  glm::vec2 axes_{0};
};

void RegisterJoystickComponents(engine::ComponentRegistry& registry);

}  // namespace controls
