// The countdown is a float tween on the timer itself (so it ends with the timer, not with the
// image); the image mirrors the value when there is one.
#include "monetization/pacing/ad_timer.h"

#include "monetization/core/ad_constants.h"
#include "monetization/hub/ads_manager.h"
#include "monetization/pacing/gameplay.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ui_graphic.h"

namespace monetization {
namespace {

// Runs a countdown in front of an ad and asks the hub for that ad shortly before the fill is
// complete. The public Show methods check that an ad is available, then RunCountdown stores the
// kind, placement and reward in members and starts the tween. Each tween update reaches
// OnCountdownStep, which reads those members back once the threshold is crossed.
void SetRunnerStopped(bool stopped) {
  if (Gameplay* game = CurrentGameplay()) game->HoldRunner(stopped);
}

bool LevelComplete() {
  const Gameplay* game = CurrentGameplay();
  return game && game->LevelComplete();
}

}  // namespace

AdTimer* AdTimer::Instance() { return instance_.Get(); }

void AdTimer::Awake() {
  if (Instance()) {
    GetEngine().Destroy(Owner());
    return;
  }
  instance_ = this;
  GetEngine().DontDestroyOnLoad(Owner());
}

// A duplicate destroyed by Awake also gets here, and must not clear the reference to the surviving
// timer.
void AdTimer::OnDestroy() {
  if (Instance() == this) instance_ = nullptr;
}

void AdTimer::ShowInterstitial(std::function<void()> OnReward, std::string_view placementName) {
  (void)OnReward;
  AdsManager* hub = AdsManager::Instance();
  if (AdConstants::AdsRemoved() || !hub || !hub->HasInterstitial()) return;
  RunCountdown(true, AdKind::Interstitial, placementName, nullptr);
}

void AdTimer::ShowInterstitial(std::string_view placementName) {
  AdsManager* hub = AdsManager::Instance();
  if (AdConstants::AdsRemoved() || !hub || !hub->HasInterstitial()) return;
  RunCountdown(false, AdKind::Interstitial, placementName, nullptr);
}

void AdTimer::ShowRewarded(std::function<void()> OnReward, std::string_view placementName) {
  AdsManager* hub = AdsManager::Instance();
  if (!hub || !hub->HasRewarded()) return;
  RunCountdown(true, AdKind::Rewarded, placementName, std::move(OnReward));
}

void AdTimer::RunCountdown(bool holds_runner, AdKind kind, std::string_view placement,
                           std::function<void()> reward) {
  // A second countdown over the first would leave two tweens fighting over one fill.
  if (countdown_.IsActive()) return;
  kind_ = kind;
  placement_.assign(placement);
  reward_ = std::move(reward);
  if (Panel) Panel->SetActive(true);
  if (holds_runner) SetRunnerStopped(true);
  // Left true from the previous countdown, this would make every step return early and no ad would
  // be requested.
  isAdCalled = false;
  SetFill(0);
  countdown_ = tween::To([this] { return fill_; }, [this](float v) { SetFill(v); }, 1.0f, kCountdownSeconds)
                   .SetTarget(*this)
                   .OnUpdate([this, holds_runner] { OnCountdownStep(holds_runner); });
}

void AdTimer::OnCountdownStep(bool holds_runner) {
  // With steps at 0.68, 0.72 and 0.76, only the second goes on.
  if (fill_ < kAdCallFill || isAdCalled) return;
  isAdCalled = true;
  if (holds_runner && !LevelComplete()) SetRunnerStopped(false);
  if (Panel) Panel->SetActive(false);
  // Looked up again because the hub may have gone since the countdown began; the panel and runner
  // are already dealt with by then.
  AdsManager* hub = AdsManager::Instance();
  if (!hub) return;
  if (kind_ == AdKind::Rewarded) hub->ShowRewarded(std::move(reward_), placement_);
  else hub->ShowInterstitial(placement_, false);
}

void AdTimer::SetFill(float amount) {
  fill_ = amount;
  if (FillImg) FillImg->SetFillAmount(amount);
}

}  // namespace monetization
