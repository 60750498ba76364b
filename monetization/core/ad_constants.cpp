// Stored flags read through the running engine's store at every access.
#include "monetization/core/ad_constants.h"

#include <cstdlib>
#include <string_view>

#include "monetization/connectivity/mobile_toast.h"
#include "monetization/core/package_settings.h"
#include "monetization/hub/ads_manager.h"  // UseAdmobAppopen of the live hub
#include "platform/engine/engine.h"
#include "platform/engine/prefs.h"

namespace monetization {
namespace {

// Answers the package's on/off questions from the running engine's store and device, and picks
// AdMob test units from the settings record. The flag readers go through FlagOn and the writers
// through SetFlagAndSave, both of which get the store from this function on each call and cope
// with null when no engine runs.
engine::Prefs* Store() {
  engine::Engine* eng = engine::Engine::Current();
  return eng ? &eng->GetPrefs() : nullptr;
}

bool FlagOn(const char* key) {
  engine::Prefs* prefs = Store();
  // A missing key reads as 0 and so as off; a stored 2 is off too.
  return prefs && prefs->GetInt(key, 0) == 1;
}

void SetFlagAndSave(const char* key) {
  if (engine::Prefs* prefs = Store()) {
    prefs->SetInt(key, 1);
    prefs->Save();
  }
}

}  // namespace

bool AdConstants::InternetAvailable() {
  engine::Engine* eng = engine::Engine::Current();
  return eng && eng->GetDevice().reachability != engine::Reachability::NotReachable;
}

bool AdConstants::AdsRemoved() { return FlagOn(kRemoveAdsKey); }
bool AdConstants::PolicyAccepted() { return FlagOn(kPrivacyPolicyKey); }
// In the editor the stored flag is not consulted, so logs are on there even when it is 0.
bool AdConstants::UseLogs() { return IsEditor() || FlagOn(kUseLogsKey); }

void AdConstants::AcceptPolicy() { SetFlagAndSave(kPrivacyPolicyKey); }

void AdConstants::RemoveAds() {
  MobileToast::Show("Ads Removed", /*isLong=*/false);
  SetFlagAndSave(kRemoveAdsKey);
}

void AdConstants::EnableLogs() {
  MobileToast::Show("Logs Enabled", /*isLong=*/false);
  SetFlagAndSave(kUseLogsKey);
}

std::optional<std::string> AdConstants::GetAdmobTestID(AnalyticsManager::AdFormat format) {
  const PackageSettings& s = GetPackageSettings();
  using F = AnalyticsManager::AdFormat;
  switch (format) {
    case F::Banner:
    case F::MRec: return s.admob_test_banner;
    case F::Interstitial: return s.admob_test_interstitial;
    case F::Rewarded: return s.admob_test_rewarded;
    case F::AppOpen:
      // The hub is looked up on each call, so the answer can change as the hub comes up or its
      // switch flips.
      if (const AdsManager* hub = AdsManager::Instance(); hub && hub->UseAdmobAppopen) return s.admob_test_app_open;
      return std::nullopt;
    case F::NativeAd: return s.admob_test_native;
    case F::CollapsibleBanner: return s.admob_test_collapsible_banner;
  }
  // Reached only by a value that matches no case, such as an out-of-range integer cast to the
  // enum.
  return std::nullopt;
}

bool AdConstants::IsEditor() {
  if (GetPackageSettings().editor) return true;
  const char* env = std::getenv("DONUT_EDITOR");
  // The null test must come first, since a string_view cannot be built from a null pointer; "true"
  // or "01" does not count.
  return env && std::string_view(env) == "1";
}

}  // namespace monetization
