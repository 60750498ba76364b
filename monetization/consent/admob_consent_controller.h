// AdmobConsentController: the start-up consent flow through the consent SDK (platform/ump.h), the
// game held at time scale 0 while the consent form has the screen, the IAB TCF values read from the
// app's default shared preferences, and the three stored consent flags the package reads. The SDK
// answers on its own threads; every answer is moved to the main thread (ThreadDispatcher) before it
// touches the store, the hub or the caller, so the flags are written there too.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "monetization/consent/stored_consent_flag.h"
#include "platform/engine/component.h"

namespace engine {
class ComponentRegistry;
}

namespace ump {
struct FormError;
}

namespace monetization {

class AdmobConsentController final : public engine::Component {
 public:
  // Hashed id of a test device, used only when the flow is started with debug consent.
  std::string TestDeviceID = "5A1C0DE5EED0C0FFEE0BADCAFE0D0E55_";
  // What runs when the current flow ends.
  std::function<void(std::string)> m_OnComplete;
  // The consent form is about to be shown.
  bool consentFlag = false;
  // The time scale to restore when the flow ends.
  float lastTimeScale = 1;

  // Stored flags. isPersonalized: ads and analytics may be personalised (true until a form says
  // otherwise). isEurArea: the consent string says the GDPR applies. Only the consent flow writes
  // them outside tests.
  static inline StoredConsentFlag isPersonalized{"UMP_isPersonalized", 1};
  static inline StoredConsentFlag isEurArea{"UMP_isEurArea", 0};
  // The consent flow has completed at least once on this device, whatever its outcome.
  static constexpr const char* kConsentDoneKey = "UMP_initializeAds";  // its stored key
  bool hasUserConsent() const { return UserConsentStored(); }
  static bool UserConsentStored() { return initialize_ads_.load(); }
  // The consent SDK reports its privacy-options requirement status as "required".
  static bool PrivacyOptionsRequired();

  // Runs the consent flow; onComplete receives a status text on the main thread, once.
  void GatherConsent(bool debugConsent, bool targetUnderAge, std::function<void(std::string)> onComplete);
  // Shows the privacy-options form; onComplete receives none on success or the error text, on the
  // main thread.
  void ShowPrivacyOptionsForm(std::function<void(std::optional<std::string>)> onComplete);
  // Reads the TCF values and stores isEurArea and isPersonalized.
  static void CheckPurposeConsent();
  // Equal lengths and equal characters position by position.
  static bool CompareStringWithChars(std::string_view a, std::string_view b);

  void OnApplicationFocus(bool focus) override;

 private:
  void OnConsentInfoUpdated(const std::optional<ump::FormError>& error);
  void OnConsentFormDismissed(const std::optional<ump::FormError>& error);
  // Hands the status text to m_OnComplete once and ends the flow.
  void Complete(const std::string& status);

  static inline StoredConsentFlag initialize_ads_{kConsentDoneKey, 0};
};

// The hub's consent controller: the hub's AdmobConsent object's, else any in the running scene.
AdmobConsentController* FindConsentController();

// AdmobConsentController and ConsentSettings for content.
void RegisterConsentComponents(engine::ComponentRegistry& registry);

}  // namespace monetization
