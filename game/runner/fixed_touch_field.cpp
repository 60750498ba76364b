// Touch measurement per physics step and the press / release handling.
#include "game/runner/fixed_touch_field.h"

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/input.h"

namespace game {

bool FixedTouchField::Flag() { return flag_; }
void FixedTouchField::SetFlag(bool on) { flag_ = on; }

glm::vec2 FixedTouchField::NormTouchDist() {
  engine::Engine* e = engine::Engine::Current();
  if (!e) return glm::vec2(0);
  const engine::Screen& screen = e->GetScreen();
  if (screen.width <= 0 || screen.height <= 0) return glm::vec2(0);
  return {TouchDist.x / static_cast<float>(screen.width), TouchDist.y / static_cast<float>(screen.height)};
}

void FixedTouchField::Awake() { temp_ = glm::vec2(0); }

void FixedTouchField::OnEnable() { ShowHelp(true); }

void FixedTouchField::TrackPointer() {
  if (!Pressed) return;
  for (const engine::PointerEvent& e : GetEngine().GetInput().FrameEvents())
    if (e.pointer_id == PointerId) current_ = e.position;
}

void FixedTouchField::FixedUpdate() {
  if (Pressed) {
    TrackPointer();
    TouchDist = current_ - PointerOld;
    if (isChangeInPos) PointerOld = current_;
  } else {
    TouchDist = temp_;
  }
}

// Frames without a physics step still move the finger; the next step then sees the whole way.
void FixedTouchField::Update() { TrackPointer(); }

void FixedTouchField::OnDisable() {
  Pressed = false;
  // No step runs while the field is off, so a last measurement would otherwise keep steering.
  TouchDist = glm::vec2(0);
}

void FixedTouchField::OnPointerDown(const engine::PointerEventData& data) {
  if (Pressed) return;  // a second finger
  Pressed = true;
  PointerId = data.pointer_id;
  PointerOld = data.position;
  current_ = data.position;
  ShowHelp(false);
}

void FixedTouchField::OnPointerUp(const engine::PointerEventData& data) {
  if (!Pressed || data.pointer_id != PointerId) return;
  Pressed = false;
  ShowHelp(true);
}

void FixedTouchField::OnDrag(const engine::PointerEventData& data) {
  if (Pressed && data.pointer_id == PointerId) current_ = data.position;
}

void FixedTouchField::ShowHelp(bool shown) {
  if (Help) Help->SetActive(shown);
}

}  // namespace game
