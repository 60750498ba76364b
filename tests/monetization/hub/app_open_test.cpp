// App-open ads: what is on screen when the player comes back to the app, after each way of leaving
// it (a full-screen ad, an ad click, the privacy page, the consent form), and the automatic show
// armed at start-up.
#include <functional>

#include "tests/monetization/hub/hub_test_support.h"

namespace monetization::test {
namespace {

// Drives a hub with two recording networks through pause and focus changes and checks which
// full-screen show calls follow. The table rows do something before the player leaves, note how
// long each network's call list is, and judge only the calls added after that. Shows are queued,
// so a frame has to run after a return before anything can be checked. The later tests cover two
// returns in one frame, the choice of network and the flags that arm the automatic show. The
// using-declarations are public because the rows' lambdas are not members of the fixture.
class AppOpenTest : public HubTest {
 public:
  // Reached by the table rows below.
  using HubTest::eng_;
  using HubTest::Frames;
  using HubTest::hub_;
  using HubTest::Now;
  using HubTest::RunUntil;
  using HubTest::Store;

  // The app goes to the background and comes back; the engine does not tick in between.
  void LeaveAndReturn() {
    // Of these four changes only the final resume asks for an ad; the pause and focus test below
    // takes them one at a time to show it.
    eng_.SetPaused(true);
    eng_.SetFocus(false);
    eng_.SetFocus(true);
    eng_.SetPaused(false);
    Frames(1);  // the show is queued for the late update
  }

 protected:
  void SetUp() override {
    HubTest::SetUp();
    MakeHub();
    // A fake network starts with nothing ready, and the rows that show an interstitial or a
    // rewarded video first need MAX to have one.
    max_->interstitial_ready = max_->rewarded_ready = true;
    hub_->UseAdmobAppopen = true;  // AdMob serves app-open ads
    Frames(1);
  }

