// A clickable button: hears pointer events from the event system and runs its click listeners
// when a click lands on it while it can be used (interactable, every canvas group above allows
// interaction, the object active and the component enabled). It can tint a target graphic by
// state (normal, pressed, disabled); the tint is applied at late update. Listeners come from code
// (AddListener) and from content (on_click, see persistent_call.h).
#pragma once
#include <functional>
#include <glm/glm.hpp>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/persistent_call.h"
#include "platform/engine/pointer.h"
#include "platform/engine/ui_graphic.h"

namespace engine {

class Button final : public Component, public PointerHandler {
 public:
  bool interactable = true;
  // Optional: the graphic tinted by state.
  Ref<Graphic> target_graphic;
  glm::vec4 normal_color{1};
  glm::vec4 pressed_color{0.78f, 0.78f, 0.78f, 1};
  glm::vec4 disabled_color{0.78f, 0.78f, 0.78f, 0.5f};
  // Calls set in content, run after the listeners added in code.
  PersistentCalls on_click;

  Event<>::Id AddListener(std::function<void()> listener) { return on_click_.Add(std::move(listener)); }
  bool RemoveListener(Event<>::Id id) { return on_click_.Remove(id); }
  void RemoveAllListeners() { on_click_.Clear(); }
  Event<>& OnClick() { return on_click_; }

  bool IsInteractable() const;
  bool IsPressed() const { return pressed_; }

  void OnPointerDown(const PointerEventData&) override { pressed_ = true; }
  void OnPointerUp(const PointerEventData&) override { pressed_ = false; }
  void OnPointerClick(const PointerEventData&) override;
  void OnDisable() override { pressed_ = false; }
  void LateUpdate() override;

 private:
  Event<> on_click_;
  bool pressed_ = false;
};

}  // namespace engine
