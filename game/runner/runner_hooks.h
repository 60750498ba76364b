// The calls the runner makes into the customer ending, which depends on it: the ending's move
// animation. Each is an optional function; while unset the call does nothing. The ending sets its
// hooks once at registration. Main thread only.
// Also: InstallRunnerFlowHooks, which serves the level flow's and the ad countdown's runner and
// donut-line hooks.
#pragma once
#include <functional>

namespace game {

class PlayerMovement;

struct RunnerHooks {
  // Customer ending: stops its running player-move animation, if there is one.
  std::function<void()> stop_ending_player_move;
};

// The hooks in effect.
RunnerHooks& GetRunnerHooks();
// Back to all unset (tests).
void ResetRunnerHooks();

// The scene's runner: the level flow's Player when it carries one, else the first in the scene.
PlayerMovement* CurrentRunner();

// Sets the level flow's runner hooks (reset, start, revive, stop on failure), its touch-field hook
// and its rolled-start hook (the line's SetDoughToRoll) in game/core/flow_hooks.h, and the ad
// countdown's runner hold (monetization's gameplay pause). They look the runner and the line up at
// each call, so they serve every scene load without being set again, and whatever the order in
// which the scene's objects wake.
void InstallRunnerFlowHooks();

}  // namespace game
