// AdMob's collapsible banner: asked for once, at the top or the bottom as the banner sits; its phase
// ends on a failure (the hub serves the banner the regular way), on a close of its expanded state
// (3 s later the hub chooses again, MAX first), or on a fill that is not collapsible; and MAX's
// automatic app-open ad does not go over it.
#include "tests/monetization/networks/network_test_support.h"

namespace monetization::test {
namespace {

class CollapsibleTest : public NetworkTest {
 protected:
  // Position and unit ids are set before the first Step, because the hub starts working from that
  // frame on. With max_banner false the MAX banner id is empty, which leaves AdMob as the only
  // banner source.
  void Start(AdAnchor position, bool max_banner = true) {
    AdsRemoteSettings s = PlainSettings();
    s.UseAdmobCollapsible = true;
    AdsManager& hub = MakeHub(s);
    hub.BannerPos = position;
    if (!max_banner) hub.MaxBanner.clear();
    // Longer than any test here runs, so the banner does not collapse by itself and only
    // CollapseView ends the expanded state.
    AdmobSim().Update([](sim::AdSimSettings& a) { a.collapse_after_seconds = 100; });
    Step();
    StartNetworks();
  }
  // Request extras of AdMob's banner loads, in order.
  static std::vector<std::string> BannerRequests() {
    std::vector<std::string> out;
    for (const auto& r : AdmobSim().Journal())
      if (r.kind == "load" && r.format == sim::SimAdFormat::Banner) out.push_back(r.detail);
    return out;
  }
  // Returns 0 when no AdMob view is up, so call it only once a banner is known to be on screen.
  static uint64_t AdmobViewId() {
    for (const sim::ShownAd& a : sim::AdNetworkSim::Screen())
      if (a.network == "AdMob" && !a.full_screen) return a.id;
    return 0;
  }
  static bool Expanded() {
    for (const sim::ShownAd& a : sim::AdNetworkSim::Screen())
      if (a.network == "AdMob" && a.expanded) return true;
    return false;
  }
};

// edge is the word expected after "collapsible=" in the request extras.
struct EdgeCase {
  AdAnchor position;
  const char* edge;
};

class CollapsibleEdgeTest : public CollapsibleTest, public testing::WithParamInterface<EdgeCase> {};

TEST_P(CollapsibleEdgeTest, TheFirstRequestCollapsesTowardsTheBannersEdgeAndLaterOnesDoNot) {
  Start(GetParam().position, /*max_banner=*/false);
  hub_->ShowBanner();
  RunFor(1);
  // Destroying the view makes the next ShowBanner issue a second load, which shows that the
  // collapsible extra is used up by the first.
  hub_->DestroyBanner();
  hub_->ShowBanner();
  RunFor(1);
  // For TopLeft the journal must read "npa=1;collapsible=top", then "npa=1". The npa=1 comes from
  // the fixture, which resets isPersonalized to false.
  EXPECT_EQ(BannerRequests(), (std::vector<std::string>{std::string("npa=1;collapsible=") + GetParam().edge, "npa=1"}));
}

INSTANTIATE_TEST_SUITE_P(Positions, CollapsibleEdgeTest,
                         testing::Values(EdgeCase{AdAnchor::BottomCenter, "bottom"},
                                         EdgeCase{AdAnchor::BottomLeft, "bottom"},
                                         EdgeCase{AdAnchor::BottomRight, "bottom"},
                                         EdgeCase{AdAnchor::Centered, "bottom"}, EdgeCase{AdAnchor::TopCenter, "top"},
                                         EdgeCase{AdAnchor::TopLeft, "top"}, EdgeCase{AdAnchor::TopRight, "top"}),
                         [](const testing::TestParamInfo<EdgeCase>& row) { return AdAnchorName(row.param.position); });

TEST_F(CollapsibleTest, APersonalisedUserGetsPersonalisedRequests) {
  // Set before Start so that the loads made during start-up carry the flag too.
  AdmobConsentController::isPersonalized = true;
  Start(AdAnchor::BottomCenter, /*max_banner=*/false);
  hub_->ShowBanner();
  RunFor(2);
  for (const auto& r : AdmobSim().Journal()) {
    if (r.kind == "load") {
      // Comparing only the first five characters lets the same check cover a request that goes on
      // with ";collapsible=bottom".
      EXPECT_EQ(r.detail.substr(0, 5), "npa=0") << r.unit;
    }
  }
  // Keeps the loop above from passing on a journal with few or no loads.
  EXPECT_GE(AdmobSim().Count("load"), 4);
}

TEST_F(CollapsibleTest, AFailedCollapsibleRequestIsServedTheRegularWay) {
  Start(AdAnchor::BottomCenter, /*max_banner=*/false);
  AdmobSim().Update([](sim::AdSimSettings& s) { s.fill = 0; });
  hub_->ShowBanner();
  ASSERT_TRUE(RunUntil([] { return AdmobSim().Count("load_failed", sim::SimAdFormat::Banner) == 1; }, 5));
  // Fill returns as soon as the first failure is journalled, so the hub's replacement request
  // finds an ad.
  AdmobSim().Update([](sim::AdSimSettings& s) { s.fill = 1; });
  RunFor(2);
  EXPECT_FALSE(admob_->IsLoadingCollapsible);
  EXPECT_EQ(BannerRequests(), (std::vector<std::string>{"npa=1;collapsible=bottom", "npa=1"}));
  EXPECT_EQ(ViewsOnScreen(), (std::vector<std::string>{"AdMob Banner"}));
  EXPECT_FALSE(Expanded());
}

TEST_F(CollapsibleTest, AFailedCollapsibleRequestTurnsToALoadedMaxBanner) {
  Start(AdAnchor::BottomCenter);
  // The MAX banner must be ready before AdMob fails; otherwise the hub would have nothing loaded
  // to turn to.
  ASSERT_TRUE(RunUntil([&] { return max_->bannerLoaded; }, 5));
  AdmobSim().Update([](sim::AdSimSettings& s) { s.fill = 0; });
  hub_->ShowBanner();
  RunFor(3);
  EXPECT_EQ(ViewsOnScreen(), (std::vector<std::string>{"MAX Banner"}));
  // Only the collapsible request went to AdMob: with MAX ready, no regular AdMob load follows,
  // unlike in the test above.
  EXPECT_EQ(BannerRequests().size(), 1u);
}

TEST_F(CollapsibleTest, ClosingTheExpandedBannerHandsOverToMaxThreeSecondsLater) {
  Start(AdAnchor::BottomCenter);
  ASSERT_TRUE(RunUntil([&] { return max_->bannerLoaded; }, 5));
  hub_->ShowBanner();
  ASSERT_TRUE(RunUntil([] { return Expanded(); }, 5));
  RunFor(15);  // MAX refreshes meanwhile; the collapsible banner keeps the screen
  EXPECT_EQ(ViewsOnScreen(), (std::vector<std::string>{"AdMob Banner"}));
  // The impression record carries the collapsible format during the phase and goes back to Banner
  // once the close is handled.
  EXPECT_EQ(admob_->bannerImp.format, AnalyticsManager::AdFormat::CollapsibleBanner);
  EXPECT_TRUE(hub_->IsLoadingCollapsible());

  ASSERT_TRUE(AdmobSim().CollapseView(AdmobViewId()));
  RunFor(0.5);
  EXPECT_FALSE(hub_->IsLoadingCollapsible());
  EXPECT_EQ(admob_->bannerImp.format, AnalyticsManager::AdFormat::Banner);
  // These waits bracket the 3 s delay: 0.5 + 2.2 = 2.7 s after the close AdMob is still up, and at
  // 3.7 s MAX has replaced it.
  RunFor(2.2);
  EXPECT_EQ(ViewsOnScreen(), (std::vector<std::string>{"AdMob Banner"}));
  RunFor(1);
  EXPECT_EQ(ViewsOnScreen(), (std::vector<std::string>{"MAX Banner"}));
  EXPECT_TRUE(hub_->BannerStatus());
}

TEST_F(CollapsibleTest, ARegularFillForTheCollapsibleRequestEndsThePhase) {
  Start(AdAnchor::TopCenter);
  ASSERT_TRUE(RunUntil([&] { return max_->bannerLoaded; }, 5));
  // The request still fills, but with an ordinary banner. The phase therefore ends without a
  // close, and the AdMob banner stays up until the hub chooses again.
  AdmobSim().Update([](sim::AdSimSettings& s) { s.collapsible_fill = 0; });
  hub_->ShowBanner();
  RunFor(1);
  EXPECT_FALSE(hub_->IsLoadingCollapsible());
  EXPECT_EQ(ViewsOnScreen(), (std::vector<std::string>{"AdMob Banner"}));
  RunFor(3);
  EXPECT_EQ(ViewsOnScreen(), (std::vector<std::string>{"MAX Banner"}));
}

TEST_F(CollapsibleTest, MaxsAutomaticAppOpenIsSpentWithoutShowingDuringThePhase) {
  eng_.GetPrefs().SetInt(AdmobConsentController::kConsentDoneKey, 1);  // consent completed at an earlier launch
  // Built by hand instead of through Start, which would leave app-open ads with AdMob.
  AdsRemoteSettings s = PlainSettings();
  s.UseAdmobCollapsible = true;
  s.UseAdmobAppopen = false;  // MAX serves app-open ads
  AdsManager& hub = MakeHub(s);
  hub.MaxBanner.clear();
  // Without fill, MAX cannot load an app-open ad during start-up, where an armed one would show
  // before the collapsible banner is up.
  MaxSim().Update([](sim::AdSimSettings& m) { m.fill = 0; });
  AdmobSim().Update([](sim::AdSimSettings& a) { a.collapse_after_seconds = 100; });
  Step();
  ASSERT_TRUE(max_->ShowAppOpenOnLoad);
  StartNetworks();
  RunFor(1);
  hub_->ShowBanner();
  ASSERT_TRUE(RunUntil([] { return Expanded(); }, 5));
  MaxSim().Update([](sim::AdSimSettings& m) { m.fill = 1; });
  hub_->ShowAppOpen();  // the ad is not ready: this loads it
  // Waiting for readiness proves that an ad did load, so the empty screen below is due to the
  // phase and not to a lack of fill.
  ASSERT_TRUE(RunUntil([] { return applovin::IsAdReady(applovin::AdFormat::AppOpen, kMaxAppOpen); }, 5));
  RunFor(1);
  EXPECT_TRUE(FullScreenOnScreen().empty());
  // The one-time arming is used up even though nothing was shown.
  EXPECT_FALSE(max_->ShowAppOpenOnLoad);
}

}  // namespace
}  // namespace monetization::test
