// The rewarded magnet pickup.
#include "game/track/magnet_pickable.h"

#include "game/runner/player_movement.h"
#include "game/track/magnet_controller.h"
#include "monetization/pacing/ad_timer.h"
#include "platform/engine/game_object.h"
#include "platform/engine/physics.h"

namespace game {

// Trades the first donut contact for one rewarded video request, and acts on the runner's magnet
// only when the reward callback arrives. requested_ is never cleared, so a pickup asks once in its
// life.
void Magnet_Pickable::Awake() {
  if (!col) col = Owner().GetComponent<engine::Collider>();
}

void Magnet_Pickable::OnTriggerEnter(engine::Collider& other) {
  // One request however many donuts arrive in the same physics step.
  if (requested_ || !other.Owner().CompareTag("Player")) return;
  requested_ = true;
  if (col) col->SetEnabled(false);
  if (monetization::AdTimer* ads = monetization::AdTimer::Instance()) {
    // The reward can arrive after this pickup is destroyed, so the callback holds a Ref and checks
    // it.
    engine::Ref<Magnet_Pickable> self(this);
    ads->ShowRewarded([self] {
      if (self) self->OnReward();
    }, kPlacement);
  }
}

void Magnet_Pickable::OnReward() {
  if (PlayerMovement* runner = CurrentRunner(); runner && runner->Magnet) {
    // Activate also restarts a magnet that is already running, which SetActive alone would not do.
    if (auto* magnet = runner->Magnet->GetComponent<MagnetController>()) magnet->Activate();
    else runner->Magnet->SetActive(true);
  }
  if (MagnetObj) MagnetObj->SetActive(false);
}

}  // namespace game
