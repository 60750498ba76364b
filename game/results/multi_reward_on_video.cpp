// The sweeping-needle payout.
#include "game/results/multi_reward_on_video.h"

#include <cmath>
#include <string>

#include "game/core/game_data.h"
#include "game/core/game_manager.h"
#include "game/results/result_actions.h"
#include "game/runner/donut_reference.h"
#include "monetization/analytics/analytics_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ui_rect.h"

namespace game {

void MultiRewardOnVideo::OnEnable() {
  // Each showing starts at the low end of the sweep, moving up, whatever state the last one was
  // left in.
  value_ = -1;
  dir_ = 1;
  cakes_given_ = false;
  GameManager* gm = GameManager::Instance();
  PriceAmount_ = gm ? gm->TempTotalCash : 0;
  // ApplyZone never yields -1, so the first Update of a showing always writes the label, even when
  // the multiplier equals the last one shown.
  labelled_multiply_ = -1;
}

void MultiRewardOnVideo::Update() {
  // Leaving before ApplyZone keeps multiply at the value on screen while the needle stands still,
  // and that is the value the reward methods read.
  if (dir_ == 0) return;
  // The ends are tested before the step, so the phase can overshoot by one frame: at speed 1, a
  // 0.1 s frame takes 0.95 to 1.05, and the next turns it back. The direction is assigned, not
  // flipped, so a short frame that leaves the phase beyond 1 cannot send it outward again.
  if (value_ <= -1) {
    dir_ = 1;
  } else if (value_ >= 1) {
    dir_ = -1;
  }
  value_ += GetEngine().GetTime().DeltaTime() * dir_ * speed;
  float x = Behavior.Evaluate(value_) * Distance;
  if (Indicator) {
    // A needle on a canvas: lay its rect out first, so the canvas keeps the x written below.
    if (auto* rect = Indicator->GetComponent<engine::RectTransform>()) rect->Refresh();
    glm::vec3 p = Indicator->Xform().LocalPosition();
    p.x = x;
    Indicator->Xform().SetLocalPosition(p);
    x = p.x;
  }
  ApplyZone(x);
  if (AmountTxt) AmountTxt->text = "+" + std::to_string(results::Multiplied(multiply, PriceAmount_));
  if (multipleText) multipleText->text = "X" + std::to_string(multiply);
  if (!isCakereward && multiply != labelled_multiply_) {
    labelled_multiply_ = multiply;
    results::LabelWithPay(MultiLabel, MultiCaption, results::Multiplied(multiply, PriceAmount_));
  }
}

void MultiRewardOnVideo::ApplyZone(float x) {
  // The zones mirror around 0, and each limit belongs to the zone outside it: in cash mode x = -49
  // gives 4, x = 50 gives 3 and x = 150 gives 2.
  const float ax = std::fabs(x);
  if (ax < kInnerZone) {
    multiply = isCakereward ? 8 : 4;
    if (isCakereward) ShowCards(false, false, true);
  } else if (ax < kOuterZone) {
    multiply = isCakereward ? 4 : 3;
    if (isCakereward) ShowCards(false, true, false);
  } else {
    multiply = 2;
    if (isCakereward) ShowCards(true, false, false);
  }
}

void MultiRewardOnVideo::ShowCards(bool c1, bool c2, bool c3) {
  if (card3) card3->SetActive(c3);
  if (card2) card2->SetActive(c2);
  if (card1) card1->SetActive(c1);
}

void MultiRewardOnVideo::Freeze() {
  dir_ = 0;
  StopRoutine(resume_);
}

void MultiRewardOnVideo::OnPressWatchVideo() {
  dir_ = 0;
  results::PlayButtonClick();
  // Another press replaces the pending resume, so the three seconds count from the latest press.
  StopRoutine(resume_);
  resume_ = StartRoutine(GameManager::Delay([self = engine::Ref<MultiRewardOnVideo>(this)] {
    if (self) self->Resume();
  }, kResumeDelay));
}

void MultiRewardOnVideo::Rewarded() {
  // Freezing comes before the paid check, as it also drops the resume started by the press;
  // otherwise the needle could move on and change multiply after the payout.
  Freeze();
  // A payout switches the buttons off; a second reward in the same showing pays nothing.
  if (!results::Unpaid({&MultiBtn, &NormalBtn, &OtherOfferBtn})) return;
  results::SetInteractable({&MultiBtn, &NormalBtn, &OtherOfferBtn}, false);
  results::PayCash(results::Multiplied(multiply, PriceAmount_));
  if (coinsGen) coinsGen->Generate(nullptr, -1);
  monetization::AnalyticsManager::ReportCustomEvent(monetization::AnalyticsType::GameData,
                                                    {results::LevelTag(GameData::VisibleLevelId()), "MultiReward"});
  if (results::CompletedLevelHasCustomerEnding())
    StartRoutine(GameManager::Delay([self = engine::Ref<MultiRewardOnVideo>(this)] {
      if (self) self->RestartLevel();
    }, kReloadDelay));
}

void MultiRewardOnVideo::CakeReward() {
  Freeze();
  // Taken after Freeze, so it is the count under the stopped needle.
  const int32_t cakes = multiply;
  // The buttons may be absent in cake mode, so the once-per-showing guard is kept here.
  if (cakes_given_) return;
  cakes_given_ = true;
  results::SetInteractable({&MultiBtn, &NormalBtn, &OtherOfferBtn}, false);
  if (DonutReference* line = CurrentLine()) line->AddCakes(cakes);
}

void MultiRewardOnVideo::RestartLevel() { results::ReloadCurrentScene(GetEngine()); }

}  // namespace game
