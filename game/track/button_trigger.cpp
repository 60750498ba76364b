// The vanishing trigger.
#include "game/track/button_trigger.h"

#include "platform/engine/game_object.h"
#include "platform/engine/physics.h"

namespace game {

// Switches its own object off, without destroying it, when a collider tagged Player enters and
// canDestroy is set.
void ButtonTrigger::OnTriggerEnter(engine::Collider& other) {
  if (canDestroy && other.Owner().CompareTag("Player")) Owner().SetActive(false);
}

}  // namespace game
