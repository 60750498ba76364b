// AdsRemoteSettings: the package's monetization settings record, kept remotely as JSON text under
// the key "AdsSettings", with its JSON form. The hub holds the current record (AdsManager::
// RemoteSettings) and registers its editor-set defaults under that key; the remote configuration
// module replaces the record when fetched values are activated. Plain value, no engine dependency.
// Limits: reading never fails; bad text or a member of the wrong type keeps the defaults below.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace monetization {

struct AdsRemoteSettings {
  static constexpr const char* RemoteKey = "AdsSettings";

  // Fields in declaration order (also the order of the JSON members).
  bool ShowInternetPopup = true;       // no-internet pop-up when the connection drops
  bool UseAdmobSDK = true;             // AdMob serves interstitials and rewarded videos behind MAX
  bool UseAdmobAppopen = true;         // AdMob serves app-open ads; false: MAX does
  bool UseAdmobCollapsible = true;     // the first banner comes from AdMob as a collapsible banner
  bool DisableMaxOn2GBDevices = true;  // MAX is not started below 2048 MB of system memory
  int NextInterstitialDelay = 10;      // seconds of scaled game time between interstitials
  int BannerRefreshRate = 10;          // MAX banner refresh, seconds
  int MRecRefreshRate = 10;            // MAX MREC refresh, seconds
  bool ShowAdBlockerPanel = false;     // ad-block check on scene changes
  // The game's level-difficulty text, one digit per level. Empty: the record has none.
  std::string LvlDif;

  friend bool operator==(const AdsRemoteSettings&, const AdsRemoteSettings&) = default;
};

// One object, one member per field in declaration order, e.g. the defaults:
// {"ShowInternetPopup":true,...,"ShowAdBlockerPanel":false,"LvlDif":""}.
std::string ToJson(const AdsRemoteSettings& settings);

// Members that are absent, of the wrong type or out of range keep the defaults; members the record
// does not have are ignored; text that is not a JSON object gives the defaults. error (optional)
// gets a description when the text was not usable at all; kept_defaults (optional) the names of the
// fields, in declaration order, that the text did not give a usable value.
AdsRemoteSettings ParseAdsRemoteSettings(std::string_view json, std::string* error = nullptr,
                                         std::vector<std::string>* kept_defaults = nullptr);

}  // namespace monetization
