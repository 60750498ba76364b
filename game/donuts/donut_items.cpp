// Variant choice of one donut layer.
#include "game/donuts/donut_items.h"

#include "platform/engine/game_object.h"

namespace game {

// Chooses between a layer's two objects, by requested result or by visibility; IsShown accepts
// null, so an absent variant simply counts as not shown.
bool IsShown(const engine::GameObject* object) { return object && object->ActiveInHierarchy(); }

engine::GameObject* DonutItems::GetObj(ObjectType type) const {
  if (type == ObjectType::Bad && Bad) return Bad.Get();
  return Good.Get();
}

engine::GameObject* DonutItems::GetObjectByHierachy() const {
  // Good is tested first, so it wins when both are shown.
  if (IsShown(Good.Get())) return Good.Get();
  if (IsShown(Bad.Get())) return Bad.Get();
  return Good.Get();
}

}  // namespace game
