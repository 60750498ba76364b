// The hub's ad requests: which network is asked, what pacing and the "RemoveAds" flag refuse, the
// rewarded video's toasts and its reward action (once, on the main thread), banners and their
// arbitration, and the small operations (privacy page, consent to attribution, advertising id).
#include <atomic>
#include <thread>

#include "monetization/analytics/analytics_manager.h"
#include "monetization/connectivity/internet_panel_manager.h"
#include "monetization/consent/admob_consent_controller.h"
#include "monetization/networks/full_screen_ads.h"
#include "platform/sim/maker_android_sim.h"
#include "tests/monetization/hub/hub_test_support.h"

namespace monetization::test {
namespace {

using Calls = std::vector<std::string>;

// Gives each test a hub with two recording networks, max_ and admob_. A test sets their ready
// flags, calls the hub and compares the recorded calls as whole lists, so an extra or reordered
// call on a network fails too.
class HubAdsTest : public HubTest {
 protected:
  void SetUp() override {
    HubTest::SetUp();
    MakeHub();
    Frames(1);
  }
  // Empties the recorded calls but leaves the ready flags and the hub's timers as they are; table
  // tests reset those themselves where a row depends on them.
  void ClearCalls() {
    max_->calls.clear();
    admob_->calls.clear();
  }
};

// ---- With no network present ----

TEST_F(HubTest, WithoutNetworksNothingShowsAndEveryRewardedRequestIsRefused) {
  // Built on HubTest, because the set-up of HubAdsTest would already have made a hub with
  // networks.
  AdsManager& hub = MakeHub(false);
  Frames(1);
  hub.Initialize();
  RunUntil(31);

  hub.ShowBanner();
  hub.ShowMREC();
  hub.ShowInterstitial("LevelComplete", false);
  hub.ShowAppOpen();
  Frames(1);
  // BannerStatus tells what the game asked for, not what is on screen, so it is true even with no
  // network to show a banner.
  EXPECT_TRUE(hub.BannerStatus());
  EXPECT_TRUE(ToastTexts().empty());

  bool rewarded = false;
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(hub.ShowRewarded([&] { rewarded = true; }, "GamePlay_Magnet"));
    Frames(20);  // past the 1.5 s spacing
  }
  // Parentheses pick the vector's count constructor: three copies of the text, one per request. A
  // request inside the spacing is refused without a toast, so a shorter wait in the loop would
  // leave fewer than three.
  EXPECT_EQ(ToastTexts(), Calls(3, "Video Ad not Available!"));
  EXPECT_FALSE(sim::ShownToasts()[0].long_duration);
  // A refused request leaves no action behind, so a grant now has nothing to run.
  hub.InvokeReward();
  EXPECT_FALSE(rewarded);
}

// ---- Interstitials ----

TEST_F(HubAdsTest, InterstitialPrefersMaxAndStaticAdsAskAdmobOnly) {
  // Each row holds the ready flags and the full call list expected on both networks. When MAX is
  // not ready it is told to load while AdMob is tried, hence a load on one and a show on the other
  // in the second row. A static ad leaves MAX untouched, even when it is ready.
  const struct {
    const char* name;
    bool max_ready, admob_ready, static_ad;
    Calls max_calls, admob_calls;
  } cases[] = {
      {"MAX ready", true, true, false, {"ShowInterstitial"}, {}},
      {"only AdMob ready", false, true, false, {"LoadInterstitial"}, {"ShowInterstitial"}},
      {"none ready: both start loading", false, false, false, {"LoadInterstitial"}, {"LoadInterstitial"}},
      {"static ad, only MAX ready", true, false, true, {}, {"LoadInterstitial"}},
      {"static ad, AdMob ready", true, true, true, {}, {"ShowInterstitial"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // An interstitial shown by the previous row restarts the pacing; without this reset the next
    // row would be refused before a network is asked.
    hub_->ResetInterstitialTime();
    ClearCalls();
    max_->interstitial_ready = c.max_ready;
    admob_->interstitial_ready = c.admob_ready;
    hub_->ShowInterstitial(c.name, c.static_ad);
    EXPECT_EQ(max_->calls, c.max_calls);
    EXPECT_EQ(admob_->calls, c.admob_calls);
    EXPECT_EQ(AnalyticsManager::PlacementName(), c.name);
  }
}

TEST_F(HubAdsTest, SecondInterstitialWaitsForTheRemoteDelayOfScaledTime) {
  AdsRemoteSettings s;
  s.NextInterstitialDelay = 10;
  AdsManager::SetRemoteSettings(s);
  max_->interstitial_ready = true;
  hub_->ShowInterstitial("first", false);
  const double shown_at = Now();
  ASSERT_EQ(max_->Count("ShowInterstitial"), 1);
  // MAX still reports an ad as ready, so this false comes from the timer alone.
  EXPECT_FALSE(hub_->HasInterstitial());

  // A frozen game clock does not bring the next one closer.
  eng_.GetTime().time_scale = 0;
  // These 200 frames are 20 unscaled seconds, twice the delay, while the scaled clock stays at
  // shown_at. A timer on unscaled time would let the next request through.
  Frames(200);
  hub_->ShowInterstitial("frozen", false);
  eng_.GetTime().time_scale = 1;
  RunUntil(shown_at + 9.9);
  hub_->ShowInterstitial("too early", false);
  EXPECT_EQ(max_->Count("ShowInterstitial"), 1);
  EXPECT_EQ(AnalyticsManager::PlacementName(), "too early");  // stored even when nothing follows

  // The target lies a little past 10 s because the wait is strict and steps of 0.1 s do not add up
  // exactly in binary.
  RunUntil(shown_at + 10.05);
  EXPECT_TRUE(hub_->HasInterstitial());
  hub_->ShowInterstitial("second", false);
  EXPECT_EQ(max_->Count("ShowInterstitial"), 2);

  // No frame runs between the second request and this one, so the third show can only be due to
  // the reset.
  hub_->ResetInterstitialTime();
  hub_->ShowInterstitial("after reset", false);
  EXPECT_EQ(max_->Count("ShowInterstitial"), 3);
}

// The delay is a strict wait: at exactly NextInterstitialDelay after the last one the next is still
// refused, one frame later it is allowed. Frames of 1/8 s from a whole second keep the clock exact.
TEST_F(HubAdsTest, AnInterstitialAtExactlyTheDelayIsRefusedAndOneFrameLaterAllowed) {
  AdsRemoteSettings s;
  s.NextInterstitialDelay = 10;
  AdsManager::SetRemoteSettings(s);
  max_->interstitial_ready = true;
  constexpr float kEighth = 0.125f;
  eng_.GetTime().time = 1;  // a whole second: every time below is exact, in the timer's float too
  hub_->ShowInterstitial("first", false);
  ASSERT_EQ(max_->Count("ShowInterstitial"), 1);
  const double shown_at = eng_.GetTime().time;
  while (eng_.GetTime().time < shown_at + 10) eng_.Frame(kEighth);
  // Eighths are exact in binary, so 80 frames take the clock from 1 to exactly 11 and an equality
  // test is sound. If the frame length or the start changes, this stops the test before it checks
  // the wrong instant.
  ASSERT_EQ(eng_.GetTime().time, shown_at + 10);
  EXPECT_FALSE(hub_->HasInterstitial());
  hub_->ShowInterstitial("at the delay", false);
  EXPECT_EQ(max_->Count("ShowInterstitial"), 1);
  // The clock now reads 11.125, the first frame at which more than 10 s have passed.
  eng_.Frame(kEighth);
  EXPECT_TRUE(hub_->HasInterstitial());
  hub_->ShowInterstitial("a frame later", false);
  EXPECT_EQ(max_->Count("ShowInterstitial"), 2);
}

// Asking whether an ad is there must leave both call lists empty, unlike ShowInterstitial and
// ShowRewarded, which tell an unready network to load.
TEST_F(HubAdsTest, AvailabilityChecksNeverStartALoad) {
  EXPECT_FALSE(hub_->HasInterstitial());
  EXPECT_FALSE(hub_->HasRewarded());
  EXPECT_TRUE(max_->calls.empty());
  EXPECT_TRUE(admob_->calls.empty());
  // One ready network is enough for a yes; MAX stays unready throughout this test.
  admob_->rewarded_ready = true;
  EXPECT_TRUE(hub_->HasRewarded());
  admob_->interstitial_ready = true;
  EXPECT_TRUE(hub_->HasInterstitial());
  hub_->ExtendInterstitialTime();
  EXPECT_FALSE(hub_->HasInterstitial());  // loaded, but the timer has not run out
}

// ---- Rewarded videos ----

TEST_F(HubAdsTest, RewardedFailuresAndTheirToasts) {
  // The offline row has both networks ready and still expects no calls, so the connection is
  // checked before either network is asked. In the last row both are told to load, which prepares
  // a later request.
  const struct {
    const char* name;
    bool online, max_ready, admob_ready;
    bool started;
    const char* toast;  // "" for none
    bool long_toast;
    Calls max_calls, admob_calls;
  } cases[] = {
      {"offline", false, true, true, false, "Sorry, No Internet Connection!", true, {}, {}},
      {"MAX ready", true, true, true, true, "", false, {"ShowRewardedAd"}, {}},
      {"AdMob ready", true, false, true, true, "", false, {"LoadRewarded"}, {"ShowRewardedAd"}},
      {"none ready", true, false, false, false, "Video Ad not Available!", false, {"LoadRewarded"}, {"LoadRewarded"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Frames(20);  // past the previous request's spacing
    // Cleared after the waiting frames, so the lists hold nothing but what this row's request
    // causes.
    ClearCalls();
    sim::ClearToasts();
    eng_.GetDevice().reachability = c.online ? engine::Reachability::ViaLocalAreaNetwork : engine::Reachability::NotReachable;
    max_->rewarded_ready = c.max_ready;
    admob_->rewarded_ready = c.admob_ready;
    EXPECT_EQ(hub_->ShowRewarded([] {}, c.name), c.started);
    EXPECT_EQ(max_->calls, c.max_calls);
    EXPECT_EQ(admob_->calls, c.admob_calls);
    const auto toasts = sim::ShownToasts();
    if (*c.toast) {
      // Fatal on purpose: the checks below read the first element, which must exist.
      ASSERT_EQ(toasts.size(), 1u);
      EXPECT_EQ(toasts[0].text, c.toast);
      EXPECT_EQ(toasts[0].long_duration, c.long_toast);
    } else {
      EXPECT_TRUE(toasts.empty());
    }
  }
}

TEST_F(HubAdsTest, TwoRewardedRequestsWithinOneAndAHalfSecondsOfUnscaledTime) {
  max_->rewarded_ready = true;
  std::vector<std::string> paid;
  ASSERT_TRUE(hub_->ShowRewarded([&] { paid.push_back("first"); }, "first"));
  // A stopped game clock does not matter: the spacing counts unscaled time.
  eng_.GetTime().time_scale = 0;
  Frames(14);  // 1.4 s
  // A request inside the spacing is dropped silently: no toast, no network call, and the placement
  // name stays that of the first request.
  EXPECT_FALSE(hub_->ShowRewarded([&] { paid.push_back("second"); }, "second"));
  EXPECT_TRUE(ToastTexts().empty());
  EXPECT_EQ(max_->Count("ShowRewardedAd"), 1);
  EXPECT_EQ(AnalyticsManager::PlacementName(), "first");

  hub_->InvokeReward();
  EXPECT_EQ(paid, Calls{"first"});  // the pending action was not replaced

  Frames(2);  // 1.6 s after the first request
  // Allowed at 1.6 s although a request was refused at 1.4 s, so a refusal by the spacing does not
  // restart it; otherwise just 0.2 s would have counted.
  EXPECT_TRUE(hub_->ShowRewarded([&] { paid.push_back("third"); }, "third"));
}

// A request that gets past the spacing starts it anew even when no ad is ready. Counted from that
// request, the one at 1.0 s is blocked without a second toast and the one at 1.6 s goes through.
TEST_F(HubAdsTest, ARefusedRewardedRequestStillBlocksTheNextForOneAndAHalfSeconds) {
  EXPECT_FALSE(hub_->ShowRewarded([] {}, "none ready"));
  EXPECT_EQ(ToastTexts().size(), 1u);
  max_->rewarded_ready = true;
  Frames(10);
  EXPECT_FALSE(hub_->ShowRewarded([] {}, "blocked"));
  EXPECT_EQ(ToastTexts().size(), 1u);
  EXPECT_EQ(max_->Count("ShowRewardedAd"), 0);
  Frames(6);
  EXPECT_TRUE(hub_->ShowRewarded([] {}, "allowed"));
}

// Grants may come from several threads and more than once for one video. On the main thread the
// action runs at once; from other threads it waits for a late update, and the surplus grants must
// find nothing left to run.
TEST_F(HubAdsTest, RewardActionRunsExactlyOnceOnTheMainThread) {
  const struct {
    const char* name;
    int main_thread_grants;
    int background_grants;
  } cases[] = {
      {"granted once", 1, 0},
      {"granted twice", 2, 0},
      {"granted from a background thread", 0, 1},
      {"granted from four threads at once", 0, 4},
      {"granted on both sides", 1, 3},
  };
  const std::thread::id main_thread = std::this_thread::get_id();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Frames(20);
    max_->rewarded_ready = true;
    // Atomic because a wrongly placed call would run the action on a background thread, and the
    // test must be able to record that without a data race.
    std::atomic<int> runs{0};
    std::atomic<bool> off_main{false};
    ASSERT_TRUE(hub_->ShowRewarded(
        [&] {
          ++runs;
          if (std::this_thread::get_id() != main_thread) off_main = true;
        },
        c.name));
    std::vector<std::thread> threads;
    for (int i = 0; i < c.background_grants; ++i) threads.emplace_back([&] { hub_->InvokeReward(); });
    // Joining first means that all background grants have been made when the count is read. A zero
    // then shows that they were queued, not that the threads were late.
    for (auto& t : threads) t.join();
    if (c.background_grants > 0 && c.main_thread_grants == 0) {
      EXPECT_EQ(runs, 0);  // waits for the late update
    }
    for (int i = 0; i < c.main_thread_grants; ++i) hub_->InvokeReward();
    // Lets the queued grants reach the main thread. In the mixed row the action has already run by
    // direct call, so the three queued grants must add nothing.
    Frames(2);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(off_main);
    // The stored action must be empty afterwards, or a late grant for this video could pay it
    // again.
    EXPECT_FALSE(hub_->OnRewardComplete);
  }
}

TEST_F(HubAdsTest, ARefusedRequestLeavesTheEarlierVideosRewardPending) {
  // A video was started; its reward has not come yet when the next request finds nothing ready.
  max_->rewarded_ready = true;
  std::vector<std::string> paid;
  ASSERT_TRUE(hub_->ShowRewarded([&] { paid.push_back("watched"); }, "watched"));
  max_->rewarded_ready = false;
  Frames(20);
  // The action passed in here must be dropped. Storing it before knowing that a video starts would
  // replace the earlier one, and the grant below would pay for a video that was never shown.
  EXPECT_FALSE(hub_->ShowRewarded([&] { paid.push_back("never started"); }, "refused"));
  hub_->InvokeReward();
  EXPECT_EQ(paid, Calls{"watched"});
}

// A phone shows one full-screen ad at a time. While one is up, a rewarded request takes the "not
// available" path (its toast, no reward, and the video on screen keeps its own pending reward), and
// an interstitial request is skipped as an unready one is; neither network is asked to show.
TEST_F(HubAdsTest, NoFullScreenAdStartsWhileAnotherIsOnScreen) {
  // The labels cover both networks and three ad formats: whichever ad is up, the hub must refuse
  // both kinds of request.
  for (const char* up : {"MAX Interstitial", "AdMob Rewarded", "AdMob AppOpen"}) {
    SCOPED_TRACE(up);
    // The mark for an ad on screen is shared state left over from the previous round; if it
    // stayed, the first rewarded request of this round would be refused.
    FullScreenAds::Clear();
    sim::ClearToasts();
    Frames(20);
    max_->rewarded_ready = max_->interstitial_ready = admob_->rewarded_ready = admob_->interstitial_ready = true;
    std::vector<std::string> paid;
    ASSERT_TRUE(hub_->ShowRewarded([&] { paid.push_back("the video on screen"); }, "first"));
    // Marked after the first request, which would otherwise be refused itself and leave no pending
    // reward to protect.
    FullScreenAds::Showing(up);
    ClearCalls();
    Frames(20);  // past the 1.5 s spacing
    EXPECT_FALSE(hub_->ShowRewarded([&] { paid.push_back("a second video"); }, "second"));
    // Takes the pacing timer out of play, so the skipped interstitial can only be due to the ad on
    // screen.
    hub_->ResetInterstitialTime();
    hub_->ShowInterstitial("LevelComplete", false);
    EXPECT_EQ(max_->calls, Calls{});
    EXPECT_EQ(admob_->calls, Calls{});
    EXPECT_EQ(ToastTexts(), Calls{"Video Ad not Available!"});
    hub_->InvokeReward();
    EXPECT_EQ(paid, Calls{"the video on screen"});
  }
}

// The nested grant must find no pending action. If the action were still stored while it runs, it
// would call itself without end.
TEST_F(HubAdsTest, ARewardActionThatGrantsAgainStillRunsOnce) {
  max_->rewarded_ready = true;
  int first = 0;
  int second = 0;
  ASSERT_TRUE(hub_->ShowRewarded(
      [&] {
        ++first;
        hub_->InvokeReward();  // a duplicate grant arriving while the action runs
      },
      "first"));
  hub_->InvokeReward();
  EXPECT_EQ(first, 1);
  // The next video pays its own action, once.
  Frames(20);
  ASSERT_TRUE(hub_->ShowRewarded([&] { ++second; }, "second"));
  hub_->InvokeReward();
  hub_->InvokeReward();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
}

// ---- "RemoveAds" ----

TEST_F(HubAdsTest, RemoveAdsStoredAsOneStopsEverythingButRewardedVideos) {
  // The flag is compared with exactly 1: a stored 2 keeps the ads, just as 0 does, so a test for
  // non-zero would be wrong.
  const struct {
    int stored;
    bool ads_removed;
  } cases[] = {{1, true}, {2, false}, {0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE("RemoveAds = " + std::to_string(c.stored));
    Store().SetInt("RemoveAds", c.stored);
    Frames(60);  // past every pacing timer
    hub_->ResetInterstitialTime();
    ClearCalls();
    max_->interstitial_ready = max_->rewarded_ready = max_->banner_loaded = max_->mrec_loaded = true;

    // With this off, the app-open request goes to MAX, which is why ShowAppOpen is expected in its
    // list.
    hub_->UseAdmobAppopen = false;
    hub_->ShowAppOpen();
    // Running the queue before the other requests also puts ShowAppOpen at the head of the list,
    // which is compared in order.
    Frames(1);  // app-open shows are queued
    hub_->ShowBanner();
    hub_->ShowMREC();
    hub_->ShowInterstitial("LevelComplete", false);
    const bool rewarded = hub_->ShowRewarded([] {}, "GamePlay_Magnet");

    EXPECT_TRUE(rewarded);
    EXPECT_EQ(hub_->BannerStatus(), !c.ads_removed);
    const Calls expected = c.ads_removed ? Calls{"ShowRewardedAd"}
                                         : Calls{"ShowAppOpen", "ShowBanner", "ShowMrec", "ShowInterstitial",
                                                 "ShowRewardedAd"};
    EXPECT_EQ(max_->calls, expected);
    // Takes back the banner request, so that a true BannerStatus in the next row comes from that
    // row's own ShowBanner.
    hub_->HideBanner();
  }
}

// ---- Banners ----

TEST_F(HubAdsTest, BannerGoesToMaxWhenLoadedElseToAdmob) {
  // Unlike an interstitial request, a banner request does not tell an unready MAX to load; it goes
  // straight to AdMob. The collapsible phase does the same even when MAX has a banner loaded.
  const struct {
    const char* name;
    bool collapsible, max_loaded;
    Calls max_calls, admob_calls;
  } cases[] = {
      {"MAX loaded", false, true, {"ShowBanner"}, {}},
      {"MAX not loaded", false, false, {}, {"ShowBanner"}},
      {"collapsible phase skips MAX", true, true, {}, {"ShowBanner"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClearCalls();
    hub_->UseAdmobCollapsible = c.collapsible;
    max_->banner_loaded = c.max_loaded;
    hub_->ShowBanner();
    EXPECT_TRUE(hub_->BannerStatus());
    EXPECT_EQ(max_->calls, c.max_calls);
    EXPECT_EQ(admob_->calls, c.admob_calls);
  }
  ClearCalls();
  // Hiding goes to both networks, whichever of them was showing the banner.
  hub_->HideBanner();
  EXPECT_FALSE(hub_->BannerStatus());
  EXPECT_EQ(max_->calls, Calls{"HideBanner"});
  EXPECT_EQ(admob_->calls, Calls{"HideBanner"});
  // The lists are not cleared after the hide, so they must now hold both calls in that order.
  hub_->DestroyBanner();
  EXPECT_EQ(max_->calls, (Calls{"HideBanner", "DestroyBanner"}));
  EXPECT_EQ(admob_->calls, (Calls{"HideBanner", "DestroyBanner"}));
}

TEST_F(HubAdsTest, RepositionBannerMovesBothNetworksOnlyForANewPosition) {
  hub_->BannerPos = AdAnchor::BottomCenter;
  hub_->RepositionBanner(AdAnchor::BottomCenter);
  EXPECT_TRUE(max_->calls.empty());
  EXPECT_TRUE(admob_->calls.empty());

  hub_->RepositionBanner(AdAnchor::TopRight);
  EXPECT_EQ(hub_->BannerPos, AdAnchor::TopRight);
  // MAX receives the anchor itself, AdMob the position mapped from it; for this corner both have
  // the same name.
  EXPECT_EQ(max_->calls, Calls{"UpdateBannerPosition TopRight"});
  EXPECT_EQ(admob_->calls, Calls{"SetPosition TopRight"});

  ClearCalls();
  hub_->RepositionBanner(AdAnchor::TopRight);
  // The position is set directly first, so the MREC request brings no change and must reach
  // neither network.
  hub_->MrecPos = AdAnchor::Centered;
  hub_->RepositionMREC(AdAnchor::Centered);
  EXPECT_TRUE(max_->calls.empty());
  EXPECT_TRUE(admob_->calls.empty());
}

TEST_F(HubAdsTest, MaxBannerResultsDecideWhichBannerIsOnScreen) {
  // The consent outcome is what starts the networks, so the hub is given one directly instead of
  // running the whole flow.
  AdsManager::OnConsentReceived("Consent Obtained Successfully");
  Frames(1);  // MAX started: the arbitration actions are installed
  // Fatal checks, because the loop below calls both actions and an empty one could not be called.
  ASSERT_TRUE(hub_->OnMaxBannerLoaded());
  ASSERT_TRUE(hub_->OnMaxBannerFailed());

  // The result for MAX picks the network, the game's wish decides whether a banner shows at all.
  // Loaded and wanted shows MAX and hides AdMob, failed and wanted does the reverse, and not
  // wanted hides both. While AdMob loads its collapsible banner, a MAX result touches neither.
  const struct {
    const char* name;
    bool loaded;  // the MAX load result
    bool wanted;  // the game's BannerStatus
    bool collapsible_loading;
    Calls max_calls, admob_calls;
  } cases[] = {
      {"loaded, wanted", true, true, false, {"ShowBanner"}, {"HideBanner"}},
      {"loaded, not wanted", true, false, false, {"HideBanner"}, {"HideBanner"}},
      {"failed, wanted", false, true, false, {"HideBanner"}, {"ShowBanner"}},
      {"failed, not wanted", false, false, false, {"HideBanner"}, {"HideBanner"}},
      {"loaded during AdMob's collapsible phase", true, true, true, {}, {}},
      {"failed during AdMob's collapsible phase", false, true, true, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    hub_->UseAdmobCollapsible = true;  // keeps ShowBanner itself from reaching MAX
    if (c.wanted)
      hub_->ShowBanner();
    else
      hub_->HideBanner();
    admob_->IsLoadingCollapsible = c.collapsible_loading;
    // Setting up the wish has itself recorded calls, so they are dropped before the load result is
    // delivered.
    ClearCalls();
    (c.loaded ? hub_->OnMaxBannerLoaded() : hub_->OnMaxBannerFailed())();
    EXPECT_EQ(max_->calls, c.max_calls);
    EXPECT_EQ(admob_->calls, c.admob_calls);
  }
}

TEST_F(HubAdsTest, HideAllBannersBringsBackOnlyWhatWasShown) {
  const struct {
    bool banner, mrec;
    Calls max_resumed;
  } cases[] = {
      {true, true, {"ShowBanner", "ShowMrec"}},
      {true, false, {"ShowBanner"}},
      {false, true, {"ShowMrec"}},
      {false, false, {}},
  };
  max_->banner_loaded = max_->mrec_loaded = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "banner " << c.banner << " mrec " << c.mrec);
    // The previous row ended with its banners resumed; hiding both gives this row a start with
    // nothing shown.
    hub_->HideBanner();
    hub_->HideMREC();
    if (c.banner) hub_->ShowBanner();
    if (c.mrec) hub_->ShowMREC();
    hub_->HideAllBanners();
    // Hiding clears the live states, so what was on screen has to be kept in these two flags for
    // ResumeAllBanners. With a banner and no MREC they read true and false, and the resume makes a
    // single ShowBanner call.
    EXPECT_EQ(hub_->BannerWasActive, c.banner);
    EXPECT_EQ(hub_->MrecWasActive, c.mrec);
    EXPECT_FALSE(hub_->BannerStatus());
    EXPECT_FALSE(max_->MrecStatus);
    ClearCalls();
    hub_->ResumeAllBanners();
    EXPECT_EQ(max_->calls, c.max_resumed);
  }
}

// The hub takes the tablet answer from the MAX network. Changing it between two calls moves the
// height from 100 to 140, so the height is worked out anew and not kept from the first call.
TEST_F(HubAdsTest, BannerHeightFollowsTheTabletTest) {
  EXPECT_EQ(hub_->GetBannerHeight(), 100);
  max_->tablet = true;
  EXPECT_TRUE(hub_->isTablet());
  EXPECT_EQ(hub_->GetBannerHeight(), 140);
}

// ---- Other operations ----

TEST_F(HubAdsTest, PrivacyPolicyOpensTheAddressAndHoldsBackTheAppOpenAd) {
  const struct {
    const char* address;
    std::vector<std::string> opened;
    Calls toasts;
  } cases[] = {
      {"", {}, {"PrivacyPolicy is missing!"}},
      {"https://example.com/privacy", {"https://example.com/privacy"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    sim::ClearToasts();
    sim::ClearOpenedUrls();
    // Moves the clock on, so the timer value left by the previous row cannot pass for this row's.
    RunUntil(Now() + 10);
    hub_->PrivacyPolicy = c.address;
    hub_->VisitPrivacyPolicy();
    // Both rows move the timer to 5 s from now, even the one that opens no page: at 20 s it reads
    // 25. The timer is a float and the clock a double, hence the float comparison.
    EXPECT_FLOAT_EQ(hub_->AppOpenTimer, static_cast<float>(Now() + 5));
    EXPECT_EQ(sim::OpenedUrls(), c.opened);
    EXPECT_EQ(ToastTexts(), c.toasts);
  }
}

TEST_F(HubAdsTest, AttributionConsentCarriesTheConsentState) {
  const struct {
    bool eea, personalized;
    const char* eea_value;
    const char* personal_value;
  } cases[] = {{true, true, "1", "1"}, {true, false, "1", "0"}, {false, true, "0", "1"}, {false, false, "0", "0"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "eea " << c.eea << " personalized " << c.personalized);
    // Without this the log would still hold the earlier rows' events and the check for a single
    // one would fail from the second row on.
    sim::EventLog::Instance().ClearMemory();
    AdmobConsentController::isEurArea = c.eea;
    AdmobConsentController::isPersonalized = c.personalized;
    hub_->SetAdjustCosent();
    const auto lines = sim::EventLog::Instance().Find("Adjust", "third_party_sharing");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].line["enabled"].is_null());
    // Lists of three strings stay arrays in this JSON library, whereas lists of string-led pairs
    // would become an object. The personalisation flag fills two options, the region flag one, and
    // the order of the three is part of the comparison.
    const nlohmann::ordered_json expected = {{"google_dma", "eea", c.eea_value},
                                             {"google_dma", "ad_personalization", c.personal_value},
                                             {"google_dma", "ad_user_data", c.personal_value}};
    EXPECT_EQ(lines[0].line["granular_options"], expected);
  }
  // These flags are static and outlive the test, so they are put back for the tests that follow.
  AdmobConsentController::isPersonalized = false;
  AdmobConsentController::isEurArea = false;
}

TEST_F(HubAdsTest, AdvertisingIdIsNoneWhenTheDeviceHasNone) {
  sim::SetAdvertisingId("");
  EXPECT_EQ(AdsManager::GetAdvertisingID(), std::nullopt);
  sim::SetAdvertisingId("38400000-8cf0-11bd-b23e-10b96e40000d");
  EXPECT_EQ(AdsManager::GetAdvertisingID(), "38400000-8cf0-11bd-b23e-10b96e40000d");
  // The simulated id does not belong to the fixture's hub, so the test resets it itself.
  sim::SetAdvertisingId("");
}

TEST_F(HubAdsTest, ConnectivityCallsReachThePanelManagerAndThePoller) {
  // The panel manager on the hub's InternetPanel object, asked on demand only.
  engine::GameObject& panel_object = eng_.CreateObject("InternetPanel", &hub_->Owner().Xform());
  InternetPanelManager& panels = panel_object.AddComponent<InternetPanelManager>();
  panels.Visibility = PopupStatus::OnDemand;
  panels.resourcePath = "templates/no_such_popup";  // this test loads no content
  // The hub finds the panel manager through this reference, so it is set before the first
  // ShowInternetPanel call.
  hub_->InternetPanel = &panel_object;

  // A pop-up is up: the hub's "no panel" removes it; asking for one makes the manager look for its
  // template.
  panels.Panel = &eng_.CreateObject("Popup");
  hub_->ShowInternetPanel(false);
  EXPECT_EQ(panels.Panel.Get(), nullptr);
  hub_->ShowInternetPanel(true);
  // With no template to load, the logged message is the evidence that the request reached the
  // manager; a count of exactly one also rules out a second attempt.
  int looked_up = 0;
  for (const auto& l : Lines("monetization")) looked_up += l.message == "no internet pop-up template at templates/no_such_popup";
  EXPECT_EQ(looked_up, 1);

  // The hub runs the poller each late update; a change of reachability reaches the action it set.
  std::vector<bool> seen;
  // Set before the device goes offline, so the change is still ahead when the poller first looks.
  hub_->SetInternetCallback([&](bool connected) { seen.push_back(connected); });
  eng_.GetDevice().reachability = engine::Reachability::NotReachable;
  Frames(40);  // 4 s: the first poll comes after 3 s, the next after 5 s
  EXPECT_EQ(seen, (std::vector<bool>{false}));
}

}  // namespace
}  // namespace monetization::test
