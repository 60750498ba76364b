// The fixed-multiplier payout.
#include "game/results/multi_reward.h"

#include <string>

#include "game/core/game_data.h"
#include "game/core/game_manager.h"
#include "game/results/result_actions.h"
#include "monetization/analytics/analytics_manager.h"
#include "platform/engine/engine.h"

namespace game {

void MultiReward::OnEnable() {
  // The buttons' usable state doubles as the record of whether this showing has paid, so switching
  // them on here is what opens a new payout.
  results::SetInteractable({&MultiBtn, &NormalBtn, &OtherOfferBtn}, true);
  GameManager* gm = GameManager::Instance();
  // The base is read once per showing, so the labels and both payouts work from the same number
  // even if TempTotalCash changes later. With a base of 120 and multiply 5 the labels offer 600
  // and 120; without a GameManager the base is 0.
  PriceAmount_ = gm ? gm->TempTotalCash : 0;
  if (MultipleText) MultipleText->text = std::to_string(results::Multiplied(PriceAmount_, multiply));
  results::LabelWithPay(MultiLabel, MultiCaption, results::Multiplied(PriceAmount_, multiply));
  results::LabelWithPay(NormalLabel, NormalCaption, PriceAmount_);
}

void MultiReward::Rewarded() {
  // Must come before PayCash: a reward arriving after either offer has paid finds the buttons off
  // and leaves here.
  if (!results::Unpaid({&MultiBtn, &NormalBtn, &OtherOfferBtn})) return;
  results::PayCash(results::Multiplied(PriceAmount_, multiply));
  results::SetInteractable({&MultiBtn, &NormalBtn, &OtherOfferBtn}, false);
  if (coinsGen) coinsGen->Generate(nullptr, -1);
  ScheduleRestart();
}

void MultiReward::NormalReward() {
  if (!results::Unpaid({&MultiBtn, &NormalBtn, &OtherOfferBtn})) return;
  results::SetInteractable({&MultiBtn, &NormalBtn, &OtherOfferBtn}, false);
  results::PayCash(PriceAmount_);
  // The engine's UI has no drop-shadow effect, so there is none to switch off on the plain button.
  if (coinsGen) coinsGen->Generate(nullptr, -1);
  if (results::CompletedLevelHasCustomerEnding()) ScheduleRestart();
}

void MultiReward::RestartLevel() {
  monetization::AnalyticsManager::ReportCustomEvent(monetization::AnalyticsType::GameData,
                                                    {results::LevelTag(GameData::VisibleLevelId()), "Complete_Next"});
  results::ReloadCurrentScene(GetEngine());
}

void MultiReward::ScheduleRestart() {
  // The callback runs seconds later, so it holds a Ref and tests it instead of capturing a bare
  // this.
  StartRoutine(GameManager::Delay([self = engine::Ref<MultiReward>(this)] {
    if (self) self->RestartLevel();
  }, kReloadDelay));
}

}  // namespace game
