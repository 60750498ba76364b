// The process's one settings record, and the content component that fills in its keys.
#include "monetization/core/package_settings.h"

#include "platform/engine/log.h"

namespace monetization {

PackageSettings& MutablePackageSettings() {
  static PackageSettings settings;
  return settings;
}

void PackageKeys::Awake() {
  PackageSettings& settings = MutablePackageSettings();
  settings.adjust_event_token = AdjustEventToken;
  settings.appmetrica_api_key = AppMetricaApiKey;
  for (const auto& [name, value] : {std::pair{"AdjustEventToken", &AdjustEventToken},
                                    std::pair{"AppMetricaApiKey", &AppMetricaApiKey}})
    if (value->empty()) engine::LogWarning("monetization", std::string("PackageKeys: no ") + name + " in content");
}

}  // namespace monetization
