// AdNetworkBase: the base of the ad-network adapters (AdMob, AppLovin MAX) that the hub references
// and drives. The three operations every network has are abstract; the others are the hub's calls
// that only one network serves, with neutral defaults (nothing ready, nothing done) so that each
// adapter overrides just its own. The state the hub and the other network read lives here too.
// Main thread, except the atomic flags, which SDK threads read.
#pragma once
#include <atomic>

#include "monetization/hub/ad_anchor.h"
#include "platform/engine/component.h"

namespace monetization {

class AdNetworkBase : public engine::Component {
 public:
  // Starts the network's SDK.
  virtual void Initialize() = 0;
  // A loaded ad that can be shown; when doRequest is true and none is ready, a load is started.
  virtual bool HasInterstitial(bool doRequest) = 0;
  virtual bool HasRewarded(bool doRequest) = 0;

  // Full-screen ads. The hub checks availability and pacing before calling these.
  virtual void ShowInterstitial() {}
  virtual void ShowRewardedAd() {}
  // Shows a loaded app-open ad, or starts loading one.
  virtual void ShowAppOpen() {}

  // Banner. HasBanner (MAX): the banner exists and has loaded; when it does not exist yet and the
  // network is initialised, it is created (and false returned).
  virtual bool HasBanner() { return false; }
  virtual void ShowBanner() {}
  // Clears the adapter's own wish for a banner and hides it.
  virtual void HideBanner() {}
  virtual void DestroyBanner() {}
  // MAX moves its banner by anchor; AdMob moves its banner view, if it has one, by its position.
  virtual void UpdateBannerPosition(AdAnchor) {}
  virtual void SetPosition(AdmobAdPosition) {}

  // MREC (MAX only). HasMrec sets MrecStatus, and answers created-and-loaded, creating the MREC
  // when it does not exist and the network is initialised.
  virtual bool HasMrec() { return false; }
  virtual void ShowMrec() {}
  // Clears MrecStatus and hides the MREC.
  virtual void HideMrec() {}
  virtual void DestroyMrec() {}
  virtual void UpdateMrecPosition(AdAnchor) {}

  // The device is a tablet, as the network reports it (MAX).
  virtual bool IsTablet() { return false; }

  // The network's SDK has reported that it is initialised.
  bool IsInitialized() const { return isInitialized; }

  // Show the next app-open ad that loads, once (armed by the hub's SetAppOpenAutoShow).
  std::atomic<bool> ShowAppOpenOnLoad{false};
  // AdMob: the current banner was requested as a collapsible banner and is still in that phase.
  std::atomic<bool> IsLoadingCollapsible{false};
  // MAX: the game wants the MREC on screen.
  bool MrecStatus = false;

 protected:
  bool isInitialized = false;
};

}  // namespace monetization
