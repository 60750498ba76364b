// The pop-up's pause, banner and retry handling.
#include "monetization/connectivity/no_internet_panel.h"

#include "monetization/analytics/analytics_manager.h"
#include "monetization/connectivity/internet_panel_manager.h"
#include "monetization/connectivity/mobile_toast.h"
#include "monetization/core/ad_constants.h"
#include "monetization/hub/ads_manager.h"
#include "platform/android.h"
#include "platform/engine/audio.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace monetization {

// Each flag guards both the pause and its undo, so changing one while the pop-up is up would leave
// the two unmatched.
void NoInternetPanel::PauseBackground(bool pause) {
  if (PauseTimeScale) GetEngine().GetTime().time_scale = pause ? 0.0f : 1.0f;
  if (MuteAudioListner) engine::AudioListener::SetPause(pause);
}

void NoInternetPanel::Start() {
  shown_ = true;
  PauseBackground(true);
  if (AdsManager* hub = AdsManager::Instance()) hub->HideAllBanners();
  AnalyticsManager::ReportCustomEvent(AnalyticsType::Monetization, {"InternetPopup", "Show"});
}

// Every way of removing the pop-up ends here, so the undo lives here and not in the retry handler.
// If Start never ran, nothing was paused or hidden, and resuming would touch state this pop-up
// does not own.
void NoInternetPanel::OnDestroy() {
  if (!shown_) return;
  PauseBackground(false);
  if (AdsManager* hub = AdsManager::Instance()) hub->ResumeAllBanners();
  AnalyticsManager::ReportCustomEvent(AnalyticsType::Monetization, {"InternetPopup", "Hide"});
}

void NoInternetPanel::Panel_RetryBtn() {
  if (AdConstants::InternetAvailable()) {
    // Going through the manager also clears its Panel reference.
    if (InternetPanelManager* manager = InternetPanelManager::OfHub())
      manager->Hide(true);
    else
      GetEngine().Destroy(Owner());  // no manager to ask: the pop-up removes itself
    return;
  }
  if (GetEngine().GetDevice().system_language == "English") {
    MobileToast::Show("No Internet Connection!", false);
    return;
  }
  // For other languages the picker takes the place of the English toast, which then appears only
  // if the picker fails to open.
  if (!android::OpenWifiPicker()) {
    engine::LogError("monetization", "the Wi-Fi picker could not be opened");
    MobileToast::Show("No Internet Connection!", false);
  }
}

}  // namespace monetization
