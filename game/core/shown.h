// Showing and hiding through references that may no longer reach their target: a null or
// destroyed target is left alone. A component's reference shows or hides its object. The one
// helper for it across the game.
#pragma once
#include "platform/engine/game_object.h"
#include "platform/engine/object.h"

namespace game {

inline void SetShown(engine::GameObject* object, bool shown) {
  if (object) object->SetActive(shown);
}
inline void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) { SetShown(object.Get(), shown); }
template <class T>
void SetShown(const engine::Ref<T>& component, bool shown) {
  if (component) component->Owner().SetActive(shown);
}

}  // namespace game
