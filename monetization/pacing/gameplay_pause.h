// The game's side of the ad countdown: how the package stops and releases the runner and asks
// whether the level is complete, without knowing the game. The game sets these once at start-up.
// Unset: there is no runner to stop, and the level counts as not complete. Main thread only.
#pragma once
#include <functional>

namespace monetization {

struct GameplayPause {
  // Holds the runner in place (true) or lets it run again (false).
  std::function<void(bool stopped)> set_runner_stopped;
  // The current level has been completed.
  std::function<bool()> level_complete;
};

// The hooks in effect.
GameplayPause& GameplayPauseHooks();
// Back to all unset (tests).
void ResetGameplayPauseHooks();

}  // namespace monetization
