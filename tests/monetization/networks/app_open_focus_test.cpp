// App-open ads with the real adapters and stand-ins: what is on screen when the player comes back to
// the app. A full-screen ad covers the app (the stand-ins pause it) and its close resumes it, so the
// classic fault, an app-open ad straight after a long interstitial, is one row of the table.
#include <functional>

#include "tests/monetization/networks/network_test_support.h"

namespace monetization::test {
namespace {

// Table-driven checks of whether an app-open ad appears when the player returns to the app. Each
// row's "before" step brings the app into a state, then the test either leaves and returns or
// relies on the resume that came with an ad's close, and compares the full-screen ads one second
// later. SetUp waits until the ads are loaded, so an empty screen means an ad was held back. A
// second fixture covers the app-open ad that shows by itself on its first load, once for each
// network.
class AppOpenFocusTest;

struct FocusRow {
  const char* name;
  std::function<void(AppOpenFocusTest&)> before;
  bool leave_and_return;  // false: the return is the close of the ad itself
  std::vector<std::string> on_screen;
};

// The using lines make these members public because the rows' lambdas are not members of the class
// and reach them through a reference.
class AppOpenFocusTest : public NetworkTest, public testing::WithParamInterface<FocusRow> {
 public:
  using NetworkTest::eng_;
  using NetworkTest::hub_;
  using NetworkTest::max_;
  using NetworkTest::RunFor;
  using NetworkTest::RunUntil;

  // Goes through focus lost, paused, resumed and focus regained without a frame between, so no
  // engine time passes while the player is away.
  void LeaveAndReturn() {
    eng_.SetFocus(false);
    eng_.SetPaused(true);
    eng_.SetPaused(false);
    eng_.SetFocus(true);
  }
  // Shows a full-screen ad and lets the user finish with it; returns once its close is handled.
  void WatchToTheEnd(const std::function<void()>& show) {
    // The ad must count as showing as soon as show() returns, as no frame is run before the check.
    // The 60 s limit leaves room for the 30 s that SetUp gives each ad.
    show();
    ASSERT_TRUE(FullScreenAds::AnyShowing());
    ASSERT_TRUE(RunUntil([] { return !FullScreenAds::AnyShowing(); }, 60));
  }

