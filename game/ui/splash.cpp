// The game's splash: policy acceptance, hub start-up and the timed load of the next scene.
#include "game/ui/splash.h"

#include <algorithm>

#include "monetization/analytics/analytics_manager.h"
#include "monetization/core/ad_constants.h"
#include "monetization/hub/ads_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"

namespace game {

// Takes the player from the privacy question to the next scene. Start goes straight to
// BeginLoading when the policy was accepted before; otherwise it leaves the panels up until Accept
// gets there. BeginLoading is the one place that starts the hub and the Load routine, and Load
// then advances frame by frame and ends by switching scene.
void Splash::Start() {
  if (monetization::AdConstants::PolicyAccepted()) {
    BeginLoading();
    return;
  }
  if (PolicyPanel) PolicyPanel->SetActive(true);
  if (LoadingPanel) LoadingPanel->SetActive(true);
}

void Splash::Accept() {
  monetization::AnalyticsManager::ReportCustomEvent(monetization::AnalyticsType::Extras,
                                                    {"PrivacyPolicy", "Accepted"});
  BeginLoading();
  monetization::AdConstants::AcceptPolicy();
}

void Splash::VisitWebsite() {
  monetization::AnalyticsManager::ReportCustomEvent(monetization::AnalyticsType::Extras,
                                                    {"PrivacyPolicy", "Policy Visited"});
  if (monetization::AdsManager* hub = monetization::AdsManager::Instance())
    hub->VisitPrivacyPolicy();
  else
    engine::LogWarning("ui", "splash: no ads hub to open the privacy page");
}

void Splash::BeginLoading() {
  if (loading_) return;
  loading_ = true;
  StartRoutine(Load());
  if (PolicyPanel) PolicyPanel->SetActive(false);
  if (LoadingPanel) LoadingPanel->SetActive(true);
  if (monetization::AdsManager* hub = monetization::AdsManager::Instance())
    hub->Initialize();
  else
    engine::LogWarning("ui", "splash: no ads hub to start");
}

engine::Routine Splash::Load() {
  float progress = 0;
  // With a duration of 7 and frames of 0.02 s, each pass adds about 0.00286, so the bar fills in
  // about 350 frames.
  while (progress < 1) {
    // A zero or negative duration means "no wait", not a division by zero.
    progress = LoadingDuration > 0 ? progress + GetEngine().GetTime().delta_time / LoadingDuration : 1.0f;
    // The last step can pass 1, so only the drawn fill is capped; the loop ends on the raw value.
    if (LoadingBar) LoadingBar->SetFillAmount(std::min(progress, 1.0f));
    // This wait also follows the last step, so the full bar gets a frame before the scene load.
    co_await engine::NextFrame{};
  }
  GetEngine().LoadScene(SceneToLoadIndex);
}

}  // namespace game
