// CakeSelectionPopUp: the pop-up shown at the finish when the line still carries bad donuts (the
// level flow's cakeUpgradeScreen). Taking a cake set turns every donut of the line into it, clears
// the level's failure flag and starts the walk to the customers; closing it starts the walk with
// the flag still set. Relies on GameManager (flag, and the routine that outlives the hidden
// pop-up), the runner's donut line and the customer ending. One choice per showing.
#pragma once
#include "platform/engine/component.h"

namespace game {

class CakeSelectionPopUp final : public engine::Component {
 public:
  static constexpr float kChoiceDelay = 0.2f;

  // The three buttons.
  void OnCakeSetOne();
  void OnCakeSetTwo();
  void Cross();

  // A choice has been made since the pop-up was last shown; further presses are ignored.
  bool Chosen() const { return chosen_; }

  void OnEnable() override { chosen_ = false; }

 private:
  void ChooseSet(int set);
  // After the delay: the set on the line, the pop-up hidden, the flag cleared, the ending started.
  void ApplySet(int set);

  bool chosen_ = false;
};

}  // namespace game
