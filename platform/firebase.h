// What the game needs of Firebase. Analytics: the collection switch, events with ordered string and
// double parameters, and consent per consent type. Implementation-neutral; this machine links
// platform/sim/firebase_sim.cpp. Every call is safe from any thread.
#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace firebase::analytics {

struct Parameter {
  std::string name;
  std::variant<std::string, double> value;
};

enum class ConsentType { AdStorage, AnalyticsStorage, AdUserData, AdPersonalization };
enum class ConsentStatus { Granted, Denied };

// "ad_storage", "analytics_storage", "ad_user_data", "ad_personalization".
std::string_view ConsentTypeName(ConsentType type);
// "granted", "denied".
std::string_view ConsentStatusName(ConsentStatus status);

void SetAnalyticsCollectionEnabled(bool enabled);
void LogEvent(std::string_view name, const std::vector<Parameter>& params);
// Types not listed keep their state.
void SetConsent(const std::vector<std::pair<ConsentType, ConsentStatus>>& consent);

}  // namespace firebase::analytics
