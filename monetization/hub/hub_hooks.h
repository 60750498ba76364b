// The calls the hub makes into the package parts that depend on it: remote configuration, the Firebase
// start-up, consent, and the connectivity watch with its no-internet pop-up. Each is an optional
// function; while it is unset the call does nothing or gives the neutral answer written beside it.
// Each of those parts sets its hooks once at registration. Set and read on the main thread; tests
// set and reset them.
#pragma once
#include <functional>
#include <string>

namespace monetization {

struct HubHooks {
  // Remote configuration (FirebaseRemote). Registers a default value under a key.
  std::function<void(const std::string& key, const std::string& value)> add_or_update_value;
  // The string value of a key: the fetched configuration, else the registered default, else "".
  // Unset: the default text the hub registered for "AdsSettings" (the only key it reads).
  std::function<std::string(const std::string& key)> get_value_string;

  // Firebase start-up (FirebaseInitializer::Initialize): checks dependencies asynchronously and then
  // runs on_initialized on the main thread, whatever the result. Unset: on_initialized runs at once.
  std::function<void(std::function<void()> on_initialized)> firebase_initialize;

  // Consent (AdmobConsentController::GatherConsent): gathers consent and reports the outcome text
  // to on_complete, from any thread. Unset: no report ever comes, so the hub's 30 s fallback starts
  // the networks.
  std::function<void(bool debug_geography, bool tag_under_age, std::function<void(std::string)> on_complete)>
      gather_consent;
  // The consent flow has completed once on this device (hasUserConsent). Unset: false.
  std::function<bool()> has_user_consent;
  // The user is in the European area (isEurArea). Unset: false.
  std::function<bool()> is_eur_area;

  // Connectivity (InternetPanelManager, CheckInternetOverTime).
  std::function<void()> internet_panel_initialize;
  // true removes the no-internet pop-up; false asks for it.
  std::function<void(bool hide)> internet_panel_hide;
  // One poll of the connectivity watcher, each late update.
  std::function<void()> check_internet;
  // Replaces the watcher's connectivity-change action.
  std::function<void(std::function<void(bool connected)>)> set_internet_callback;
};

// The hooks in effect.
HubHooks& GetHubHooks();
// Back to all unset (tests).
void ResetHubHooks();

}  // namespace monetization
