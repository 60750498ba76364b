// KeyBar: the key slots of the in-game key bar. When made it lights one slot per stored key, at
// most the three slots the bar has (more keys light the third again); the level flow lights them
// again when the count changes, and a flying key finds its slot here. Relies on the level flow's
// stored key count (0 while there is no level flow).
#pragma once
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"

namespace engine {
class GameObject;
}

namespace game {

class KeyBar final : public engine::Component {
 public:
  static constexpr int kShownSlots = 3;

  // Editor field.
  std::vector<engine::Ref<engine::GameObject>> keys;

  // Every slot hidden, then one lit per stored key (slot index capped at kShownSlots - 1).
  void ShowStoredKeys();
  // After `delay` seconds the bar's own object hides.
  void HideWithDelay(float delay);

  void Awake() override;

 private:
  engine::Routine HideAfter(float delay);
};

}  // namespace game
