// Button clicks and state tint.
#include "platform/engine/ui_button.h"

#include "platform/engine/game_object.h"
#include "platform/engine/ui_canvas.h"

namespace engine {

// Gates clicks on the button's usable state, running code listeners before content calls, and
// picks the target graphic's tint again at each late update, with disabled taking precedence over
// pressed.
bool Button::IsInteractable() const {
  return interactable && IsActiveAndEnabled() && EffectiveGroupState(Owner()).interactable;
}

void Button::OnPointerClick(const PointerEventData&) {
  if (!IsInteractable()) return;
  on_click_.Invoke();
  InvokeAll(on_click);
}

void Button::LateUpdate() {
  Graphic* g = target_graphic.Get();
  if (!g) return;
  g->SetTint(!IsInteractable() ? disabled_color : pressed_ ? pressed_color : normal_color);
}

}  // namespace engine
