// The package's one analytics entry point: custom events (AppMetrica JSON event + Adjust event
// with callback parameters), the remote-settings report, and ad revenue of AdMob and MAX
// impressions (Firebase twice, Adjust, AppMetrica). Relies on platform/appmetrica.h,
// platform/adjust.h, platform/firebase.h. Custom events: main thread; revenue: any SDK thread.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace monetization {

// Event category; the member's name is the AppMetrica event name.
enum class AnalyticsType { Extras = 0, GameData = 1, Monetization = 2, MiniGames = 3 };

std::string AnalyticsTypeName(AnalyticsType type);

// An AdMob paid-event value.
struct AdValue {
  int64_t value = 0;  // micros of the currency
  std::string currency_code;
};

struct AdImpressionData;
struct MaxAdInfo;

class AnalyticsManager {
 public:
  enum class AdFormat { Banner = 0, MRec = 1, Interstitial = 2, Rewarded = 3, AppOpen = 4, NativeAd = 5,
                        CollapsibleBanner = 6 };

  // Game and package events. Empty data: no AppMetrica event, an Adjust event without parameters.
  static void ReportCustomEvent(AnalyticsType type, const std::vector<std::string>& data);
  // AppMetrica "Monetization" {"RemoteSettings":<ads_json as fetched>}.
  static void ReportAdsRemoteConfig(std::string_view ads_json);
  // Any thread. Nothing when value is null.
  static void ReportRevenue_Admob(const AdValue* value, const AdImpressionData& data);
  // Any thread. Nothing when ad_info is null.
  static void ReportRevenue_Applovin(const MaxAdInfo* ad_info, AdFormat format);

  // Purchase revenue (nothing in the game calls these).
  static void TrackAdjustIAPEvents(double revenue, std::string_view currency_code, std::string_view product_id,
                                   std::string_view purchase_token);
  static void TrackFirebaseIAPEvents(double price, std::string_view currency, std::string_view name);

  // Nested-key JSON of the items, unescaped: ["A","B","C"] -> {"A":{"B":"C"}}, ["Rate"] -> "Rate".
  // Empty data gives "".
  static std::string GetJsonFromParams(const std::vector<std::string>& data);
  // Adjust event with the app's token; parameters type_name -> data[0], data[i] -> data[i+1].
  static void AdjustGameDataEvent(std::string_view type_name, const std::vector<std::string>& data);
  // The callback parameters AdjustGameDataEvent sends, in order.
  static std::vector<std::pair<std::string, std::string>> AdjustParams(std::string_view type_name,
                                                                       const std::vector<std::string>& data);

  // The format as reported: member name ("Banner"...), or the number for another value.
  static std::string FormatName(AdFormat format);
  // Partner-parameter text: "Rewarded Ad", "App Open", other members' names, or the number.
  static std::string Re_Format(AdFormat format);
  // AppMetrica placement for the format (lower-cased by the revenue reports), or none.
  static std::optional<std::string> AppMetricaPlacement(AdFormat format);

  // Placement of the latest interstitial/rewarded request, initially "none". Set by the hub on the
  // main thread, read by revenue reports on SDK threads (guarded).
  static std::string PlacementName();
  static void SetPlacementName(std::string_view placement);

  // Impressions reported by format since start-up or the last reset (a run's closing line). Any thread.
  static int Impressions(AdFormat format);
  static void ResetImpressions();
};

// The AdMob impression a paid event belongs to.
struct AdImpressionData {
  std::string ad_unit_id;
  AnalyticsManager::AdFormat format = AnalyticsManager::AdFormat::Banner;
};

// The ad info a MAX revenue callback brings.
struct MaxAdInfo {
  double revenue = 0;  // USD
  std::string network_name;
  std::string ad_unit_id;
};

}  // namespace monetization
