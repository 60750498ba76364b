// AppMetrica stand-in: each call becomes one line of the event log (service "AppMetrica").
#include "platform/appmetrica.h"

#include "platform/sim/event_log.h"

namespace appmetrica {

// Without a default, a compiler can warn about a new enumerator that has no name here. Unknown and
// values outside the enum share the last return.
std::string_view AdTypeName(AdType type) {
  switch (type) {
    case AdType::Native: return "native";
    case AdType::Banner: return "banner";
    case AdType::Rewarded: return "rewarded";
    case AdType::Interstitial: return "interstitial";
    case AdType::Mrec: return "mrec";
    case AdType::AppOpen: return "app_open";
    case AdType::Other: return "other";
    case AdType::Unknown: break;
  }
  return "unknown";
}

void ReportEvent(std::string_view name, std::string_view json) {
  nlohmann::ordered_json f;
  f["kind"] = "event";
  f["name"] = name;
  // Stored as a string, not as nested JSON, so a reader parses the log line first and then this
  // field, as ReadPlayer in balance.cpp does.
  f["json"] = json;
  sim::EventLog::Instance().Write("AppMetrica", std::move(f));
}

void ReportAdRevenue(const AdRevenue& revenue) {
  nlohmann::ordered_json f;
  f["kind"] = "revenue";
  f["amount"] = revenue.amount;
  f["currency"] = revenue.currency;
  f["ad_type"] = AdTypeName(revenue.ad_type);
  f["ad_network"] = revenue.ad_network;
  f["ad_unit_id"] = revenue.ad_unit_id;
  // A revenue without a placement writes null, so the key is present in every revenue line. The
  // explicit JSON type gives both branches of the conditional a common type.
  f["ad_placement"] = revenue.ad_placement ? nlohmann::ordered_json(*revenue.ad_placement) : nullptr;
  sim::EventLog::Instance().Write("AppMetrica", std::move(f));
}

void ReportError(std::string_view identifier, std::string_view message) {
  nlohmann::ordered_json f;
  f["kind"] = "error";
  f["identifier"] = identifier;
  f["message"] = message;
  sim::EventLog::Instance().Write("AppMetrica", std::move(f));
}

}  // namespace appmetrica
