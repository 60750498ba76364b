// Applies the queued input events at the start of a frame.
#include "platform/engine/input.h"

namespace engine {

void Input::BeginFrame() {
  pressed_ = released_ = false;
  for (int i = 0; i < kKeyCount; ++i) keys_down_[i] = keys_up_[i] = false;
  frame_pointer_.swap(queued_pointer_);
  queued_pointer_.clear();
  // The primary pointer is the one that went down while none was held; other fingers do not move
  // or release it.
  for (const PointerEvent& e : frame_pointer_) {
    const bool primary = !held_ || e.pointer_id == primary_id_;
    if (!primary) continue;
    position_ = e.position;
    if (e.kind == PointerEvent::Kind::Down && !held_) {
      held_ = true;
      pressed_ = true;
      primary_id_ = e.pointer_id;
    } else if (e.kind == PointerEvent::Kind::Up && held_) {
      held_ = false;
      released_ = true;
    }
  }
  for (const KeyEvent& k : queued_keys_) {
    const int i = static_cast<int>(k.key);
    if (k.down && !keys_[i]) keys_down_[i] = true;
    if (!k.down && keys_[i]) keys_up_[i] = true;
    keys_[i] = k.down;
  }
  queued_keys_.clear();
}

void Input::Cancel() {
  queued_pointer_.clear();
  queued_keys_.clear();
  if (!held_) return;
  PointerEvent up;
  up.kind = PointerEvent::Kind::Up;
  up.position = position_;
  up.pointer_id = primary_id_;
  up.canceled = true;
  queued_pointer_.push_back(up);
}

}  // namespace engine
