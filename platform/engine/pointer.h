// What a component implements to hear pointer presses on its object (buttons, touch fields).
// The UI event system delivers positional events to the topmost hit; ClickObject delivers a whole
// click (down, up, click) to one object, which is what a script's click step does.
#pragma once
#include <glm/glm.hpp>

namespace engine {

class GameObject;

struct PointerEventData {
  glm::vec2 position{0};  // pixels, (0, 0) bottom-left
  glm::vec2 delta{0};
  int pointer_id = 0;
};

class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual void OnPointerDown(const PointerEventData&) {}
  virtual void OnPointerUp(const PointerEventData&) {}
  virtual void OnPointerClick(const PointerEventData&) {}
  virtual void OnDrag(const PointerEventData&) {}
};

// Sends down, up and click to the pointer handlers of an active object's enabled components;
// false when it has none.
bool ClickObject(GameObject& object, glm::vec2 position = glm::vec2(0));

}  // namespace engine
