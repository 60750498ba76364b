// What the package needs of the AppLovin MAX SDK: start-up with the consent flags, banner and MREC
// views at an anchor, and interstitial, rewarded and app-open ads loaded and shown by unit id, with
// per-format events whose ad info carries the revenue, the network name and the unit id.
// Implementation-neutral; this machine links platform/sim/applovin_sim.cpp. Every call is safe from
// any thread; events arrive on the SDK's own threads, and a subscription made at any time (before
// initialisation too) receives every later event of its format.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace applovin {

struct AdInfo {
  std::string ad_unit_id;
  std::string network_name;
  double revenue = 0;  // USD
};

struct ErrorInfo {
  int code = 0;
  std::string message;
};

struct Reward {
  std::string label;
  int amount = 0;
};

enum class AdFormat { Banner, MRec, Interstitial, Rewarded, AppOpen };

// The SDK's nine view anchors, in its own numbering.
enum class AdViewPosition {
  TopLeft = 0, TopCenter = 1, TopRight = 2, Centered = 3, CenterLeft = 4, CenterRight = 5,
  BottomLeft = 6, BottomCenter = 7, BottomRight = 8,
};

// Handlers of one subscription; any may be empty. The unit id comes first in each.
struct AdEvents {
  std::function<void(const std::string& unit, const AdInfo&)> on_loaded;
  std::function<void(const std::string& unit, const ErrorInfo&)> on_load_failed;
  std::function<void(const std::string& unit, const AdInfo&)> on_displayed;
  std::function<void(const std::string& unit, const ErrorInfo&, const AdInfo&)> on_display_failed;
  std::function<void(const std::string& unit, const AdInfo&)> on_clicked;
  std::function<void(const std::string& unit, const AdInfo&)> on_revenue_paid;
  std::function<void(const std::string& unit, const AdInfo&)> on_hidden;
  std::function<void(const std::string& unit, const Reward&, const AdInfo&)> on_reward_received;
};

using SubscriptionId = uint64_t;
SubscriptionId Subscribe(AdFormat format, AdEvents events);
SubscriptionId SubscribeSdkInitialized(std::function<void()> on_initialized);
// After this returns no new event reaches the subscription (one already running may finish).
void Unsubscribe(SubscriptionId id);

void SetTestDeviceAdvertisingIds(const std::vector<std::string>& ids);
void SetInvokeEventsOnMainThread(bool on_main_thread);
void SetVerboseLogging(bool verbose);
// The SDK key comes from the SDK's own build configuration.
void InitializeSdk();
bool IsInitialized();
void SetDoNotSell(bool do_not_sell);
void SetHasUserConsent(bool has_consent);
bool IsTablet();

// Banner and MREC views, named by unit id. A view is hidden until shown and loads (and refreshes)
// once its automatic refresh is started.
void CreateAdView(AdFormat format, const std::string& unit, AdViewPosition position);
void SetAdViewWidth(const std::string& unit, float width);
void SetAdViewExtraParameter(const std::string& unit, const std::string& key, const std::string& value);
void StartAdViewAutoRefresh(const std::string& unit);
void ShowAdView(const std::string& unit);
void HideAdView(const std::string& unit);
void UpdateAdViewPosition(const std::string& unit, AdViewPosition position);
void DestroyAdView(const std::string& unit);

// Full-screen ads (AdFormat Interstitial, Rewarded or AppOpen), one per unit id.
void LoadAd(AdFormat format, const std::string& unit);
bool IsAdReady(AdFormat format, const std::string& unit);
void ShowAd(AdFormat format, const std::string& unit);

}  // namespace applovin
