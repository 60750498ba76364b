// Wires the game to the monetization package's ad calls: the level flow's banner and interstitial
// hooks go to the hub and the ad countdown, the remote difficulty text comes from the hub's settings
// record, and the ad countdown learns from the level flow whether the level is complete (its runner
// hold is set with the runner's own hooks, game/runner/runner_hooks.h). Called once at start-up.
#pragma once

namespace game {

void InstallAdHooks();

}  // namespace game
