// The app's configuration of the monetization package: attribution and analytics keys and the AdMob
// network's published test ad unit ids. Everything that is a key of a service lives here and nowhere
// else. Values are fixed at build time; tests may change the mutable record on the main thread.
// Limits: the Adjust and AppMetrica keys below are this build's own values, not a live account's.
#pragma once
#include <string>

namespace monetization {

struct PackageSettings {
  // Attribution (Adjust): the app token and the one event token every custom event is sent with
  // (six lowercase alphanumerics, configured for the app at the attribution service).
  std::string adjust_app_token = "q4w8e2r6t1y9";
  std::string adjust_event_token = "k3v9xq";
  // AppMetrica API key of the app.
  std::string appmetrica_api_key = "3f8c2a61-9d4e-4b7a-8e15-6c0d2b9a7f43";

  // AdMob's published test ad units (Android), used instead of live ids in test runs.
  std::string admob_test_banner = "ca-app-pub-3940256099942544/6300978111";
  std::string admob_test_interstitial = "ca-app-pub-3940256099942544/1033173712";
  std::string admob_test_rewarded = "ca-app-pub-3940256099942544/5224354917";
  std::string admob_test_app_open = "ca-app-pub-3940256099942544/9257395921";
  std::string admob_test_native = "ca-app-pub-3940256099942544/2247696110";
  std::string admob_test_collapsible_banner = "ca-app-pub-3940256099942544/2014213617";

  // Stands in for "running in the editor" (we have no editor): the environment variable
  // DONUT_EDITOR=1 turns it on at run time; see AdConstants::IsEditor.
  bool editor = false;
};

// The process's settings record.
PackageSettings& MutablePackageSettings();
inline const PackageSettings& GetPackageSettings() { return MutablePackageSettings(); }

}  // namespace monetization
