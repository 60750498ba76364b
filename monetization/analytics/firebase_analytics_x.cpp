// Firebase side of analytics; every call but InitAnalytics is gated on the initialisation flag.
#include "monetization/analytics/firebase_analytics_x.h"

#include "monetization/consent/admob_consent_controller.h"
#include "monetization/core/debug_ads.h"
#include "monetization/remote/firebase_initializer.h"
#include "platform/firebase.h"

namespace monetization {

namespace fa = firebase::analytics;

// Dividing by a million turns micros into currency units, so 2500000 gives 2.5. The cast to float
// comes first and keeps 24 significant bits: 16777217 micros has already become 16777216 before
// the division, and widening to double brings nothing back.
double FirebaseAnalyticsX::AdmobRevenue(int64_t micros) {
  return static_cast<double>(static_cast<float>(micros) / 1000000.0f);
}

void FirebaseAnalyticsX::InitAnalytics() {
  fa::SetAnalyticsCollectionEnabled(true);
  DebugAds::Log(DebugTag::Firebase, "Analytics collection enabled");
}

// A call made before initialisation is dropped, not remembered, so the consent state has to be
// sent again once the flag is set.
void FirebaseAnalyticsX::UpdateConsentStatus() {
  if (!FirebaseInitializer::hasInitialized) return;
  const bool granted = AdmobConsentController::isPersonalized;
  const fa::ConsentStatus status = granted ? fa::ConsentStatus::Granted : fa::ConsentStatus::Denied;
  DebugAds::Log(DebugTag::Firebase, std::string("Consent status is ") + (granted ? "Granted" : "Denied"));
  // One stored flag decides these three types together. Analytics storage is not in the list, so
  // this call does not set it.
  fa::SetConsent({{fa::ConsentType::AdStorage, status},
                  {fa::ConsentType::AdUserData, status},
                  {fa::ConsentType::AdPersonalization, status}});
}

// An impression that arrives before initialisation is lost, as nothing here queues it.
void FirebaseAnalyticsX::SendRevenueAdmob(const AdValue& value, const AdImpressionData& data) {
  if (!FirebaseInitializer::hasInitialized) return;
  fa::LogEvent("ad_impression", {{"ad_platform", std::string("Admob")},
                                 {"ad_source", std::string("Admob_Native")},
                                 {"ad_unit_name", data.ad_unit_id},
                                 {"ad_format", AnalyticsManager::FormatName(data.format)},
                                 {"value", AdmobRevenue(value.value)},
                                 {"currency", value.currency_code}});
}

void FirebaseAnalyticsX::SendRevenueApplovin(const MaxAdInfo& ad_info, AnalyticsManager::AdFormat format) {
  if (!FirebaseInitializer::hasInitialized) return;
  // Same event name and parameter keys as the AdMob call, so both networks land in one event. The
  // revenue goes out unconverted, unlike AdMob's micros, and the currency is fixed.
  fa::LogEvent("ad_impression", {{"ad_platform", std::string("AppLovin")},
                                 {"ad_source", ad_info.network_name},
                                 {"ad_unit_name", ad_info.ad_unit_id},
                                 {"ad_format", AnalyticsManager::FormatName(format)},
                                 {"value", ad_info.revenue},
                                 {"currency", std::string("USD")}});
}

void FirebaseAnalyticsX::LogIAPRevenue(double price, std::string_view currency, std::string_view item_name) {
  if (!FirebaseInitializer::hasInitialized) return;
  // The views are copied into strings so that the parameters own their text.
  fa::LogEvent("purchase", {{"currency", std::string(currency)},
                            {"price", price},
                            {"item_name", std::string(item_name)}});
}

}  // namespace monetization
