// Firebase Analytics of the package: start (collection on), consent state and the first of the two
// "ad_impression" layouts of each paid impression. Nothing reaches Firebase before
// FirebaseInitializer::hasInitialized, except InitAnalytics, which the start-up calls once it is set.
// Revenue calls run on ad SDK threads and touch no shared state but that flag.
#pragma once
#include <string_view>

#include "monetization/analytics/analytics_manager.h"

namespace monetization {

class FirebaseAnalyticsX {
 public:
  static void InitAnalytics();
  // Ad storage, ad user data and ad personalisation = granted when AdmobConsentController::isPersonalized.
  static void UpdateConsentStatus();
  static void SendRevenueAdmob(const AdValue& value, const AdImpressionData& data);
  static void SendRevenueApplovin(const MaxAdInfo& ad_info, AnalyticsManager::AdFormat format);
  static void LogIAPRevenue(double price, std::string_view currency, std::string_view item_name);

  // The micros value as the revenue reports carry it: single-precision division, widened.
  static double AdmobRevenue(int64_t micros);
};

}  // namespace monetization
