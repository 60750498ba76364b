// The on-screen count per key.
#include "monetization/networks/full_screen_ads.h"

#include <map>

#include "monetization/hub/ads_manager.h"

namespace monetization {
namespace {

std::map<std::string, int, std::less<>>& Counts() {
  static std::map<std::string, int, std::less<>> counts;
  return counts;
}

void Drop(std::string_view key) {
  auto& counts = Counts();
  auto it = counts.find(key);
  if (it == counts.end()) return;
  if (--it->second <= 0) counts.erase(it);
}

}  // namespace

void FullScreenAds::Showing(std::string_view key) { ++Counts()[std::string(key)]; }

void FullScreenAds::Closed(std::string_view key) {
  Drop(key);
  if (AdsManager* hub = AdsManager::Instance()) hub->ExtendAppOpenTime();
}

void FullScreenAds::ShowFailed(std::string_view key) { Drop(key); }

bool FullScreenAds::AnyShowing() { return !Counts().empty(); }

void FullScreenAds::ForgetNetwork(std::string_view network) {
  auto& counts = Counts();
  for (auto it = counts.begin(); it != counts.end();)
    it = it->first.rfind(network, 0) == 0 ? counts.erase(it) : std::next(it);
}

void FullScreenAds::Clear() { Counts().clear(); }

}  // namespace monetization
