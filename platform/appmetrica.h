// What the game needs of the AppMetrica analytics service: named events with a JSON parameter text,
// ad revenue records and error reports. Implementation-neutral; this machine links the stand-in in
// platform/sim/appmetrica_sim.cpp. Every call is safe from any thread.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace appmetrica {

enum class AdType { Unknown, Native, Banner, Rewarded, Interstitial, Mrec, AppOpen, Other };

// "native", "banner", "rewarded", "interstitial", "mrec", "app_open", "other", "unknown".
std::string_view AdTypeName(AdType type);

struct AdRevenue {
  double amount = 0;
  std::string currency;
  AdType ad_type = AdType::Unknown;
  std::string ad_network;
  std::string ad_unit_id;
  std::optional<std::string> ad_placement;
};

// json is the parameter text as built by the caller, passed on untouched.
void ReportEvent(std::string_view name, std::string_view json);
void ReportAdRevenue(const AdRevenue& revenue);
void ReportError(std::string_view identifier, std::string_view message);

}  // namespace appmetrica
