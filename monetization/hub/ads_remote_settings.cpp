// JSON form of the settings record, through nlohmann::json without exceptions.
#include "monetization/hub/ads_remote_settings.h"

#include <limits>
#include <nlohmann/json.hpp>

namespace monetization {
namespace {

using Json = nlohmann::json;

void ReadBool(const Json& obj, const char* key, bool& out) {
  auto it = obj.find(key);
  if (it != obj.end() && it->is_boolean()) out = it->get<bool>();
}

void ReadInt(const Json& obj, const char* key, int& out) {
  auto it = obj.find(key);
  if (it == obj.end()) return;
  if (it->is_number_unsigned()) {
    const auto v = it->get<uint64_t>();
    if (v <= static_cast<uint64_t>(std::numeric_limits<int>::max())) out = static_cast<int>(v);
  } else if (it->is_number_integer()) {
    const auto v = it->get<int64_t>();
    if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) out = static_cast<int>(v);
  }
}

void ReadString(const Json& obj, const char* key, std::string& out) {
  auto it = obj.find(key);
  if (it == obj.end()) return;
  if (it->is_string())
    out = it->get<std::string>();
  else if (it->is_null())
    out.clear();
}

}  // namespace

std::string ToJson(const AdsRemoteSettings& s) {
  nlohmann::ordered_json j;
  j["ShowInternetPopup"] = s.ShowInternetPopup;
  j["UseAdmobSDK"] = s.UseAdmobSDK;
  j["UseAdmobAppopen"] = s.UseAdmobAppopen;
  j["UseAdmobCollapsible"] = s.UseAdmobCollapsible;
  j["DisableMaxOn2GBDevices"] = s.DisableMaxOn2GBDevices;
  j["NextInterstitialDelay"] = s.NextInterstitialDelay;
  j["BannerRefreshRate"] = s.BannerRefreshRate;
  j["MRecRefreshRate"] = s.MRecRefreshRate;
  j["ShowAdBlockerPanel"] = s.ShowAdBlockerPanel;
  j["LvlDif"] = s.LvlDif;
  // Replacement of invalid UTF-8 keeps the writer from throwing on odd LvlDif text.
  return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

AdsRemoteSettings ParseAdsRemoteSettings(std::string_view text, std::string* error) {
  AdsRemoteSettings s;
  const Json j = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (j.is_discarded() || !j.is_object()) {
    if (error) *error = text.empty() ? "empty settings text" : "settings text is not a JSON object";
    return s;
  }
  ReadBool(j, "ShowInternetPopup", s.ShowInternetPopup);
  ReadBool(j, "UseAdmobSDK", s.UseAdmobSDK);
  ReadBool(j, "UseAdmobAppopen", s.UseAdmobAppopen);
  ReadBool(j, "UseAdmobCollapsible", s.UseAdmobCollapsible);
  ReadBool(j, "DisableMaxOn2GBDevices", s.DisableMaxOn2GBDevices);
  ReadInt(j, "NextInterstitialDelay", s.NextInterstitialDelay);
  ReadInt(j, "BannerRefreshRate", s.BannerRefreshRate);
  ReadInt(j, "MRecRefreshRate", s.MRecRefreshRate);
  ReadBool(j, "ShowAdBlockerPanel", s.ShowAdBlockerPanel);
  ReadString(j, "LvlDif", s.LvlDif);
  return s;
}

}  // namespace monetization
