// JSON form of the settings record, through nlohmann::json without exceptions.
#include "monetization/hub/ads_remote_settings.h"

#include <limits>
#include <nlohmann/json.hpp>

namespace monetization {
namespace {

using Json = nlohmann::json;

// Each reader answers whether the member gave the field its value.
bool ReadBool(const Json& obj, const char* key, bool& out) {
  // A missing key, or a value such as 1 or "true", returns before out is written, so the default
  // already in the field stays.
  auto it = obj.find(key);
  if (it == obj.end() || !it->is_boolean()) return false;
  out = it->get<bool>();
  return true;
}

// Accepts whole numbers that fit an int. A value written 10.0 is refused, because the parser
// stores it as floating point, and so is 3000000000.
bool ReadInt(const Json& obj, const char* key, int& out) {
  auto it = obj.find(key);
  if (it == obj.end()) return false;
  // The unsigned test has to come first, since is_number_integer is true for unsigned values too.
  // Read as int64_t, 18446744073709551615 would turn into -1 and pass the range check.
  if (it->is_number_unsigned()) {
    const auto v = it->get<uint64_t>();
    if (v > static_cast<uint64_t>(std::numeric_limits<int>::max())) return false;
    out = static_cast<int>(v);
    return true;
  }
  // Parsed text gets here only with a minus sign, such as -5.
  if (it->is_number_integer()) {
    const auto v = it->get<int64_t>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
    out = static_cast<int>(v);
    return true;
  }
  return false;
}

bool ReadString(const Json& obj, const char* key, std::string& out) {
  auto it = obj.find(key);
  if (it == obj.end()) return false;
  if (it->is_string()) {
    out = it->get<std::string>();
    return true;
  }
  if (it->is_null()) {  // an absent text, as the writer's "" means
    out.clear();
    return true;
  }
  return false;
}

}  // namespace

// ordered_json writes members in the order they are added, where plain json would sort them by
// name. The names must match those in ParseAdsRemoteSettings, or a written value reads back as its
// default.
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

AdsRemoteSettings ParseAdsRemoteSettings(std::string_view text, std::string* error,
                                         std::vector<std::string>* kept_defaults) {
  AdsRemoteSettings s;
  const Json j = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (j.is_discarded() || !j.is_object()) {
    // Nothing is added to kept_defaults on this path, although every field keeps its default.
    if (error) *error = text.empty() ? "empty settings text" : "settings text is not a JSON object";
    return s;
  }
  // Names are appended and the vector is not cleared first, so a reused vector still holds the
  // earlier ones.
  auto note = [kept_defaults](bool used, const char* name) {
    if (!used && kept_defaults) kept_defaults->push_back(name);
  };
  // Each reader writes straight into s. For {"NextInterstitialDelay":"20"} the string is refused,
  // the field stays 10 and its name is noted, as are the nine absent ones.
  note(ReadBool(j, "ShowInternetPopup", s.ShowInternetPopup), "ShowInternetPopup");
  note(ReadBool(j, "UseAdmobSDK", s.UseAdmobSDK), "UseAdmobSDK");
  note(ReadBool(j, "UseAdmobAppopen", s.UseAdmobAppopen), "UseAdmobAppopen");
  note(ReadBool(j, "UseAdmobCollapsible", s.UseAdmobCollapsible), "UseAdmobCollapsible");
  note(ReadBool(j, "DisableMaxOn2GBDevices", s.DisableMaxOn2GBDevices), "DisableMaxOn2GBDevices");
  note(ReadInt(j, "NextInterstitialDelay", s.NextInterstitialDelay), "NextInterstitialDelay");
  note(ReadInt(j, "BannerRefreshRate", s.BannerRefreshRate), "BannerRefreshRate");
  note(ReadInt(j, "MRecRefreshRate", s.MRecRefreshRate), "MRecRefreshRate");
  note(ReadBool(j, "ShowAdBlockerPanel", s.ShowAdBlockerPanel), "ShowAdBlockerPanel");
  note(ReadString(j, "LvlDif", s.LvlDif), "LvlDif");
  return s;
}

}  // namespace monetization
