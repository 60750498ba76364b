// The finish crossing and the failure decision.
#include "game/ending/finish_line.h"

#include "game/core/game_data.h"
#include "game/core/game_manager.h"
#include "game/core/level_properties.h"
#include "game/donuts/donut_properties.h"
#include "game/ending/customer_ending.h"
#include "game/runner/donut_reference.h"
#include "game/runner/player_movement.h"
#include "monetization/pacing/ad_timer.h"
#include "platform/engine/game_object.h"
#include "platform/engine/physics.h"

namespace game {
namespace {

constexpr int kShortLine = 2;       // followers at most, for the random failure
constexpr int kNotFailedYet = 1;    // fail counter at most, for the random failure

}  // namespace

void FinishLine::Awake() {
  if (!col) col = Owner().GetComponent<engine::Collider>();
}

void FinishLine::OnTriggerEnter(engine::Collider& other) {
  if (crossed_ || !other.Owner().CompareTag("Player")) return;
  crossed_ = true;
  StartRoutine(FinishRoutine());
}

engine::Routine FinishLine::FinishRoutine() {
  GameManager* gm = GameManager::Instance();
  if (gm) gm->isLevelComplete = true;
  if (PlayerMovement* runner = CurrentRunner()) runner->TempStop = true;
  // No collection pass here: objects free their memory when destroyed.
  const bool offer_shown = FailOffer();
  if (gm) gm->isLevelfinished = true;
  if (col) col->SetEnabled(false);
  if (monetization::AdTimer* timer = monetization::AdTimer::Instance()) timer->ShowInterstitial("LevelComplete");
  // The pop-up starts the ending itself once a set is chosen or it is closed. Without it the ending
  // always starts, so a drawn failure still ends the level (in failure) instead of leaving the
  // runner standing at the line.
  if (!offer_shown)
    if (CustomerEndingRef* ending = CustomerEndingRef::Current()) ending->OnEndingStart();
  co_await engine::NextFrame{};
}

bool FinishLine::FailOffer() {
  GameManager* gm = GameManager::Instance();
  if (!gm) return false;
  gm->canLvlFailed = false;
  DonutReference* line = CurrentLine();
  int bad = 0;
  int followers = 0;
  if (line) {
    for (const auto& donut : line->AllObjsToFollow)
      if (donut) {
        ++followers;
        if (donut->IsBad()) ++bad;
      }
    if (line->mainCakeProperty && line->mainCakeProperty->IsBad()) ++bad;
  }
  if (bad > 0) {
    gm->canLvlFailed = true;
    if (gm->cakeUpgradeScreen) {
      gm->cakeUpgradeScreen->SetActive(true);
      return true;
    }
    return false;
  }
  const LevelProperties* level = gm->CurrentLevel();
  if (followers <= kShortLine && FailCountKey(GameData::LevelNo()).Get() <= kNotFailedYet && level &&
      gm->CheckDifficulty(level->difficulty))
    gm->canLvlFailed = true;
  return false;
}

}  // namespace game
