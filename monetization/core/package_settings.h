// The app's configuration of the monetization package: the analytics services' keys and the AdMob
// network's published test ad unit ids. The keys are not written here: they are the app's own,
// set in content by the PackageKeys component on the hub's object (the attribution app token is
// the hub's AdjustToken field), so a build carries none and another app's content brings its own.
// Tests may change the mutable record on the main thread.
#pragma once
#include <string>

#include "platform/engine/component.h"

namespace monetization {

struct PackageSettings {
  // Attribution (Adjust): the one event token every custom event is sent with (six lowercase
  // alphanumerics, configured for the app at the attribution service). Empty until content sets it.
  std::string adjust_event_token;
  // AppMetrica API key of the app. Empty until content sets it.
  std::string appmetrica_api_key;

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

// The service keys as content sets them: on Awake, copied into the settings record (a key left
// empty is logged, and events go without it). Placed first on the hub's object, so the keys are
// in place before anything of the package reports.
class PackageKeys final : public engine::Component {
 public:
  std::string AdjustEventToken;
  std::string AppMetricaApiKey;

  void Awake() override;
};

}  // namespace monetization
