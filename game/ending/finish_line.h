// FinishLine: the trigger across the road at the end of a level's track. The first line donut to
// cross it stops the run, decides whether this ending will count as a failure (FailOffer), asks
// for the "LevelComplete" interstitial through the level flow's ad hook and starts the customer
// ending. Relies on the level flow, the runner, the donut line and CustomerEndingRef. Works once
// per level: its collider is switched off after the first crossing.
#pragma once
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"

namespace engine {
class Collider;
}

namespace game {

class FinishLine final : public engine::Component {
 public:
  // Editor field: the line's trigger; the object's own collider when left empty.
  engine::Ref<engine::Collider> col;

  // Sets the level flow's canLvlFailed for this ending. Any bad donut in the line (main cake
  // included) sets it and shows the cake-upgrade screen; returns whether that screen was shown.
  // Otherwise a line of at most two followers on a level not failed yet fails with a draw from
  // 0..9 below the level's difficulty.
  bool FailOffer();

  // The first crossing has happened.
  bool Crossed() const { return crossed_; }

  void Awake() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  engine::Routine FinishRoutine();
  bool crossed_ = false;
};

}  // namespace game