 protected:
  void SetUp() override {
    NetworkTest::SetUp();
    MakeHub(PlainSettings());
    // Set before the networks start, so every ad shown by a row has the long watch time.
    for (sim::AdNetworkSim* n : {&MaxSim(), &AdmobSim()}) n->Update([](sim::AdSimSettings& s) { s.watch_seconds = 30; });
    Step();
    StartNetworks();
    // Without this wait a row that expects nothing could pass just because no app-open ad was
    // loaded. A fatal failure here makes the framework skip the test body.
    ASSERT_TRUE(RunUntil(
        [&] { return max_->HasInterstitial(false) && max_->HasRewarded(false) && admob_->appOpenAd && Now() > 20; }, 30));
  }
};

TEST_P(AppOpenFocusTest, AnAppOpenAdOnlyWhenNoOtherFullScreenAdIsUpOrJustClosed) {
  const FocusRow& row = GetParam();
  row.before(*this);
  // Rows with false have had their resume inside "before", when the ad closed; a second return
  // would test something else.
  if (row.leave_and_return) LeaveAndReturn();
  RunFor(1);
  EXPECT_EQ(FullScreenOnScreen(), row.on_screen);
}

const std::vector<std::string> kAppOpen{"AdMob AppOpen"};
const std::vector<std::string> kNothing{};

INSTANTIATE_TEST_SUITE_P(
    WhatIsOnScreen, AppOpenFocusTest,
    testing::Values(
        FocusRow{"NothingShownLately", [](AppOpenFocusTest&) {}, true, kAppOpen},
        FocusRow{"InterstitialWatchedForThirtySeconds",
                 [](AppOpenFocusTest& f) { f.WatchToTheEnd([&] { f.hub_->ShowInterstitial("LevelComplete", false); }); },
                 false, kNothing},
        FocusRow{"RewardedVideoWatchedForThirtySeconds",
                 [](AppOpenFocusTest& f) {
                   f.WatchToTheEnd([&] { ASSERT_TRUE(f.hub_->ShowRewarded([] {}, "GamePlay_Magnet")); });
                 },
                 false, kNothing},
        FocusRow{"AppOpenWatchedForThirtySeconds",
                 [](AppOpenFocusTest& f) {
                   // Here the app-open ad is itself the long ad: the first return brings it up,
                   // and its own close must not bring up another.
                   f.LeaveAndReturn();
                   f.RunFor(0.5);
                   ASSERT_EQ(FullScreenOnScreen(), kAppOpen);
                   ASSERT_TRUE(f.RunUntil([] { return !FullScreenAds::AnyShowing(); }, 60));
                 },
                 false, kNothing},
        FocusRow{"InterstitialClosedSixSecondsAgo",
                 [](AppOpenFocusTest& f) {
                   f.WatchToTheEnd([&] { f.hub_->ShowInterstitial("LevelComplete", false); });
                   // The counterpart of the row where the interstitial has only just closed: after
                   // six seconds a return to the app shows the app-open ad again.
                   f.RunFor(6);
                 },
                 true, kAppOpen},
        FocusRow{"BackFromTheAdvertiserWhileTheInterstitialIsUp",
                 [](AppOpenFocusTest& f) {
                   // The user now clicks through instead of only watching. Eight seconds into a 30
                   // s ad the interstitial is still up, so the return must find it alone on
                   // screen.
                   MaxSim().Update([](sim::AdSimSettings& s) { s.user = sim::AdUserAction::Click; });
                   f.hub_->ShowInterstitial("LevelComplete", false);
                   f.RunFor(8);
                 },
                 true, std::vector<std::string>{"MAX Interstitial"}},
        FocusRow{"BackFromABannerClick",
                 [](AppOpenFocusTest& f) {
                   f.hub_->ShowBanner();
                   // A banner has to be visible before it can be clicked.
                   ASSERT_TRUE(f.RunUntil([] { return !ViewsOnScreen().empty(); }, 15));
                   int clicks = 0;
                   for (const sim::ShownAd& a : sim::AdNetworkSim::Screen())
                     if (!a.full_screen) clicks += MaxSim().ClickView(a.id) || AdmobSim().ClickView(a.id);
                   ASSERT_EQ(clicks, 1);
                   f.RunFor(1);
                 },
                 true, kNothing},
        FocusRow{"BackFromThePrivacyPage", [](AppOpenFocusTest& f) { f.hub_->VisitPrivacyPolicy(); }, true, kNothing}),
    [](const testing::TestParamInfo<FocusRow>& row) { return std::string(row.param.name); });

class AppOpenStartTest : public NetworkTest {};

TEST_F(AppOpenStartTest, TheFirstLoadedAppOpenAdShowsAtOnceWhenArmed) {
  const struct {
    const char* name;
    bool admob_serves;
  } cases[] = {{"AdMob", true}, {"MAX", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    eng_.GetPrefs().SetInt(AdmobConsentController::kConsentDoneKey, 1);  // consent completed at an earlier launch
    AdsRemoteSettings s = PlainSettings();
    s.UseAdmobAppopen = c.admob_serves;
    MakeHub(s);
    Step();
    // Not StartNetworks: a MAX app-open ad may cover the app before AdMob's delayed start, which
    // then waits for the ad to close, as the app runs no frame under it.
    InitializeHub();
    AdsManager::OnConsentReceived("Consent Obtained Successfully");
    ASSERT_TRUE(RunUntil([] { return !FullScreenOnScreen().empty(); }, 10));
    RunFor(1);
    EXPECT_EQ(FullScreenOnScreen(), (std::vector<std::string>{std::string(c.name) + " AppOpen"}));
    EXPECT_FALSE(hub_->Admob->ShowAppOpenOnLoad);
    EXPECT_FALSE(hub_->Applovin->ShowAppOpenOnLoad);
    DestroyHub();
  }
}

}  // namespace
}  // namespace monetization::test
