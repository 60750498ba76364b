// The policy button: the hub does the address check.
#include "monetization/splash/privacy_policy_btn.h"

#include "monetization/hub/ads_manager.h"
#include "platform/engine/log.h"

namespace monetization {

void VisitPrivacyPolicyChecked() {
  AdsManager* hub = AdsManager::Instance();
  if (!hub) {
    engine::LogWarning("monetization", "privacy policy: no hub");
    return;
  }
  hub->VisitPrivacyPolicy();
}

void PrivacyPolicyBtn::VisitWebsite() { VisitPrivacyPolicyChecked(); }

}  // namespace monetization
