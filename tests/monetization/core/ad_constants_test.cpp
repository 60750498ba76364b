// Stored flags, the editor switch, connectivity and the AdMob test ids, against a real engine store.
#include "monetization/core/ad_constants.h"

#include "monetization/core/package_settings.h"
#include "monetization/hub/ads_manager.h"
#include "tests/monetization/monetization_test_support.h"

namespace monetization::test {
namespace {

using Format = AnalyticsManager::AdFormat;

class AdConstantsTest : public PackageTest {};

// Pairs a store key with the function that reads it, so one loop body can put every flag through
// the same checks.
struct FlagCase {
  const char* key;
  bool (*read)();
};
const FlagCase kFlags[] = {
    {"RemoveAds", &AdConstants::AdsRemoved},
    {"PrivacyPolicy", &AdConstants::PolicyAccepted},
    {"UseLogs", &AdConstants::UseLogs},
};

// Readers compare with 1 instead of testing for non-zero, so 2 and -1 both read as off.
TEST_F(AdConstantsTest, FlagIsOnOnlyWhenStoredAsExactlyOne) {
  const struct {
    int stored;
    bool on;
  } values[] = {{0, false}, {1, true}, {2, false}, {-1, false}};
  for (const auto& flag : kFlags) {
    EXPECT_FALSE(flag.read()) << flag.key << " absent";
    for (const auto& v : values) {
      Store().SetInt(flag.key, v.stored);
      EXPECT_EQ(flag.read(), v.on) << flag.key << " stored as " << v.stored;
    }
    // Replaces the integer with text under the same key; the reader must not convert "1" to a
    // number.
    Store().SetString(flag.key, "1");
    EXPECT_FALSE(flag.read()) << flag.key << " stored as a string";
    Store().DeleteKey(flag.key);
  }
}

TEST_F(AdConstantsTest, FlagsFollowTheStoreWithoutCaching) {
  // The value goes on, off and on again, so a reader that kept its first answer would fail at the
  // second read, and one that kept the second would fail at the third.
  for (const auto& flag : kFlags) {
    Store().SetInt(flag.key, 1);
    ASSERT_TRUE(flag.read()) << flag.key;
    Store().SetInt(flag.key, 0);  // written behind the facade's back
    EXPECT_FALSE(flag.read()) << flag.key;
    Store().SetInt(flag.key, 1);
    EXPECT_TRUE(flag.read()) << flag.key;
    Store().DeleteKey(flag.key);
  }
}

TEST_F(AdConstantsTest, WritersStoreOneAndToastWhereTheyShould) {
  const struct {
    void (*write)();
    const char* key;
    const char* toast;  // null: no toast
  } cases[] = {
      {&AdConstants::AcceptPolicy, "PrivacyPolicy", nullptr},
      {&AdConstants::RemoveAds, "RemoveAds", "Ads Removed"},
      {&AdConstants::EnableLogs, "UseLogs", "Logs Enabled"},
  };
  for (const auto& c : cases) {
    sim::ClearToasts();
    // Starts from 2, which reads as off, so the writer has to overwrite an existing value and not
    // merely fill in a missing one.
    Store().SetInt(c.key, 2);
    c.write();
    // The default of -5 keeps a missing key from passing as a stored 1.
    EXPECT_EQ(Store().GetInt(c.key, -5), 1) << c.key;
    const auto toasts = sim::ShownToasts();
    if (c.toast) {
      ASSERT_EQ(toasts.size(), 1u) << c.key;
      EXPECT_EQ(toasts[0].text, c.toast);
      EXPECT_FALSE(toasts[0].long_duration);
    } else {
      EXPECT_TRUE(toasts.empty()) << c.key;
    }
  }
}

// The editor can be switched on by the environment variable or by the package setting, and either
// one overrides the stored 0.
TEST_F(AdConstantsTest, UseLogsIsOnInTheEditorWhateverIsStored) {
  Store().SetInt("UseLogs", 0);
  ASSERT_FALSE(AdConstants::UseLogs());
  setenv("DONUT_EDITOR", "1", 1);
  EXPECT_TRUE(AdConstants::IsEditor());
  EXPECT_TRUE(AdConstants::UseLogs());
  // A value of "0" counts as not being in the editor, so the stored flag decides again.
  setenv("DONUT_EDITOR", "0", 1);
  EXPECT_FALSE(AdConstants::UseLogs());
  // Removed before the setting is tried, so the last check rests on the setting alone. The
  // variable belongs to the whole process and would otherwise reach later tests.
  unsetenv("DONUT_EDITOR");
  MutablePackageSettings().editor = true;
  EXPECT_TRUE(AdConstants::UseLogs());
}

TEST_F(AdConstantsTest, InternetAvailableForAnyReachability) {
  const struct {
    engine::Reachability reach;
    bool available;
  } cases[] = {{engine::Reachability::NotReachable, false},
               {engine::Reachability::ViaCarrierDataNetwork, true},
               {engine::Reachability::ViaLocalAreaNetwork, true}};
  for (const auto& c : cases) {
    eng_.GetDevice().reachability = c.reach;
    EXPECT_EQ(AdConstants::InternetAvailable(), c.available) << static_cast<int>(c.reach);
  }
}

// Banner and MRec share one id. The app-open id is given only while the hub's switch is on, and
// the integers 7 and -1 cast to a format yield no id.
TEST_F(AdConstantsTest, AdmobTestIdPerFormat) {
  const std::string banner = "ca-app-pub-3940256099942544/6300978111";
  const struct {
    Format format;
    bool app_open_on;
    std::optional<std::string> id;
  } cases[] = {
      {Format::Banner, true, banner},
      {Format::MRec, true, banner},
      {Format::Interstitial, true, "ca-app-pub-3940256099942544/1033173712"},
      {Format::Rewarded, true, "ca-app-pub-3940256099942544/5224354917"},
      {Format::AppOpen, true, "ca-app-pub-3940256099942544/9257395921"},
      {Format::AppOpen, false, std::nullopt},
      {Format::NativeAd, true, "ca-app-pub-3940256099942544/2247696110"},
      {Format::CollapsibleBanner, true, "ca-app-pub-3940256099942544/2014213617"},
      {static_cast<Format>(7), true, std::nullopt},
      {static_cast<Format>(-1), true, std::nullopt},
  };
  // Asked before the hub is created: the app-open switch lives on the hub, so without one there is
  // no id.
  EXPECT_EQ(AdConstants::GetAdmobTestID(Format::AppOpen), std::nullopt) << "no hub";
  AdsManager& hub = eng_.CreateObject("AdsManager").AddComponent<AdsManager>();
  for (const auto& c : cases) {
    // Set for every row, because the hub is shared and the app-open row with the switch off would
    // otherwise affect the rows after it.
    hub.UseAdmobAppopen = c.app_open_on;
    EXPECT_EQ(AdConstants::GetAdmobTestID(c.format), c.id)
        << static_cast<int>(c.format) << " app-open " << c.app_open_on;
  }
}

// Uses plain TEST without the package fixture, since that would supply an engine and a store.
TEST(AdConstantsNoEngine, FlagsReadOffAndWritersDoNothing) {
  // Checks the precondition first: an engine left over from another test would make the reads
  // below go to its store and device.
  ASSERT_EQ(engine::Engine::Current(), nullptr);
  EXPECT_FALSE(AdConstants::AdsRemoved());
  EXPECT_FALSE(AdConstants::InternetAvailable());
  AdConstants::AcceptPolicy();  // must not crash without a store
  EXPECT_FALSE(AdConstants::PolicyAccepted());
}

}  // namespace
}  // namespace monetization::test
