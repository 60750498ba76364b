// What the package needs of a user-messaging consent SDK: request parameters (under-age tag, debug
// geography for test devices), the consent-information update, whether ads may be requested, the
// consent form shown when required, the privacy-options form and its requirement status. The SDK
// keeps the IAB TCF values in the app's default shared preferences (platform/android.h).
// Implementation-neutral; this machine links platform/sim/ump_sim.cpp. Calls are safe from any
// thread; completions arrive on the SDK's own threads, never the caller's.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ump {

// Where the SDK pretends the device is, for test devices only.
enum class DebugGeography { Disabled, EEA, NotEEA };

struct DebugSettings {
  DebugGeography geography = DebugGeography::Disabled;
  std::vector<std::string> test_device_hashed_ids;
};

struct RequestParameters {
  bool tag_for_under_age_of_consent = false;
  std::optional<DebugSettings> debug_settings;
};

struct FormError {
  int code = 0;
  std::string message;
};

// Every completion: no error on success.
using Completion = std::function<void(std::optional<FormError> error)>;

enum class ConsentStatus { Unknown, NotRequired, Required, Obtained };
enum class PrivacyOptionsRequirementStatus { Unknown, NotRequired, Required };

// Refreshes what the SDK knows of the user's region and consent; done runs once.
void RequestConsentInfoUpdate(const RequestParameters& parameters, Completion done);
// Consent was obtained, or is not required where the user is. Known after an update.
bool CanRequestAds();
ConsentStatus GetConsentStatus();
PrivacyOptionsRequirementStatus GetPrivacyOptionsRequirementStatus();
// Loads the consent form and shows it when consent is required; dismissed runs once, when the user
// has made a choice (or at once when no form is needed).
void LoadAndShowConsentFormIfRequired(Completion dismissed);
// Shows the privacy-options form, where the user can change an earlier choice.
void ShowPrivacyOptionsForm(Completion dismissed);

}  // namespace ump
