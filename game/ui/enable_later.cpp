// Delayed showing of one object.
#include "game/ui/enable_later.h"

#include "platform/engine/game_object.h"

namespace game {

void EnableLater::OnEnable() {
  if (obj) obj->SetActive(false);
  // Disabling only the component keeps its routines; a second wait must not show obj early.
  StopRoutine(routine_);
  routine_ = StartRoutine(ShowLater());
}

engine::Routine EnableLater::ShowLater() {
  co_await engine::Seconds{time};
  if (obj) obj->SetActive(true);
}

}  // namespace game
