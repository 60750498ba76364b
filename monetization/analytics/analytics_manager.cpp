// Custom events and ad revenue reports. The JSON text is built by plain concatenation on purpose:
// items become nested keys unescaped, which is the format the dashboards were set up for.
#include "monetization/analytics/analytics_manager.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <mutex>

#include "monetization/analytics/firebase_analytics_x.h"
#include "monetization/core/package_settings.h"
#include "monetization/remote/firebase_initializer.h"
#include "platform/adjust.h"
#include "platform/appmetrica.h"
#include "platform/firebase.h"

namespace monetization {
namespace {

// One impression or game event fans out here to several services. Custom events turn a list of
// items into nested JSON for AppMetrica and into a chain of key and value pairs for Adjust.
// Revenue reports first count the impression, then send it to Firebase if that has started, to
// Adjust and to AppMetrica. Three kinds of state persist between calls: the placement name behind
// a mutex, atomic impression counters, and per-thread buffers that are overwritten by the next
// event on the same thread.
struct Placement {
  std::mutex mutex;
  std::string name = "none";
};

// Built on first use, which the language makes thread-safe, so an SDK thread may be the first
// caller. Lock the mutex before touching name.
Placement& ThePlacement() {
  static Placement placement;
  return placement;
}

// Revenue reports arrive on SDK threads, one per impression.
std::array<std::atomic<int>, 7> g_impressions{};

// The seven slots match AdFormat values 0 to 6. A value cast from outside that range is not
// counted, and a negative one becomes a huge index that the same test rejects. Relaxed order is
// enough because no other data is published through the counters.
void CountImpression(AnalyticsManager::AdFormat format) {
  const auto i = static_cast<size_t>(format);
  if (i < g_impressions.size()) g_impressions[i].fetch_add(1, std::memory_order_relaxed);
}

// Reused between builds so that frequent events do not reallocate; one per thread, as only the
// main thread is meant to report custom events but nothing stops another.
std::string& Builder() {
  thread_local std::string builder;
  // Callers share this one string within a thread, so a view of it holds only until the next build
  // on that thread.
  return builder;
}

// The nested-key JSON of GetJsonFromParams, in the builder.
std::string_view JsonFromParams(const std::vector<std::string>& data) {
  std::string& b = Builder();
  b.clear();
  // Without this return, back() would read an empty vector and size() - 1 would wrap to a huge
  // count of braces.
  if (data.empty()) return b;
  // Every item but the last opens an object: A, B, C gives {"A":{"B": here, then "C" as the value,
  // then two closing braces for the two opened.
  for (size_t i = 0; i + 1 < data.size(); ++i) {
    b += "{\"";
    b += data[i];
    b += "\":";
  }
  b += '"';
  b += data.back();
  b += '"';
  b.append(data.size() - 1, '}');
  return b;
}

// The parameters of AdjustParams, written over the strings already in `params`.
void FillAdjustParams(std::vector<std::pair<std::string, std::string>>& params, std::string_view type_name,
                      const std::vector<std::string>& data) {
  // Shrinking drops pairs left from a longer event, while the strings that stay keep their
  // buffers.
  params.resize(data.size());
  if (data.empty()) return;
  params[0].first.assign(type_name);
  params[0].second.assign(data[0]);
  // Each item is the value of one pair and the key of the next, so n items give n pairs. Type
  // Extras with Adblocker, Detected gives Extras -> Adblocker, then Adblocker -> Detected.
  for (size_t i = 0; i + 1 < data.size(); ++i) {
    params[i + 1].first.assign(data[i]);
    params[i + 1].second.assign(data[i + 1]);
  }
}

// The lambda takes unsigned char because tolower is undefined for negative values, which a plain
// char can hold for non-ASCII text.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Both banner formats share one ad type; the placement text, "adaptive" or "collapsible", is what
// still tells them apart in AppMetrica.
appmetrica::AdType AppMetricaAdType(AnalyticsManager::AdFormat format) {
  using F = AnalyticsManager::AdFormat;
  switch (format) {
    case F::Banner:
    case F::CollapsibleBanner: return appmetrica::AdType::Banner;
    case F::MRec: return appmetrica::AdType::Mrec;
    case F::Interstitial: return appmetrica::AdType::Interstitial;
    case F::Rewarded: return appmetrica::AdType::Rewarded;
    case F::NativeAd: return appmetrica::AdType::Native;
    case F::AppOpen: break;  // reported as "other", not as the service's app-open type
  }
  return appmetrica::AdType::Other;
}

void ReportAppMetricaRevenue(double revenue, AnalyticsManager::AdFormat format, std::string network,
                             std::string ad_unit_id) {
  appmetrica::AdRevenue r;
  r.amount = revenue;
  r.currency = "USD";
  r.ad_type = AppMetricaAdType(format);
  r.ad_network = std::move(network);
  r.ad_unit_id = std::move(ad_unit_id);
  // MRec, app-open and native ads have no placement, so the field stays unset for them.
  if (auto placement = AnalyticsManager::AppMetricaPlacement(format)) r.ad_placement = Lower(std::move(*placement));
  appmetrica::ReportAdRevenue(r);
}

// Builds the combined names: a Banner with unit id u1 and prefix Admob_ is sent as ad_unit_name
// Banner_u1 and ad_format Admob_Banner. It does not test whether Firebase is ready; both callers
// do that first.
void LogSecondImpression(std::string_view platform, std::string source, AnalyticsManager::AdFormat format,
                         std::string_view ad_unit_id, std::string_view format_prefix, double revenue,
                         std::string currency) {
  const std::string name = AnalyticsManager::FormatName(format);
  firebase::analytics::LogEvent("ad_impression", {{"ad_platform", std::string(platform)},
                                                  {"ad_source", std::move(source)},
                                                  {"ad_unit_name", name + "_" + std::string(ad_unit_id)},
                                                  {"ad_format", std::string(format_prefix) + name},
                                                  {"value", revenue},
                                                  {"currency", std::move(currency)}});
}

}  // namespace

std::string AnalyticsTypeName(AnalyticsType type) {
  switch (type) {
    case AnalyticsType::Extras: return "Extras";
    case AnalyticsType::GameData: return "GameData";
    case AnalyticsType::Monetization: return "Monetization";
    case AnalyticsType::MiniGames: return "MiniGames";
  }
  // Reached only by a number cast to the enum that has no member; it is reported as that number.
  return std::to_string(static_cast<int>(type));
}

void AnalyticsManager::ReportCustomEvent(AnalyticsType type, const std::vector<std::string>& data) {
  const std::string name = AnalyticsTypeName(type);
  // The view points into the thread's builder, so it must be consumed before anything else builds
  // text there.
  if (!data.empty()) appmetrica::ReportEvent(name, JsonFromParams(data));
  AdjustGameDataEvent(name, data);
}

// ads_json is pasted in as it stands, so it must be one complete JSON value for the result to
// parse. It must not be a view of this thread's builder, which is cleared first.
void AnalyticsManager::ReportAdsRemoteConfig(std::string_view ads_json) {
  std::string& b = Builder();
  b.clear();
  b += "{\"RemoteSettings\":";
  b += ads_json;
  b += '}';
  appmetrica::ReportEvent(AnalyticsTypeName(AnalyticsType::Monetization), b);
}

// Copies the text out of the builder, so the result outlives later events.
std::string AnalyticsManager::GetJsonFromParams(const std::vector<std::string>& data) {
  return std::string(JsonFromParams(data));
}

std::vector<std::pair<std::string, std::string>> AnalyticsManager::AdjustParams(std::string_view type_name,
                                                                                const std::vector<std::string>& data) {
  std::vector<std::pair<std::string, std::string>> params;
  FillAdjustParams(params, type_name, data);
  return params;
}

void AnalyticsManager::AdjustGameDataEvent(std::string_view type_name, const std::vector<std::string>& data) {
  // Kept per thread: an event reuses the strings and the list of the one before.
  thread_local adjust::Event event;
  // The token is set again for each event because the kept event is shared by all calls on this
  // thread. Only the token and the callback parameters are ever written to it.
  event.token = GetPackageSettings().adjust_event_token;
  FillAdjustParams(event.callback_params, type_name, data);
  adjust::TrackEvent(event);
}

void AnalyticsManager::ReportRevenue_Admob(const AdValue* value, const AdImpressionData& data) {
  // A null value returns before the counter, so it leaves no trace in Impressions either.
  if (!value) return;
  CountImpression(data.format);
  // Uses the shared micros conversion, so all the reports below carry the same rounded figure;
  // 2,500,000 micros becomes 2.5.
  const double revenue = FirebaseAnalyticsX::AdmobRevenue(value->value);
  if (FirebaseInitializer::hasInitialized)
    LogSecondImpression("Admob", "Admob_Native", data.format, data.ad_unit_id, "Admob_", revenue, value->currency_code);

  adjust::AdRevenue r;
  // Adjust and AppMetrica are told whether or not Firebase has started; only the Firebase event is
  // skipped before that.
  r.source = "admob_sdk";
  r.revenue = revenue;
  r.currency = "USD";
  r.partner_params = {{"ad_format", Re_Format(data.format)}, {"ad_unit_id", data.ad_unit_id}};
  adjust::TrackAdRevenue(r);

  ReportAppMetricaRevenue(revenue, data.format, "Admob_Native", data.ad_unit_id);
}

void AnalyticsManager::ReportRevenue_Applovin(const MaxAdInfo* ad_info, AdFormat format) {
  if (!ad_info) return;
  CountImpression(format);
  // MAX already gives revenue in dollars, so unlike the AdMob path there is no micros division.
  const double revenue = ad_info->revenue;
  if (FirebaseInitializer::hasInitialized)
    LogSecondImpression("AppLovin", ad_info->network_name, format, ad_info->ad_unit_id, "Applovin_", revenue, "USD");

  adjust::AdRevenue r;
  r.source = "applovin_max_sdk";
  r.revenue = revenue;
  r.currency = "USD";
  r.network = ad_info->network_name;
  r.partner_params = {{"ad_format", Re_Format(format)}, {"ad_unit_id", ad_info->ad_unit_id}};
  adjust::TrackAdRevenue(r);

  ReportAppMetricaRevenue(revenue, format, ad_info->network_name, ad_info->ad_unit_id);
}

int AnalyticsManager::Impressions(AdFormat format) {
  const auto i = static_cast<size_t>(format);
  return i < g_impressions.size() ? g_impressions[i].load(std::memory_order_relaxed) : 0;
}

// Each slot is cleared on its own, not all at one instant, so an impression reported meanwhile may
// land before or after its slot is zeroed.
void AnalyticsManager::ResetImpressions() {
  for (std::atomic<int>& n : g_impressions) n.store(0, std::memory_order_relaxed);
}

void AnalyticsManager::TrackAdjustIAPEvents(double revenue, std::string_view currency_code,
                                            std::string_view product_id, std::string_view purchase_token) {
  // A local event, not the kept one of AdjustGameDataEvent: revenue and product fields set there
  // would stay and go out with later custom events.
  adjust::Event event;  // purchases carry no event token
  event.revenue = revenue;
  event.currency = currency_code;
  event.product_id = product_id;
  event.purchase_token = purchase_token;
  adjust::TrackEvent(event);
}

void AnalyticsManager::TrackFirebaseIAPEvents(double price, std::string_view currency, std::string_view name) {
  firebase::analytics::LogEvent("purchase", {{"currency", std::string(currency)},
                                             {"value", price},
                                             {"item_name", std::string(name)}});
}

// The switch has no default on purpose of the fallback below it: values without a member come out
// as their number, and Re_Format relies on that too.
std::string AnalyticsManager::FormatName(AdFormat format) {
  switch (format) {
    case AdFormat::Banner: return "Banner";
    case AdFormat::MRec: return "MRec";
    case AdFormat::Interstitial: return "Interstitial";
    case AdFormat::Rewarded: return "Rewarded";
    case AdFormat::AppOpen: return "AppOpen";
    case AdFormat::NativeAd: return "NativeAd";
    case AdFormat::CollapsibleBanner: return "CollapsibleBanner";
  }
  return std::to_string(static_cast<int>(format));
}

std::string AnalyticsManager::Re_Format(AdFormat format) {
  switch (format) {
    case AdFormat::Rewarded: return "Rewarded Ad";
    case AdFormat::AppOpen: return "App Open";
    default: return FormatName(format);
  }
}

// Banner texts are fixed. Interstitial and rewarded ads take the latest requested placement, read
// when the revenue arrives, so a newer request made in between changes what is reported.
std::optional<std::string> AnalyticsManager::AppMetricaPlacement(AdFormat format) {
  switch (format) {
    case AdFormat::Banner: return "adaptive";
    case AdFormat::CollapsibleBanner: return "collapsible";
    case AdFormat::Interstitial:
    case AdFormat::Rewarded: return PlacementName();
    default: return std::nullopt;
  }
}

std::string AnalyticsManager::PlacementName() {
  Placement& p = ThePlacement();
  std::lock_guard lock(p.mutex);
  // Returns a copy made under the lock, so the caller never holds a reference that
  // SetPlacementName could change.
  return p.name;
}

void AnalyticsManager::SetPlacementName(std::string_view placement) {
  Placement& p = ThePlacement();
  std::lock_guard lock(p.mutex);
  p.name.assign(placement);  // in the kept buffer: a request allocates nothing once one was made
}

}  // namespace monetization
