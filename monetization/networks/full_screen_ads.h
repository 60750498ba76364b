// Which of the package's full-screen ads are on screen now (a show was asked and neither its close
// nor its show failure has been handled yet), across both networks. The adapters use it so that no
// app-open ad goes over another full-screen ad or straight after one closes: a close restarts the
// hub's app-open wait from the moment it is handled. Main thread only.
#pragma once
#include <string>
#include <string_view>

namespace monetization {

class FullScreenAds {
 public:
  // key: network and format ("AdMob Interstitial").
  static void Showing(std::string_view key);
  // The ad was closed by the user: the hub's app-open timer is extended from now.
  static void Closed(std::string_view key);
  // The ad could not be shown: nothing was on screen.
  static void ShowFailed(std::string_view key);
  static bool AnyShowing();
  // Forgets one network's ads (its adapter is going away), or all (tests).
  static void ForgetNetwork(std::string_view network);
  static void Clear();
};

}  // namespace monetization
