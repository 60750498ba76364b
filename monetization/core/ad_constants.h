// The package's persistent flags ("RemoveAds", "PrivacyPolicy", "UseLogs") in the running engine's
// stored settings, read at every access (no cache; a flag is on only when stored as exactly 1), the
// connectivity test and the AdMob test ad unit ids. Main thread only (the store is). With no running
// engine the flags read as off and the writers do nothing.
#pragma once
#include <optional>
#include <string>

#include "monetization/analytics/analytics_manager.h"  // AnalyticsManager::AdFormat

namespace monetization {

class AdConstants {
 public:
  static constexpr const char* kRemoveAdsKey = "RemoveAds";
  static constexpr const char* kPrivacyPolicyKey = "PrivacyPolicy";
  static constexpr const char* kUseLogsKey = "UseLogs";

  // Any reachability (carrier data or local network) reported by the engine's device.
  static bool InternetAvailable();
  static bool AdsRemoved();
  static bool PolicyAccepted();
  // True in the editor (IsEditor); otherwise stored "UseLogs" == 1.
  static bool UseLogs();

  static void AcceptPolicy();
  // Toast "Ads Removed", then stores the flag and saves.
  static void RemoveAds();
  // Toast "Logs Enabled", then stores the flag and saves.
  static void EnableLogs();

  // AdMob's test unit for the format; none for AppOpen unless the live hub's UseAdmobAppopen is
  // set (no hub: none), and none for values outside the enumeration.
  static std::optional<std::string> GetAdmobTestID(AnalyticsManager::AdFormat format);

  // We have no editor: this build treats DONUT_EDITOR=1 in the environment, or the settings record's
  // `editor` flag, as running in it. Read at each call.
  static bool IsEditor();
};

}  // namespace monetization