  // What the player sees on return: the full-screen ads the networks were asked for since `mark`.
  std::vector<std::string> FullScreen(size_t max_mark, size_t admob_mark) const {
    // The marks are list lengths taken before leaving, so an ad that a row showed itself is left
    // out. ShowBanner shares the "Show" prefix and is excluded by name, since a banner does not
    // cover the screen. MAX entries come first in the result whatever the real order between the
    // networks was.
    std::vector<std::string> out;
    for (size_t i = max_mark; i < max_->calls.size(); ++i)
      if (max_->calls[i].rfind("Show", 0) == 0 && max_->calls[i] != "ShowBanner") out.push_back("MAX " + max_->calls[i]);
    for (size_t i = admob_mark; i < admob_->calls.size(); ++i)
      if (admob_->calls[i].rfind("Show", 0) == 0 && admob_->calls[i] != "ShowBanner")
        out.push_back("AdMob " + admob_->calls[i]);
    return out;
  }
};

// One row of "what is on screen when focus returns": the player leaves at away_at (scaled time),
// after before_leaving, and comes straight back.
struct FocusReturn {
  // Becomes the test's name suffix through the generator at the end of the instantiation, so it
  // must be unique and made of characters googletest accepts there, such as letters and digits.
  const char* name;
  // RunUntil stops on the first frame past this time, so the player really leaves up to one 0.1 s
  // frame later.
  double away_at;
  // Takes the fixture as an argument because the rows are built before any fixture exists.
  std::function<void(AppOpenTest&)> before_leaving;
  bool app_open_shown;
};

// Adds the parameter through WithParamInterface because AppOpenTest already derives from
// testing::Test; TestWithParam would bring in a second copy of that base.
class FocusReturnTest : public AppOpenTest, public testing::WithParamInterface<FocusReturn> {};

TEST_P(FocusReturnTest, ShowsAnAppOpenAdOnlyWhenNoOtherFullScreenAdIsClose) {
  const FocusReturn& c = GetParam();
  RunUntil(c.away_at);
  c.before_leaving(*this);
  // Both marks must follow before_leaving, or the interstitial or video it shows would be counted
  // as seen on return.
  const size_t max_mark = max_->calls.size();
  const size_t admob_mark = admob_->calls.size();
  LeaveAndReturn();
  // The whole list is compared, so a second ad, or one from the wrong network, fails the row as
  // well.
  const std::vector<std::string> expected =
      c.app_open_shown ? std::vector<std::string>{"AdMob ShowAppOpen"} : std::vector<std::string>{};
  EXPECT_EQ(FullScreen(max_mark, admob_mark), expected);
}

INSTANTIATE_TEST_SUITE_P(
    WhatIsOnScreen, FocusReturnTest,
    testing::Values(
        FocusReturn{"FirstThreeSecondsOfTheRun", 1.5, [](AppOpenTest&) {}, false},
        FocusReturn{"NothingShownLately", 20, [](AppOpenTest&) {}, true},
        FocusReturn{"InterstitialJustClosed", 20,
                    [](AppOpenTest& fixture) { fixture.hub_->ShowInterstitial("LevelComplete", false); }, false},
        FocusReturn{"InterstitialClosedUnderFiveSecondsAgo", 20,
                    [](AppOpenTest& fixture) {
                      fixture.hub_->ShowInterstitial("LevelComplete", false);
                      // With 0.1 s frames the wait ends about 4.9 s after the ad, still inside the
                      // 5 s window. A target between two frame times keeps rounding from adding a
                      // frame.
                      fixture.RunUntil(fixture.Now() + 4.85);
                    },
                    false},
        FocusReturn{"InterstitialClosedOverFiveSecondsAgo", 20,
                    [](AppOpenTest& fixture) {
                      fixture.hub_->ShowInterstitial("LevelComplete", false);
                      fixture.RunUntil(fixture.Now() + 5.2);
                    },
                    true},
        FocusReturn{"RewardedVideoJustClosed", 20,
                    [](AppOpenTest& fixture) { ASSERT_TRUE(fixture.hub_->ShowRewarded([] {}, "GamePlay_Magnet")); }, false},
        // The adapters' click handlers extend the timer this way.
        FocusReturn{"BackFromABannerClick", 20, [](AppOpenTest& fixture) { fixture.hub_->ExtendAppOpenTime(); }, false},
        FocusReturn{"BackFromThePrivacyPage", 20, [](AppOpenTest& fixture) { fixture.hub_->VisitPrivacyPolicy(); }, false},
        FocusReturn{"AppOpenShownTwoSecondsAgo", 20,
                    [](AppOpenTest& fixture) {
                      // This return shows an app-open ad of its own before the marks are taken;
                      // only the second return, two seconds into the 5 s window, is judged.
                      fixture.LeaveAndReturn();
                      fixture.RunUntil(fixture.Now() + 2);
                    },
                    false},
        // The consent form holds the time scale at 0 while it is up.
        FocusReturn{"ConsentFormHeldTimeAfterAnInterstitial", 20,
                    [](AppOpenTest& fixture) {
                      fixture.hub_->ShowInterstitial("LevelComplete", false);
                      // The 200 frames make 20 s of unscaled time, but scaled time stands still,
                      // so the interstitial still counts as just closed. A window measured in real
                      // time would have run out and let the ad through.
                      fixture.eng_.GetTime().time_scale = 0;
                      fixture.Frames(200);
                      fixture.eng_.GetTime().time_scale = 1;
                    },
                    false},
        FocusReturn{"AdsRemoved", 20, [](AppOpenTest& fixture) { fixture.Store().SetInt("RemoveAds", 1); }, false}),
    [](const testing::TestParamInfo<FocusReturn>& row) { return std::string(row.param.name); });

// Both resumes come before a frame runs, so the queue drains with two returns behind it. One show
// is expected, and a timer 5 s past that frame: a frame at 20.2 s leaves 25.2, not 30.2.
TEST_F(AppOpenTest, TwoReturnsBeforeTheQueueDrainsShowOneAd) {
  RunUntil(20);
  eng_.SetPaused(true);
  eng_.SetPaused(false);
  eng_.SetPaused(true);
  eng_.SetPaused(false);
  Frames(1);
  EXPECT_EQ(admob_->Count("ShowAppOpen"), 1);
  // Now() is a double, so the sum is narrowed and compared with the few units of rounding that
  // EXPECT_FLOAT_EQ allows.
  EXPECT_FLOAT_EQ(hub_->AppOpenTimer, static_cast<float>(Now() + 5));
}

TEST_F(AppOpenTest, TheNetworkIsChosenWhenTheAdIsShown) {
  RunUntil(20);
  // SetUp chose AdMob and the hub has been running for 20 s, so a choice remembered from start-up
  // would send this ad to the wrong network.
  hub_->UseAdmobAppopen = false;
  LeaveAndReturn();
  EXPECT_EQ(max_->Count("ShowAppOpen"), 1);
  EXPECT_EQ(admob_->Count("ShowAppOpen"), 0);
}

// A frame runs after each step, so a show queued by the focus change or by the pause would already
// be counted before the resume.
TEST_F(AppOpenTest, PauseAndFocusAreLoggedAndOnlyAResumeAsksForAnAd) {
  RunUntil(20);
  eng_.SetFocus(false);
  eng_.SetFocus(true);
  Frames(1);
  EXPECT_EQ(admob_->Count("ShowAppOpen"), 0);
  eng_.SetPaused(true);
  Frames(1);
  EXPECT_EQ(admob_->Count("ShowAppOpen"), 0);
  eng_.SetPaused(false);
  Frames(1);
  EXPECT_EQ(admob_->Count("ShowAppOpen"), 1);
  EXPECT_EQ(MakerLines("[AppCycle] OnApplicationFocus : False"), 1);
  EXPECT_EQ(MakerLines("[AppCycle] OnApplicationFocus : True"), 1);
  EXPECT_EQ(MakerLines("[AppCycle] OnApplicationPause : True"), 1);
  EXPECT_EQ(MakerLines("[AppCycle] OnApplicationPause : False"), 1);
}

TEST_F(AppOpenTest, AutomaticShowIsArmedOnlyAfterConsentHasCompletedOnce) {
  const struct {
    const char* name;
    bool consent_done;
    bool editor;
    bool remote_admob_appopen;
    bool value;
    // Expected flags when the call takes effect; the editor and no-consent rows never read them,
    // as they expect both flags unchanged.
    bool admob_armed, max_armed;
  } cases[] = {
      {"first launch: consent never completed", false, false, true, true, false, false},
      {"in the editor", true, true, true, true, false, false},
      {"AdMob serves app-open ads", true, false, true, true, true, false},
      {"MAX serves app-open ads", true, false, false, true, false, true},
      {"disarm", true, false, true, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Arming starts from disarmed adapters, disarming from armed ones.
    admob_->ShowAppOpenOnLoad = !c.value;
    max_->ShowAppOpenOnLoad = !c.value;
    Store().SetInt(AdmobConsentController::kConsentDoneKey, c.consent_done ? 1 : 0);
    if (c.editor)
      setenv("DONUT_EDITOR", "1", 1);
    else
      unsetenv("DONUT_EDITOR");
    AdsRemoteSettings s;
    s.UseAdmobAppopen = c.remote_admob_appopen;
    // The rows vary the remote settings, not the hub's own field, because it is the remote value
    // that picks which adapter gets armed.
    AdsManager::SetRemoteSettings(s);

    hub_->SetAppOpenAutoShow(c.value);
    if (c.editor || !c.consent_done) {
      // The flags began as the opposite of value, so a call that wrongly went through would show
      // up here.
      EXPECT_EQ(admob_->ShowAppOpenOnLoad, !c.value);  // untouched
      EXPECT_EQ(max_->ShowAppOpenOnLoad, !c.value);
      continue;
    }
    EXPECT_EQ(admob_->ShowAppOpenOnLoad, c.admob_armed);
    EXPECT_EQ(max_->ShowAppOpenOnLoad, c.max_armed);
  }
  unsetenv("DONUT_EDITOR");
}

// Builds on HubTest because AppOpenTest's SetUp has already run a frame, and the hub's first step
// is what is under test. Each case gets its own engine for the same reason.
TEST_F(HubTest, FirstStepArmsTheAutomaticShowFromTheEditorField) {
  const struct {
    bool show_on_load;
    bool armed;
  } cases[] = {{true, true}, {false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.show_on_load);
    engine::Engine eng;
    // Has to be stored before the first frame, since arming does nothing while the consent flag is
    // unset.
    ConsentCompletedEarlier(eng.GetPrefs());
    AdsManager& hub = eng.CreateObject("AdsManager").AddComponent<AdsManager>();
    FakeNetwork& admob = eng.CreateObject("Admob").AddComponent<FakeNetwork>();
    hub.Admob = &admob;
    hub.ShowAppopenOnLoad = c.show_on_load;
    // The network and ShowAppopenOnLoad are both in place by now; this frame is the hub's first
    // step, which passes the field on to the adapter.
    eng.Frame(0.1f);
    EXPECT_EQ(admob.ShowAppOpenOnLoad, c.armed);
  }
}

}  // namespace
}  // namespace monetization::test
