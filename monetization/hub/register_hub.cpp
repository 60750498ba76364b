// AdsManager's editor fields under the names content uses (the C++ member names).
#include "monetization/hub/register_hub.h"

#include "monetization/core/package_settings.h"
#include "monetization/hub/ads_manager.h"
#include "platform/engine/registry.h"

namespace monetization {

// Gives the engine's component registry the names under which content can refer to the hub's
// types. Each chained entry pairs a text name with a pointer to a member, so control runs straight
// down the function once, from the key component through the enums and the settings record to
// AdsManager itself. The compiler checks the member pointers but not the texts: renaming a member
// breaks the build here, while a changed text still compiles and no longer matches content written
// with the old name.
void RegisterHubComponents(engine::ComponentRegistry& r) {
  r.Component<PackageKeys>("PackageKeys")
      .Field("AdjustEventToken", &PackageKeys::AdjustEventToken)
      .Field("AppMetricaApiKey", &PackageKeys::AppMetricaApiKey);
  // The numbers are written out, so a change to AdAnchor's own values has to be repeated here. The
  // middle row does not run left to right: Centered is 3 and comes before CenterLeft, 4. A
  // position worked out as row * 3 + column would therefore go wrong, as row 1, column 0 gives 3,
  // which is Centered.
  r.Enum<AdAnchor>("AdAnchor", {{"TopLeft", 0},
                                {"TopCenter", 1},
                                {"TopRight", 2},
                                {"Centered", 3},
                                {"CenterLeft", 4},
                                {"CenterRight", 5},
                                {"BottomLeft", 6},
                                {"BottomCenter", 7},
                                {"BottomRight", 8}});
  r.Enum<BannerWidth>("BannerWidth", {{"Full", 0}, {"Half", 1}});
  r.Enum<AdjustEnvironment>("AdjustEnvironment", {{"Sandbox", 0}, {"Production", 1}});
  // Lists all ten data fields of the record; a field added to the struct stays unknown to the
  // registry until it gets a line here.
  r.Struct<AdsRemoteSettings>("AdsRemoteSettings")
      .Field("ShowInternetPopup", &AdsRemoteSettings::ShowInternetPopup)
      .Field("UseAdmobSDK", &AdsRemoteSettings::UseAdmobSDK)
      .Field("UseAdmobAppopen", &AdsRemoteSettings::UseAdmobAppopen)
      .Field("UseAdmobCollapsible", &AdsRemoteSettings::UseAdmobCollapsible)
      .Field("DisableMaxOn2GBDevices", &AdsRemoteSettings::DisableMaxOn2GBDevices)
      .Field("NextInterstitialDelay", &AdsRemoteSettings::NextInterstitialDelay)
      .Field("BannerRefreshRate", &AdsRemoteSettings::BannerRefreshRate)
      .Field("MRecRefreshRate", &AdsRemoteSettings::MRecRefreshRate)
      .Field("ShowAdBlockerPanel", &AdsRemoteSettings::ShowAdBlockerPanel)
      .Field("LvlDif", &AdsRemoteSettings::LvlDif);
  // UseAdmobCollapsible and UseAdmobAppopen are AdsManager's own members, separate from the
  // record's fields of the same names.
  r.Component<AdsManager>("AdsManager")
      .Field("ShowAppopenOnLoad", &AdsManager::ShowAppopenOnLoad)
      .Field("TestAds", &AdsManager::TestAds)
      .Field("Admob", &AdsManager::Admob)
      .Field("Applovin", &AdsManager::Applovin)
      .Field("InternetPanel", &AdsManager::InternetPanel)
      .Field("AdmobConsent", &AdsManager::AdmobConsent)
      .Field("AdjustToken", &AdsManager::AdjustToken)
      .Field("environment", &AdsManager::environment)
      .Field("AppID", &AdsManager::AppID)
      .Field("BannerID", &AdsManager::BannerID)
      .Field("InterstitialID", &AdsManager::InterstitialID)
      .Field("RewardedID", &AdsManager::RewardedID)
      .Field("AppOpenID", &AdsManager::AppOpenID)
      .Field("MaxSDKKey", &AdsManager::MaxSDKKey)
      .Field("MaxBanner", &AdsManager::MaxBanner)
      .Field("MaxMrec", &AdsManager::MaxMrec)
      .Field("MaxInterstitial", &AdsManager::MaxInterstitial)
      .Field("MaxRewarded", &AdsManager::MaxRewarded)
      .Field("MaxAppopen", &AdsManager::MaxAppopen)
      .Field("BannerSize", &AdsManager::BannerSize)
      .Field("BannerPos", &AdsManager::BannerPos)
      .Field("MrecPos", &AdsManager::MrecPos)
      .Field("PrivacyPolicy", &AdsManager::PrivacyPolicy)
      .Field("DefaultAdsSettings", &AdsManager::DefaultAdsSettings)
      .Field("UseAdmobCollapsible", &AdsManager::UseAdmobCollapsible)
      .Field("UseAdmobAppopen", &AdsManager::UseAdmobAppopen)
      .Method("ShowBanner", &AdsManager::ShowBanner)
      .Method("HideBanner", &AdsManager::HideBanner)
      .Method("VisitPrivacyPolicy", &AdsManager::VisitPrivacyPolicy);
}

}  // namespace monetization
