// The consent flow, the pause while its form is up, and the TCF reading.
#include "monetization/consent/admob_consent_controller.h"

#include <array>
#include <exception>
#include <utility>

#include "monetization/consent/consent_settings.h"
#include "monetization/core/debug_ads.h"
#include "monetization/core/thread_dispatcher.h"
#include "monetization/hub/ads_manager.h"
#include "platform/android.h"  // the TCF values in the default shared preferences
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/number_text.h"
#include "platform/engine/registry.h"
#include "platform/ump.h"

namespace monetization {
namespace {

// Asks the UMP SDK whether consent is needed, shows its form if so, and turns the stored TCF
// choices into the personalisation and region flags. SDK answers are queued to the main thread and
// go through OnConsentInfoUpdated and, after a form, OnConsentFormDismissed; both end in Complete,
// which runs the callback stored by GatherConsent. If the app loses focus while a form is
// expected, time stops, and the callback is wrapped so that completion restarts it.
constexpr const char* kPurposeConsentsKey = "IABTCF_PurposeConsents";
constexpr const char* kGdprAppliesKey = "IABTCF_gdprApplies";
// IAB purposes 1, 2, 3, 4, 7, 9 and 10: the ones personalised ads need.
constexpr std::array<size_t, 7> kCheckedPurposes = {0, 1, 2, 3, 6, 8, 9};
// The highest index in kCheckedPurposes is 9, so a string needs 10 characters before it can be
// indexed. Raise this if a later purpose is added.
constexpr size_t kMinimumPurposeChars = 10;

// As the time scale prints in the log: 1 as "1", 0.5 as "0.5".
std::string ScaleText(float scale) { return engine::ShortestText(scale); }

std::string ErrorText(const std::optional<ump::FormError>& error) { return error ? error->message : std::string(); }

// Runs on the main thread what an SDK answer (on an SDK thread) asks of the live controller.
template <class Fn>
ump::Completion OnMainThread(engine::Ref<AdmobConsentController> self, Fn fn) {
  return [self, fn = std::move(fn)](std::optional<ump::FormError> error) {
    ThreadDispatcher::Enqueue([self, fn, error = std::move(error)] {
      // The reference is resolved only now, on the main thread. If the controller was destroyed
      // while the answer waited, fn does not run.
      if (AdmobConsentController* c = self.Get()) fn(*c, error);
    });
  };
}

}  // namespace

bool AdmobConsentController::PrivacyOptionsRequired() {
  try {
    return ump::GetPrivacyOptionsRequirementStatus() == ump::PrivacyOptionsRequirementStatus::Required;
  } catch (const std::exception& e) {
    DebugAds::LogException(DebugTag::Consent, e);
    // A failed query counts as "not required".
    return false;
  }
}

void AdmobConsentController::GatherConsent(bool debugConsent, bool targetUnderAge,
                                           std::function<void(std::string)> onComplete) {
  // Whatever the outcome, the flow counts as completed once the caller has been told.
  m_OnComplete = [onComplete = std::move(onComplete)](std::string status) {
    // The caller is told before the flag is set, so code that sees the flag true knows the
    // callback has already returned.
    if (onComplete) onComplete(std::move(status));
    initialize_ads_.store(true);
  };
  ump::RequestParameters parameters;
  parameters.tag_for_under_age_of_consent = targetUnderAge;
  // Only a debug run pretends to be in the EEA, and it names TestDeviceID as its test device.
  if (debugConsent) parameters.debug_settings = ump::DebugSettings{ump::DebugGeography::EEA, {TestDeviceID}};
  try {
    ump::RequestConsentInfoUpdate(
        parameters, OnMainThread(engine::Ref<AdmobConsentController>(this),
                                 [](AdmobConsentController& c, const std::optional<ump::FormError>& error) {
                                   c.OnConsentInfoUpdated(error);
                                 }));
  } catch (const std::exception& e) {
    // No answer will come; the hub's fallback starts the networks.
    DebugAds::LogException(DebugTag::Consent, e);
  }
}

void AdmobConsentController::OnConsentInfoUpdated(const std::optional<ump::FormError>& error) {
  if (error) return Complete("Consent UpdateError : " + ErrorText(error));
  try {
    // Consent obtained earlier or not required here: the stored personalisation stays as it is.
    if (ump::CanRequestAds()) return Complete("Consent CanRequestAds");
    // The flag is set before the form is requested, because the focus loss that OnApplicationFocus
    // waits for can follow at any time after.
    consentFlag = true;
    if (AdsManager* hub = AdsManager::Instance()) hub->SetAppOpenAutoShow(false);
    ump::LoadAndShowConsentFormIfRequired(OnMainThread(
        engine::Ref<AdmobConsentController>(this),
        [](AdmobConsentController& c, const std::optional<ump::FormError>& e) { c.OnConsentFormDismissed(e); }));
  } catch (const std::exception& e) {
    DebugAds::LogException(DebugTag::Consent, e);
    // Complete also clears consentFlag, so a form that failed to open cannot cause a pause later.
    // If the callback had already been taken, this call finds none and runs nothing.
    Complete(std::string("Consent ShowError : ") + e.what());
  }
}

void AdmobConsentController::OnConsentFormDismissed(const std::optional<ump::FormError>& error) {
  if (error) return Complete("Consent ShowError : " + ErrorText(error));
  // Read before completing, so the callback already sees the new isPersonalized and isEurArea. On
  // an error both keep their earlier values.
  CheckPurposeConsent();
  Complete("Consent Obtained Successfully");
}

void AdmobConsentController::Complete(const std::string& status) {
  // A form that never took the screen must not leave the flag set: a later loss of focus (an ad,
  // the home button) would stop the game with nothing left to restart it.
  consentFlag = false;
  // The callback is moved out before it runs, so it runs once at most, and a new one stored during
  // the call is not wiped afterwards.
  std::function<void(std::string)> complete = std::move(m_OnComplete);
  m_OnComplete = nullptr;
  if (complete) complete(status);
}

void AdmobConsentController::OnApplicationFocus(bool focus) {
  if (focus || !consentFlag) return;
  // Cleared at once so that a second focus loss does nothing. Otherwise, with a scale of 1, the
  // first loss would save 1 and set 0, the second would save 0, and completion would restore 0.
  consentFlag = false;
  engine::Time& time = GetEngine().GetTime();
  lastTimeScale = time.time_scale;
  time.time_scale = 0;
  DebugAds::Log(DebugTag::AppCycle, "TimeScale : 0");
  engine::Ref<AdmobConsentController> self(this);
  // Wraps the waiting callback rather than replacing it: the caller is told first, then time
  // restarts. Regaining focus alone does not restart it; only completion does.
  m_OnComplete = [previous = std::move(m_OnComplete), self](std::string status) {
    if (previous) previous(std::move(status));
    AdmobConsentController* c = self.Get();
    engine::Engine* eng = engine::Engine::Current();
    // The previous callback may have destroyed the controller or ended the engine, so both are
    // looked up after it.
    if (!c || !eng) return;
    eng->GetTime().time_scale = c->lastTimeScale;
    DebugAds::Log(DebugTag::AppCycle, "TimeScale : " + ScaleText(c->lastTimeScale));
  };
}

void AdmobConsentController::CheckPurposeConsent() {
  namespace prefs = android::default_shared_preferences;
  const std::optional<std::string> purposes = prefs::GetString(kPurposeConsentsKey);
  const int32_t gdpr_applies = prefs::GetInt(kGdprAppliesKey, 0);
  DebugAds::Log(DebugTag::Consent, "PurposeConsents = " + purposes.value_or("") +
                                       ", gdprApplies = " + std::to_string(gdpr_applies));
  // Stored before the length test, so the region is updated even when no usable purpose string
  // exists.
  isEurArea.store(gdpr_applies == 1);
  if (!purposes || purposes->size() < kMinimumPurposeChars) {
    isPersonalized.store(false);
    return;
  }
  std::string checked;
  // Picks the seven checked characters in order. 1111001011 yields 1111111 and is personalised
  // although purposes 5, 6 and 8 are refused; 1111001001 yields 1111101 and is not.
  for (size_t i : kCheckedPurposes) checked += (*purposes)[i];
  isPersonalized.store(CompareStringWithChars(checked, "1111111"));
}

bool AdmobConsentController::CompareStringWithChars(std::string_view a, std::string_view b) {
  // Equal lengths keep the index below valid for both texts.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return false;
  return true;
}

void AdmobConsentController::ShowPrivacyOptionsForm(std::function<void(std::optional<std::string>)> onComplete) {
  auto done = [onComplete = std::move(onComplete)](AdmobConsentController&, const std::optional<ump::FormError>& error) {
    // The user may have changed the choices, so they are read again before onComplete runs. An
    // empty optional tells the caller of success; otherwise it holds the error message.
    if (!error) CheckPurposeConsent();
    if (onComplete) onComplete(error ? std::optional<std::string>(error->message) : std::nullopt);
  };
  try {
    ump::ShowPrivacyOptionsForm(OnMainThread(engine::Ref<AdmobConsentController>(this), std::move(done)));
  } catch (const std::exception& e) {
    DebugAds::LogException(DebugTag::Consent, e);
  }
}

// Prefers the controller on the object the hub references. Without a hub, a reference or the
// component on that object, it searches the engine's objects, and it returns null when no engine
// is running.
AdmobConsentController* FindConsentController() {
  if (const AdsManager* hub = AdsManager::Instance(); hub && hub->AdmobConsent)
    if (AdmobConsentController* c = hub->AdmobConsent->GetComponent<AdmobConsentController>()) return c;
  engine::Engine* eng = engine::Engine::Current();
  return eng ? eng->FindObjectOfType<AdmobConsentController>() : nullptr;
}

void RegisterConsentComponents(engine::ComponentRegistry& registry) {
  // Only the test device id is editable; the consent flags are run-time results.
  registry.Component<AdmobConsentController>("AdmobConsentController")
      .Field("TestDeviceID", &AdmobConsentController::TestDeviceID);
  registry.Component<ConsentSettings>("ConsentSettings")
      .Field("SettingsBtn", &ConsentSettings::SettingsBtn)
      .Method("OpenSettings", &ConsentSettings::OpenSettings);
}

}  // namespace monetization
