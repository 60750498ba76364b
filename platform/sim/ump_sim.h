// The consent SDK stand-in (platform/ump.h) and how front ends and tests drive it: the region comes
// from the device profile (in_eea; offline devices cannot update), the user's choice from the
// profile's "consent" section, a script step or the window's form, and failures on demand. The
// SDK's own state (consent obtained) persists in the app's default shared preferences, like the TCF
// values it writes there, so a later launch of the same data folder finds the earlier choice.
// Calls into ump:: are queued and handled by PumpConsent on the main thread; answers come through
// AdSimScheduler on worker threads at a later pump. Limits: one form at a time, no form content.
#pragma once
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ump.h"

namespace engine {
class Engine;
struct DeviceProfile;
}  // namespace engine

namespace sim {

class ScriptActions;

// Default shared-preference keys the stand-in writes.
inline constexpr const char* kPurposeConsentsKey = "IABTCF_PurposeConsents";
inline constexpr const char* kGdprAppliesKey = "IABTCF_gdprApplies";
// The stand-in's own record that consent was obtained on this device (1).
inline constexpr const char* kConsentObtainedKey = "ConsentSim_Obtained";

// Which call fails on demand.
enum class ConsentFailMode { None, Update, Form, PrivacyOptions };
std::optional<ConsentFailMode> ParseConsentFailMode(std::string_view text);  // "none", "update", "form", "privacy_options"

// The purpose-consent string of a choice: "accept" (all eleven purposes), "reject" (none), or the
// string itself when it is 1 to 24 characters of '0' and '1'. None for anything else.
std::optional<std::string> PurposeConsentsOfChoice(std::string_view choice);

struct ConsentSimSettings {
  // The simulated user's own answer to a form, think_seconds (unscaled) after it shows; none: the
  // form waits for ChooseConsent (a script step, the window's form).
  std::optional<std::string> choice;
  double think_seconds = 1.0;
  double latency = 0.3;  // seconds from a call (or the user's choice) to its answer
  ConsentFailMode fail = ConsentFailMode::None;
  // The device's hashed id, as the SDK logs it for debug settings.
  std::string device_hashed_id = "0123456789ABCDEF0123456789ABCDEF";
};

enum class ConsentFormKind { None, Consent, PrivacyOptions };

// One line of the stand-in's journal.
struct ConsentSimRecord {
  double t = 0;
  std::string kind;  // "update", "updated", "update_failed", "form_shown", "form_not_required",
                     // "form_failed", "privacy_shown", "privacy_failed", "choice", "dismissed"
  std::string detail;
};

ConsentSimSettings ConsentSettingsNow();
void SetConsentSimSettings(const ConsentSimSettings& settings);

// The user answers the form that is up, or the next one to show (applied at the next pump). The
// choice must be one PurposeConsentsOfChoice accepts; false (and nothing changes) otherwise.
bool ChooseConsent(std::string_view choice);

// What is on screen now.
ConsentFormKind ShownConsentForm();
std::vector<ConsentSimRecord> ConsentJournal();
int ConsentCount(std::string_view kind);
// The parameters of the last update request.
std::optional<ump::RequestParameters> LastConsentRequest();

// Main thread, after each frame (and after PumpAdNetworks, whose tick delivers the answers): handles
// the queued calls, lets the simulated user answer, and takes the app's focus while a form is up.
void PumpConsent(engine::Engine& engine);

// The profile section and script steps. Profile {"consent": {"choice": "accept" | "reject" | "0101..." |
// "wait", "think_seconds": s, "latency": s, "fail": "none" | "update" | "form" | "privacy_options"}};
// script steps {"consent": CHOICE} (the user answers now) and {"consent_fail": MODE}.
inline constexpr const char* kConsentProfileSection = "consent";
std::string CheckConsentSettings(const nlohmann::json& settings);
void ApplyConsentSettings(const nlohmann::json& settings);
void ApplyProfileConsentSettings(const engine::DeviceProfile& profile);
void AddConsentProfileSection();
void AddConsentScriptActions(ScriptActions& actions);

// A fresh process: default settings, no queued call, no form, nothing known. The stored values stay
// (they are the device's). Reset the ad simulation too, to drop answers still due.
void ResetConsentSimulation();

}  // namespace sim
