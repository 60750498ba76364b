// Pointer (touch or mouse) and key input for one frame. Front ends queue raw events between frames;
// the engine applies them at the start of the next frame, so a down and an up queued together still
// read as one press. Positions are pixels with (0, 0) at the bottom-left, like the screen's.
#pragma once
#include <glm/glm.hpp>
#include <vector>

namespace engine {

enum class Key { Escape, Space, Enter, Left, Right, Up, Down };
constexpr int kKeyCount = 7;

struct PointerEvent {
  enum class Kind { Down, Move, Up };
  Kind kind = Kind::Down;
  glm::vec2 position{0};
  int pointer_id = 0;
  // An up that ends a touch the app lost (it was covered): handlers see the release, nothing is clicked.
  bool canceled = false;
};

class Input {
 public:
  // Front ends.
  void QueuePointer(const PointerEvent& e) { queued_pointer_.push_back(e); }
  void QueueKey(Key key, bool down) { queued_keys_.push_back({key, down}); }
  // Called by the engine at the start of a frame.
  void BeginFrame();
  // The app lost the screen: queued events are dropped and a held pointer gets a canceled up, applied
  // at the next frame.
  void Cancel();

  // Game code: the primary pointer, as a mouse button 0 or the first touch.
  bool PointerHeld() const { return held_; }
  bool PointerPressedThisFrame() const { return pressed_; }
  bool PointerReleasedThisFrame() const { return released_; }
  glm::vec2 PointerPosition() const { return position_; }
  int TouchCount() const { return held_ ? 1 : 0; }
  bool GetKey(Key k) const { return keys_[static_cast<int>(k)]; }
  bool GetKeyDown(Key k) const { return keys_down_[static_cast<int>(k)]; }
  bool GetKeyUp(Key k) const { return keys_up_[static_cast<int>(k)]; }
  // This frame's pointer events in order, for the UI event system.
  const std::vector<PointerEvent>& FrameEvents() const { return frame_pointer_; }

 private:
  struct KeyEvent {
    Key key;
    bool down;
  };
  std::vector<PointerEvent> queued_pointer_, frame_pointer_;
  std::vector<KeyEvent> queued_keys_;
  bool held_ = false, pressed_ = false, released_ = false;
  int primary_id_ = 0;
  glm::vec2 position_{0};
  bool keys_[kKeyCount] = {}, keys_down_[kKeyCount] = {}, keys_up_[kKeyCount] = {};
};

}  // namespace engine
