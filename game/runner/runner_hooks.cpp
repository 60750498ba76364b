// The runner's hook table, the runner lookup and the level flow's runner hooks.
#include "game/runner/runner_hooks.h"

#include "game/core/flow_hooks.h"
#include "game/core/game_manager.h"
#include "game/donuts/donut_properties.h"
#include "game/runner/donut_reference.h"
#include "game/runner/fixed_touch_field.h"
#include "game/runner/player_movement.h"
#include "monetization/pacing/gameplay_pause.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/physics.h"

namespace game {

// Connects the level flow to the runner without the flow knowing its class. The table is created
// on first use and shared by all callers. The installed hooks look up the runner or line at each
// call, so they survive level changes and do nothing when there is none.
RunnerHooks& GetRunnerHooks() {
  static RunnerHooks hooks;
  return hooks;
}

// Assigning a fresh table drops every hook set so far.
void ResetRunnerHooks() { GetRunnerHooks() = RunnerHooks{}; }

PlayerMovement* CurrentRunner() {
  // A runner under the manager's player wins over the scene-wide search. Inactive ones count in
  // both, so a switched-off runner can still be reset.
  if (GameManager* gm = GameManager::Instance(); gm && gm->Player)
    if (auto* runner = gm->Player->GetComponentInChildren<PlayerMovement>(/*include_inactive=*/true)) return runner;
  engine::Engine* e = engine::Engine::Current();
  return e ? e->FindObjectOfType<PlayerMovement>(/*include_inactive=*/true) : nullptr;
}

void InstallRunnerFlowHooks() {
  FlowHooks& hooks = Hooks();
  hooks.runner_reset = [] {
    if (PlayerMovement* runner = CurrentRunner()) runner->Reset();
  };
  hooks.runner_start_move = [] {
    if (PlayerMovement* runner = CurrentRunner()) runner->OnStartMove();
  };
  hooks.runner_reset_again = [] {
    if (PlayerMovement* runner = CurrentRunner()) runner->ResetAgain();
  };
  hooks.runner_stop_on_fail = [] {
    if (PlayerMovement* runner = CurrentRunner()) runner->TempStop = true;
    // The runner is already held; disabling the main cake's collider also keeps it out of further
    // contacts.
    if (DonutReference* line = CurrentLine(); line && line->mainCakeProperty && line->mainCakeProperty->colider)
      line->mainCakeProperty->colider->SetEnabled(false);
  };
  hooks.set_dough_to_roll = [] {
    if (DonutReference* line = CurrentLine()) line->SetDoughToRoll();
  };
  hooks.touch_field_pressed = [] { return FixedTouchField::Pressed; };
  // The ad countdown holds the runner while it counts.
  monetization::GameplayPauseHooks().set_runner_stopped = [](bool stopped) {
    if (PlayerMovement* runner = CurrentRunner()) runner->TempStop = stopped;
  };
}

}  // namespace game
