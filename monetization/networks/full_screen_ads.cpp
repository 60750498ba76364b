// The on-screen count per key. A key stays listed at 0 once its ad has gone, so that the next show
// of that ad allocates nothing.
#include "monetization/networks/full_screen_ads.h"

#include <algorithm>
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
  if (it->second > 0) --it->second;
}

}  // namespace

void FullScreenAds::Showing(std::string_view key) {
  auto& counts = Counts();
  if (auto it = counts.find(key); it != counts.end()) ++it->second;
  else counts.emplace(key, 1);
}

void FullScreenAds::Closed(std::string_view key) {
  Drop(key);
  if (AdsManager* hub = AdsManager::Instance()) hub->ExtendAppOpenTime();
}

void FullScreenAds::ShowFailed(std::string_view key) { Drop(key); }

bool FullScreenAds::AnyShowing() {
  return std::any_of(Counts().begin(), Counts().end(), [](const auto& entry) { return entry.second > 0; });
}

void FullScreenAds::ForgetNetwork(std::string_view network) {
  auto& counts = Counts();
  for (auto it = counts.begin(); it != counts.end();)
    it = it->first.rfind(network, 0) == 0 ? counts.erase(it) : std::next(it);
}

void FullScreenAds::Clear() { Counts().clear(); }

}  // namespace monetization
