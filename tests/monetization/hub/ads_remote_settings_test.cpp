// The settings record's JSON form: written in declaration order, read leniently (absent, unknown
// and wrongly typed members, and unusable text, leave the defaults).
#include "monetization/hub/ads_remote_settings.h"

#include <gtest/gtest.h>

namespace monetization {
namespace {

// Checks the record's JSON form from three sides: ToJson against one exact string, ToJson and
// ParseAdsRemoteSettings against each other, and the parser alone against a table of partial,
// mistyped and broken texts. The defaults appear twice, in the exact string and in the table's
// expected columns (delay 10, UseAdmobSDK true, empty LvlDif), so changing one means changing both
// places.
TEST(AdsRemoteSettingsTest, DefaultsAreWrittenInDeclarationOrder) {
  EXPECT_EQ(ToJson(AdsRemoteSettings{}),
            R"({"ShowInternetPopup":true,"UseAdmobSDK":true,"UseAdmobAppopen":true,"UseAdmobCollapsible":true,)"
            R"("DisableMaxOn2GBDevices":true,"NextInterstitialDelay":10,"BannerRefreshRate":10,"MRecRefreshRate":10,)"
            R"("ShowAdBlockerPanel":false,"LvlDif":""})");
}

// Moves each field off its default, so a member that the writer or the reader dropped would come
// back as the default and break the equality.
TEST(AdsRemoteSettingsTest, EveryFieldSurvivesARoundTrip) {
  AdsRemoteSettings s;
  s.ShowInternetPopup = false;
  s.UseAdmobSDK = false;
  s.UseAdmobAppopen = false;
  s.UseAdmobCollapsible = false;
  s.DisableMaxOn2GBDevices = false;
  s.NextInterstitialDelay = 45;
  s.BannerRefreshRate = 30;
  s.MRecRefreshRate = 20;
  s.ShowAdBlockerPanel = true;
  // The inner quote has to be escaped on writing and restored on reading; unescaped, it would end
  // the string after 0123.
  s.LvlDif = "0123\"4";
  EXPECT_EQ(ParseAdsRemoteSettings(ToJson(s)), s);
}

TEST(AdsRemoteSettingsTest, ReadingKeepsTheDefaultsForWhatItCannotUse) {
  const struct {
    const char* text;
    int delay;
    bool use_admob_sdk;
    const char* lvl_dif;
    // True when the text is a complete JSON object, whatever its members hold. A delay of "3" in
    // quotes is usable and leaves 10, while an object cut off before its closing brace is not
    // usable, and the 3 in it is not taken either.
    bool usable;
  } cases[] = {
      {"", 10, true, "", false},
      {"{}", 10, true, "", true},
      {"not json", 10, true, "", false},
      {"[1, 2]", 10, true, "", false},
      {R"({"NextInterstitialDelay": 3})", 3, true, "", true},
      {R"({"NextInterstitialDelay": "3", "UseAdmobSDK": 0})", 10, true, "", true},
      {R"({"NextInterstitialDelay": 3000000000})", 10, true, "", true},
      // The ends of a 32-bit integer, and one past each.
      {R"({"NextInterstitialDelay": 2147483647})", 2147483647, true, "", true},
      {R"({"NextInterstitialDelay": 2147483648})", 10, true, "", true},
      {R"({"NextInterstitialDelay": -2147483648})", -2147483647 - 1, true, "", true},
      {R"({"NextInterstitialDelay": -2147483649})", 10, true, "", true},
      {R"({"NextInterstitialDelay": 2.5})", 10, true, "", true},
      {R"({"UseAdmobSDK": false, "Unknown": 1, "LvlDif": "2231"})", 10, false, "2231", true},
      {R"({"LvlDif": null})", 10, true, "", true},
      {R"({"LvlDif": 12})", 10, true, "", true},
      {R"({"NextInterstitialDelay": 3)", 10, true, "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    const AdsRemoteSettings s = ParseAdsRemoteSettings(c.text, &error);
    EXPECT_EQ(s.NextInterstitialDelay, c.delay);
    EXPECT_EQ(s.UseAdmobSDK, c.use_admob_sdk);
    EXPECT_EQ(s.LvlDif, c.lvl_dif);
    // A mistyped or out-of-range member must not be reported; the error text is kept for input
    // that fails as a whole.
    EXPECT_EQ(error.empty(), c.usable);
  }
}

}  // namespace
}  // namespace monetization
