// Adjust stand-in: each call becomes one line of the event log (service "Adjust"); parameter lists
// are written as ordered [key, value] pairs, sharing options as [partner, key, value].
#include "platform/adjust.h"

#include "platform/sim/event_log.h"

namespace adjust {
namespace {

// An array of pairs keeps the order of the parameters and any repeated key, where a JSON object
// would hold each key once.
nlohmann::ordered_json Pairs(const Params& params) {
  auto out = nlohmann::ordered_json::array();
  for (const auto& [key, value] : params) out.push_back({key, value});
  return out;
}

}  // namespace

// ordered_json keeps insertion order, so the order of the assignments here is the order of the
// fields in the logged line. The same holds for the other calls below.
void Start(const Config& config) {
  nlohmann::ordered_json f;
  f["kind"] = "start";
  f["app_token"] = config.app_token;
  f["environment"] = config.environment;
  f["log_level"] = config.log_level;
  sim::EventLog::Instance().Write("Adjust", std::move(f));
}

void TrackEvent(const Event& event) {
  nlohmann::ordered_json f;
  f["kind"] = "event";
  f["token"] = event.token;
  f["params"] = Pairs(event.callback_params);
  // Currency, product id and purchase token are logged only together with a revenue. An event
  // without one has none of these keys, not even as null.
  if (event.revenue) {
    f["revenue"] = *event.revenue;
    f["currency"] = event.currency;
    f["product_id"] = event.product_id;
    f["purchase_token"] = event.purchase_token;
  }
  sim::EventLog::Instance().Write("Adjust", std::move(f));
}

void TrackAdRevenue(const AdRevenue& revenue) {
  nlohmann::ordered_json f;
  f["kind"] = "revenue";
  f["source"] = revenue.source;
  f["revenue"] = revenue.revenue;
  f["currency"] = revenue.currency;
  // An absent network is written as null, so the key is present in each revenue line.
  f["network"] = revenue.network ? nlohmann::ordered_json(*revenue.network) : nullptr;
  f["partner_params"] = Pairs(revenue.partner_params);
  sim::EventLog::Instance().Write("Adjust", std::move(f));
}

void TrackThirdPartySharing(const ThirdPartySharing& sharing) {
  nlohmann::ordered_json f;
  f["kind"] = "third_party_sharing";
  // A missing choice becomes null, which keeps it distinct from an explicit false.
  f["enabled"] = sharing.enabled ? nlohmann::ordered_json(*sharing.enabled) : nullptr;
  auto options = nlohmann::ordered_json::array();
  for (const auto& o : sharing.granular_options) options.push_back({o.partner, o.key, o.value});
  f["granular_options"] = std::move(options);
  sim::EventLog::Instance().Write("Adjust", std::move(f));
}

}  // namespace adjust
