// The hammer's impact marks.
#include "game/track/hammer.h"

#include "game/core/shown.h"
#include "platform/engine/game_object.h"

namespace game {
// Shows both marks and lets a routine hide only the flash; the previous routine is stopped first,
// so its timer cannot cut a new flash short.
void Hammer::ShineAndCrack() {
  SetShown(shine, true);
  SetShown(crack, true);
  StopRoutine(flash_);
  flash_ = StartRoutine(HideShine());
}

void Hammer::ResetCrack() {
  StopRoutine(flash_);
  SetShown(shine, false);
  SetShown(crack, false);
}

engine::Routine Hammer::HideShine() {
  co_await engine::Seconds{kShineSeconds};
  SetShown(shine, false);
}

}  // namespace game
