// The calls the runner makes into parts built after it: the donut line it pushes, the line's
// camera and the customer ending's move animation. Each is an optional function; while unset the
// call does nothing (or gives the neutral answer written beside it). A part that lands sets its
// hooks once (or replaces the call with a direct one and deletes the hook). Main thread only.
// Also: InstallRunnerFlowHooks, which serves the level flow's and the ad countdown's runner hooks.
#pragma once
#include <functional>

namespace engine {
class GameObject;
}

namespace game {

class PlayerMovement;

struct RunnerHooks {
  // Donut line (PlayerRef).
  std::function<int()> line_follower_count;  // AllObjsToFollow.Count; unset: 0 (only the main donut)
  std::function<void(engine::GameObject& donut, bool canRespawn)> knock_multiple;  // KnockMultiple
  std::function<void(float seconds)> untouchable_cakes;                           // UntouchableCakes
  std::function<void()> main_donut_collider_off;  // mainCakeProperty.colider switched off
  std::function<void()> line_camera_follow;       // CakeCamera.follow(), every running frame
  // Customer ending: stops its running player-move animation, if there is one.
  std::function<void()> stop_ending_player_move;
};

// The hooks in effect.
RunnerHooks& GetRunnerHooks();
// Back to all unset (tests).
void ResetRunnerHooks();

// The scene's runner: the level flow's Player when it carries one, else the first in the scene.
PlayerMovement* CurrentRunner();

// Sets the level flow's runner hooks (reset, start, revive, stop on failure) and its touch-field
// hook in game/core/flow_hooks.h, and the ad countdown's runner hold (monetization's gameplay pause). They look the runner up at each call, so they serve every scene
// load without being set again, and whatever the order in which the scene's objects wake.
void InstallRunnerFlowHooks();

}  // namespace game
