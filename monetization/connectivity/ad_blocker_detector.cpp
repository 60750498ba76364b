// The probe, its two continuations (scene-change check and retry) and the pop-up.
// A time-out is neither a success nor a block: the check leaves the pop-up as it is and reports
// nothing; the retry gives the button back and tells the user it is not connected.
#include "monetization/connectivity/ad_blocker_detector.h"

#include "monetization/analytics/analytics_manager.h"
#include "monetization/connectivity/mobile_toast.h"
#include "monetization/core/ad_constants.h"
#include "monetization/core/thread_dispatcher.h"
#include "monetization/hub/ads_manager.h"
#include "platform/engine/audio.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/ui_button.h"
#include "platform/http.h"

namespace monetization {

void AdBlockerDetector::OnEnable() {
  engine::Ref<AdBlockerDetector> self(this);
  scene_listener_ = GetEngine().ActiveSceneChanged().Add([self](int) {
    AdBlockerDetector* detector = self.Get();
    if (detector && AdConstants::InternetAvailable() && detector->testlvlnum > 5) detector->RunCheck();
  });
}

void AdBlockerDetector::OnDisable() {
  if (scene_listener_) GetEngine().ActiveSceneChanged().Remove(scene_listener_);
  scene_listener_ = 0;
}

void AdBlockerDetector::RunCheck() {
  if (!AdsManager::RemoteSettings().ShowAdBlockerPanel) return;
  Probe(ProbeKind::Check);
}

void AdBlockerDetector::Retry() {
  AnalyticsManager::ReportCustomEvent(AnalyticsType::Extras, {"Adblocker", "Retry_attempt"});
  if (RetryBtn) RetryBtn->interactable = false;
  Probe(ProbeKind::Retry);
}

void AdBlockerDetector::Probe(ProbeKind kind) {
  adBlockEnabled = false;
  googleAdUrl = kProbeAddress;
  const uint64_t serial = ++probe_serial_;
  engine::Ref<AdBlockerDetector> self(this);
  http::Get(googleAdUrl, kProbeTimeoutSeconds, [self, kind, serial](http::Response response) {
    // The answer may come on any thread; the detector is only touched on the main thread.
    ThreadDispatcher::Enqueue([self, kind, serial, response = std::move(response)] {
      AdBlockerDetector* detector = self.Get();
      if (detector && serial == detector->probe_serial_) detector->OnProbeAnswer(kind, response);
    });
  });
}

void AdBlockerDetector::OnProbeAnswer(ProbeKind kind, const http::Response& response) {
  if (response.timed_out) {
    engine::LogWarning("monetization", "ad-block probe timed out");
    if (kind == ProbeKind::Retry) {
      if (RetryBtn) RetryBtn->interactable = true;
      MobileToast::Show("Not Connected!", false);
    }
    return;
  }
  adBlockEnabled = !response.Succeeded();
  if (kind == ProbeKind::Check) {
    ShowPopup(adBlockEnabled);
    if (adBlockEnabled) AnalyticsManager::ReportCustomEvent(AnalyticsType::Extras, {"Adblocker", "Detected"});
    return;
  }
  if (RetryBtn) RetryBtn->interactable = true;
  if (adBlockEnabled) {
    MobileToast::Show("Not Connected!", false);
    AnalyticsManager::ReportCustomEvent(AnalyticsType::Extras, {"Adblocker", "Fail"});
  } else {
    ShowPopup(false);
    AnalyticsManager::ReportCustomEvent(AnalyticsType::Extras, {"Adblocker", "success"});
  }
}

void AdBlockerDetector::ShowPopup(bool value) {
  if (PopUp) PopUp->SetActive(value);
  if (PauseTimeScale) GetEngine().GetTime().time_scale = value ? 0.0f : 1.0f;
  if (MuteAudioListner) engine::AudioListener::SetPause(value);
}

void AdBlockerDetector::ShowToast() { MobileToast::Show("Not Connected!", false); }

}  // namespace monetization
