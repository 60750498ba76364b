// The game's splash: the policy panel on a first launch and nothing else until Accept (through the
// panel's accept button), the acceptance stored and reported, the hub started, the loading bar
// filled over LoadingDuration and the next scene loaded; on later launches the loading starts at
// once. The policy link reports its visit and opens the hub's privacy page.
#include <gtest/gtest.h>

#include "game/ui/splash.h"
#include "monetization/core/ad_constants.h"
#include "tests/game/ui/ui_scene.h"

namespace game::ui_test {
namespace {

// Both panels start inactive, so whichever one a test sees was opened by the splash. Visit is
// wired in the scene by a call to VisitWebsite, while Accept carries no call and works through
// PrivacyPolicy's AcceptBtn. SceneToLoadIndex 1 is the second scene handed to LoadScenes, the one
// with the marker.
json SplashScene(float duration) {
  json policy = UiObject("Policy", {0, 0}, {900, 1200}, json::array({{{"type", "Image"}}}),
                         json::array({ButtonObject("Accept", {0, -300}),
                                      ButtonObject("Visit", {0, 0}, json::array({Call("Splash", "Splash", "VisitWebsite")}))}));
  policy["active"] = false;
  policy["components"].push_back({{"type", "PrivacyPolicy"}, {"Splash", Ref("Splash", "Splash")},
                                  {"AcceptBtn", Ref("Canvas/Policy/Accept", "Button")}});
  json loading = UiObject("Loading", {0, -700}, {900, 60}, json::array(),
                          json::array({UiObject("Bar", {0, 0}, {900, 60},
                                                json::array({{{"type", "Image"}, {"image_type", "Filled"}}}))}));
  loading["active"] = false;
  return {{"objects",
           json::array({EventSystemObject(), CanvasWith(json::array({policy, loading})),
                        {{"name", "Splash"},
                         {"components", json::array({{{"type", "Splash"},
                                                      {"PolicyPanel", Ref("Canvas/Policy")},
                                                      {"LoadingPanel", Ref("Canvas/Loading")},
                                                      {"LoadingBar", Ref("Canvas/Loading/Bar", "Image")},
                                                      {"LoadingDuration", duration},
                                                      {"SceneToLoadIndex", 1}}})}}})}};
}
json NextScene() { return {{"objects", json::array({{{"name", "NextSceneMarker"}}})}}; }

class SplashTest : public UiSceneTest {
 protected:
  // The hub is added after the scenes are loaded but before a test runs its first frame, which is
  // when the splash may start it.
  void LoadSplash(float duration = 7) {
    LoadScenes({SplashScene(duration), NextScene()});
    AddHub(false, false);
    hub_->PrivacyPolicy = "https://policy.example/privacy";
  }
  bool NextLoaded() { return engine.Find("NextSceneMarker") != nullptr; }
  float Fill() { return Get<engine::Image>("Canvas/Loading/Bar").FillAmount(); }
  // Seconds of frames until the next scene is there (or a limit).
  double SecondsUntilLoaded(double limit) {
    const double start = Now();
    while (!NextLoaded() && Now() - start < limit) Frames(1);
    // At the limit this returns about `limit` and not an error, so callers check NextLoaded as
    // well.
    return Now() - start;
  }
};

TEST_F(SplashTest, AnAcceptedPolicyStartsTheHubAtOnceAndLoadsAfterTheLoadingDuration) {
  // Stored before the load, which makes this a later launch: the splash goes past the policy
  // panel.
  Prefs().SetInt(monetization::AdConstants::kPrivacyPolicyKey, 1);
  LoadSplash();
  Frames(1);
  EXPECT_TRUE(hub_->Initialized) << "the hub starts on the first frame";
  EXPECT_FALSE(Active("Canvas/Policy"));
  EXPECT_TRUE(Active("Canvas/Loading"));
  Seconds(3.5f);
  // 3.5 s of 7 s fill half of the bar. The slack of 0.02 is 0.14 s of loading, enough for the one
  // frame that ran before.
  EXPECT_NEAR(Fill(), 0.5f, 0.02f);
  EXPECT_FALSE(NextLoaded());
  // The 3.5 s already waited are added back. The first frame is left out, and the tolerance of
  // three frames covers it.
  const double loaded_after = 3.5 + SecondsUntilLoaded(10);
  ASSERT_TRUE(NextLoaded());
  EXPECT_NEAR(loaded_after, 7.0, 3 * kFrame);
}

TEST_F(SplashTest, LoadingDurationSetsTheLoadTime) {
  // A zero duration has to load within three frames instead of dividing by zero or never
  // finishing. It comes last, after two rounds that do wait.
  for (const float duration : {0.5f, 2.0f, 0.0f}) {
    SCOPED_TRACE(duration);
    Prefs().SetInt(monetization::AdConstants::kPrivacyPolicyKey, 1);
    LoadScenes({SplashScene(duration), NextScene()});
    const double t = SecondsUntilLoaded(10);
    ASSERT_TRUE(NextLoaded());
    EXPECT_NEAR(t, duration, 3 * kFrame);
  }
}

TEST_F(SplashTest, AFirstLaunchWaitsOnThePolicyUntilAcceptedThenStoresAndReportsIt) {
  LoadSplash();
  Frames(1);
  EXPECT_TRUE(Active("Canvas/Policy"));
  // Longer than the 7 s of loading, so a loading that ran behind the panel would have reached the
  // next scene by now.
  Seconds(10);
  EXPECT_FALSE(NextLoaded());
  EXPECT_FALSE(hub_->Initialized);
  EXPECT_FALSE(monetization::AdConstants::PolicyAccepted());

  Click("Canvas/Policy/Accept");
  // No frame runs between the click and these checks: storing the acceptance, starting the hub and
  // swapping the panels are all done in the click.
  EXPECT_TRUE(monetization::AdConstants::PolicyAccepted());
  EXPECT_TRUE(hub_->Initialized);
  EXPECT_FALSE(Active("Canvas/Policy"));
  EXPECT_TRUE(Active("Canvas/Loading"));
  const std::vector<std::string> events = Events("Extras");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_NE(events[0].find("PrivacyPolicy"), std::string::npos) << events[0];
  EXPECT_NE(events[0].find("Accepted"), std::string::npos) << events[0];

  // The full duration counts from the acceptance; the 10 s spent on the panel earn nothing.
  EXPECT_NEAR(SecondsUntilLoaded(10), 7.0, 3 * kFrame);
  EXPECT_TRUE(NextLoaded());
}

TEST_F(SplashTest, ASecondAcceptStartsNoSecondLoading) {
  LoadSplash(2);
  Frames(1);
  Click("Canvas/Policy/Accept");
  Seconds(1);
  // Called directly, since the first acceptance has hidden the panel with its button.
  Get<Splash>("Splash").Accept();
  // A second loading from zero would hold the fill near 0 on its frames; the first reaches 1 at 2 s.
  Frames(1);
  EXPECT_GT(Fill(), 0.45f);
  // The second and the frame already run are added to the rest, which must come to the 2 s of one
  // loading. One begun again by the second call would end near 3 s.
  EXPECT_NEAR(1 + kFrame + SecondsUntilLoaded(5), 2.0, 3 * kFrame);
}

TEST_F(SplashTest, ThePolicyLinkReportsTheVisitAndOpensThePrivacyPage) {
  LoadSplash();
  Frames(1);
  Click("Canvas/Policy/Visit");
  // The page comes from the hub's PrivacyPolicy, set in LoadSplash, and not from the splash scene.
  EXPECT_EQ(sim::OpenedUrls(), std::vector<std::string>{"https://policy.example/privacy"});
  const std::vector<std::string> events = Events("Extras");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_NE(events[0].find("Policy Visited"), std::string::npos) << events[0];
  EXPECT_FALSE(NextLoaded());
}

TEST_F(SplashTest, ThePolicyLinkOpensNoAddressOtherThanAWebPage) {
  LoadSplash();
  Frames(1);
  // Only the second address is https, but what stands before its @ is user information, so the
  // host it leads to is evil.example. The other two have schemes that are not web addresses.
  const char* addresses[] = {"file:///data/data/app/shared_prefs/x.xml", "https://policy.example@evil.example/p",
                             "intent://settings#Intent;end"};
  for (const char* address : addresses) {
    // Changed between clicks with no reload, so the address has to be read at each click. Each one
    // adds its own refusal line, three in all.
    hub_->PrivacyPolicy = address;
    Click("Canvas/Policy/Visit");
  }
  EXPECT_TRUE(sim::OpenedUrls().empty());
  EXPECT_EQ(LinesWith("monetization", "refused"), 3);
  EXPECT_EQ(Events("Extras").size(), 3u) << "each visit is still reported";
}

}  // namespace
}  // namespace game::ui_test
