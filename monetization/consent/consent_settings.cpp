// The privacy-options button and the consent push to every service.
#include "monetization/consent/consent_settings.h"

#include "monetization/analytics/firebase_analytics_x.h"
#include "monetization/connectivity/mobile_toast.h"
#include "monetization/consent/admob_consent_controller.h"
#include "monetization/core/debug_ads.h"
#include "monetization/core/thread_dispatcher.h"
#include "monetization/hub/ads_manager.h"
#include "platform/applovin.h"
#include "platform/engine/game_object.h"

namespace monetization {

// Keeps the privacy-options button in step with the consent SDK and passes stored consent to the
// services. OpenSettings asks the controller for the form; its answer returns through the
// main-thread queue to OnPrivacyOptionsClosed, which on success calls ApplyConsentSettings.
// isLoading spans that round trip and blocks a second press.
void ConsentSettings::Start() { UpdateButton(); }

void ConsentSettings::UpdateButton() {
  if (SettingsBtn) SettingsBtn->SetActive(AdmobConsentController::PrivacyOptionsRequired());
}

void ConsentSettings::OpenSettings() {
  if (isLoading) return;
  AdmobConsentController* controller = FindConsentController();
  if (!controller) {
    // Nothing would ever answer, and the button would stay dead for the rest of the session.
    DebugAds::LogError(DebugTag::Consent, "Failed to show privacy options with error : no consent controller");
    return;
  }
  // Set only after a controller is found, because the queued answer is what clears it.
  isLoading = true;
  MobileToast::Show("Loading Consent!", /*isLong=*/false);
  engine::Ref<ConsentSettings> self(this);
  controller->ShowPrivacyOptionsForm([self](std::optional<std::string> error) {
    ThreadDispatcher::Enqueue([self, error = std::move(error)] {
      // Resolved when the queued action runs; if the component is gone by then, the answer is
      // dropped.
      if (ConsentSettings* s = self.Get()) s->OnPrivacyOptionsClosed(error);
    });
  });
}

void ConsentSettings::OnPrivacyOptionsClosed(const std::optional<std::string>& error) {
  UpdateButton();
  // Cleared before the error check, so a failed attempt can be retried.
  isLoading = false;
  if (error) {
    DebugAds::LogError(DebugTag::Consent, "Failed to show privacy options with error : " + *error);
    return;
  }
  ApplyConsentSettings();
}

void ConsentSettings::ApplyConsentSettings() {
  FirebaseAnalyticsX::UpdateConsentStatus();
  if (AdsManager* hub = AdsManager::Instance()) hub->SetAdjustCosent();
  const bool personalized = AdmobConsentController::isPersonalized.load();
  // One flag feeds both calls in opposite senses: personalized gives do-not-sell false, consent
  // true.
  applovin::SetDoNotSell(!personalized);
  applovin::SetHasUserConsent(personalized);
}

}  // namespace monetization
