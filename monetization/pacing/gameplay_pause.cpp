// The gameplay hook table.
#include "monetization/pacing/gameplay_pause.h"

namespace monetization {

GameplayPause& GameplayPauseHooks() {
  static GameplayPause hooks;
  return hooks;
}

void ResetGameplayPauseHooks() { GameplayPauseHooks() = GameplayPause{}; }

}  // namespace monetization
