// Firebase Analytics stand-in: each call becomes one line of the event log (service "Firebase");
// event parameters are ordered [name, value] pairs with values keeping their type.
#include "platform/firebase.h"

#include "platform/sim/event_log.h"

namespace firebase::analytics {

// Turns each analytics call into an ordered JSON object, tagged by "kind" as collection, event or
// consent, and hands it to the shared event log. The two name functions supply the strings that
// SetConsent writes. This code keeps nothing between calls, so their order shows only as the order
// of the writes.
std::string_view ConsentTypeName(ConsentType type) {
  switch (type) {
    case ConsentType::AdStorage: return "ad_storage";
    case ConsentType::AnalyticsStorage: return "analytics_storage";
    case ConsentType::AdUserData: return "ad_user_data";
    case ConsentType::AdPersonalization: return "ad_personalization";
  }
  return "unknown";
}

std::string_view ConsentStatusName(ConsentStatus status) {
  // Any status other than Granted reads as denied.
  return status == ConsentStatus::Granted ? "granted" : "denied";
}

void SetAnalyticsCollectionEnabled(bool enabled) {
  nlohmann::ordered_json f;
  f["kind"] = "collection";
  f["enabled"] = enabled;
  sim::EventLog::Instance().Write("Firebase", std::move(f));
}

void LogEvent(std::string_view name, const std::vector<Parameter>& params) {
  // Starting from an explicit array makes an event without parameters log [] instead of null. A
  // parameter "level" holding the integer 3 becomes ["level", 3].
  auto list = nlohmann::ordered_json::array();
  for (const auto& p : params)
    std::visit([&](const auto& v) { list.push_back({p.name, v}); }, p.value);
  nlohmann::ordered_json f;
  f["kind"] = "event";
  f["name"] = name;
  f["params"] = std::move(list);
  sim::EventLog::Instance().Write("Firebase", std::move(f));
}

void SetConsent(const std::vector<std::pair<ConsentType, ConsentStatus>>& consent) {
  // Pairs keep the caller's order, and a type given twice is written twice.
  auto list = nlohmann::ordered_json::array();
  for (const auto& [type, status] : consent) list.push_back({ConsentTypeName(type), ConsentStatusName(status)});
  nlohmann::ordered_json f;
  f["kind"] = "consent";
  f["consent"] = std::move(list);
  sim::EventLog::Instance().Write("Firebase", std::move(f));
}

}  // namespace firebase::analytics
