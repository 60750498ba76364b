// The cake-set pop-up's three buttons.
#include "game/shop/cake_selection_pop_up.h"

#include "game/core/game_manager.h"
#include "game/ending/customer_ending.h"
#include "game/runner/donut_reference.h"
#include "game/runner/player_movement.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"

namespace game {
namespace {

void StartEnding() {
  if (CustomerEndingRef* ending = CustomerEndingRef::Current())
    ending->OnEndingStart();
  else
    engine::LogWarning("game", "cake pop-up: no customer ending in the scene");
}

}  // namespace

void CakeSelectionPopUp::OnCakeSetOne() { ChooseSet(1); }
void CakeSelectionPopUp::OnCakeSetTwo() { ChooseSet(2); }

void CakeSelectionPopUp::ChooseSet(int set) {
  // A second press inside the delay would start the ending twice.
  if (chosen_) return;
  chosen_ = true;
  GameManager* gm = GameManager::Instance();
  if (!gm || !gm->IsActiveAndEnabled()) {
    engine::LogWarning("game", "cake pop-up: no running level flow, the set is applied at once");
    ApplySet(set);
    return;
  }
  // Run on the level flow: this pop-up hides itself, which would end a routine of its own.
  engine::Ref<CakeSelectionPopUp> self(this);
  gm->StartRoutine(GameManager::Delay(
      [self, set] {
        if (CakeSelectionPopUp* popup = self.Get()) popup->ApplySet(set);
      },
      kChoiceDelay));
}

void CakeSelectionPopUp::ApplySet(int set) {
  if (PlayerMovement* runner = CurrentRunner()) {
    if (DonutReference* line = runner->Line()) {
      if (set == 1)
        line->SelectCakeSetOne();
      else
        line->SelectCakeSetTwo();
    }
  }
  Owner().SetActive(false);
  // Cleared before the ending starts, which reads it when the level ends.
  if (GameManager* gm = GameManager::Instance()) gm->canLvlFailed = false;
  StartEnding();
}

void CakeSelectionPopUp::Cross() {
  if (chosen_) return;
  chosen_ = true;
  Owner().SetActive(false);
  if (GameManager* gm = GameManager::Instance()) gm->canLvlFailed = true;
  StartEnding();
}

}  // namespace game
