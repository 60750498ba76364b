// Objects shown one after another.
#include "game/ui/enable_with_delay.h"

#include "platform/engine/game_object.h"

namespace game {

void EnableWithDelay::OnEnable() {
  for (const auto& entry : ObjectsToShow)
    if (entry.obj) entry.obj->SetActive(false);
  StopRoutine(routine_);
  routine_ = StartRoutine(ShowInTurn());
}

engine::Routine EnableWithDelay::ShowInTurn() {
  // By index: the list is this component's and lives as long as the routine.
  for (size_t k = 0; k < ObjectsToShow.size(); ++k) {
    co_await engine::Seconds{ObjectsToShow[k].time};
    if (k < ObjectsToShow.size() && ObjectsToShow[k].obj) ObjectsToShow[k].obj->SetActive(true);
    co_await engine::NextFrame{};
  }
}

}  // namespace game
