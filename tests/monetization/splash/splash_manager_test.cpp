// The splash: the policy panel on a first launch, the hub started once on acceptance (or at once on
// later launches), the loading bar in scaled time, and the next scene.
#include <gtest/gtest.h>

#include "monetization/connectivity/startup_fixture.h"
#include "monetization/core/ad_constants.h"
#include "monetization/debug/monetization_debugger.h"
#include "monetization/splash/splash_loading.h"
#include "monetization/splash/splash_manager.h"
#include "monetization/splash/splash_policy_panel.h"
#include "platform/engine/pointer.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui_graphic.h"

namespace monetization::test {
namespace {

// Seconds per frame. The frame counts below are durations in disguise: 69 frames are 6.9 seconds
// of unfrozen time.
constexpr float kDt = 0.1f;

class SplashManagerTest : public StartupTest {
 protected:
  // Nothing of the splash runs before the first Frame, so a test can still change the hub's
  // address or the panel's path after this returns.
  SplashManager& MakeSplash() {
    MakeHub();
    engine::GameObject& splash = eng_.CreateObject("Splash");
    bar_ = &eng_.CreateObject("Fill", &splash.Xform()).AddComponent<engine::Image>();
    loading_ = &splash.AddComponent<SplashLoadingDummy>();
    loading_->LoadingBar = bar_;
    loading_->SceneToLoadIndex = 1;
    SplashManager& manager = splash.AddComponent<SplashManager>();
    manager.Callback = loading_;
    return manager;
  }
  // Counts log lines because hub_->Initialized stays true after a second start and could not
  // reveal it. Each comparison adds 0 or 1.
  int HubStarts() const {
    int n = 0;
    for (const auto& l : Lines("monetization")) n += l.message.rfind("Initializing OrvaneMonetization", 0) == 0;
    return n;
  }
  // Null when the panel is absent or hidden, since Find does not return a hidden one, or when it
  // has no Box/Accept child.
  engine::GameObject* AcceptButton() {
    engine::GameObject* panel = eng_.Find("PolicyPanel");
    engine::Transform* accept = panel ? panel->Xform().Find("Box/Accept") : nullptr;
    return accept ? &accept->Owner() : nullptr;
  }

  engine::Image* bar_ = nullptr;
  SplashLoadingDummy* loading_ = nullptr;
};

TEST_F(SplashManagerTest, FirstLaunchWaitsForAcceptanceThenStartsTheHubAndLoads) {
  SplashManager& splash = MakeSplash();
  eng_.Frame(kDt);
  ASSERT_TRUE(splash.PolicyPanel);
  EXPECT_NE(eng_.Find("MonetizationDebugger"), nullptr);
  // Ten seconds is longer than the loading bar needs, so still being in scene 0 shows that loading
  // waits for acceptance too.
  for (int i = 0; i < 100; ++i) eng_.Frame(kDt);
  EXPECT_FALSE(hub_->Initialized);
  EXPECT_EQ(eng_.ActiveScene(), 0);
  EXPECT_FALSE(AdConstants::PolicyAccepted());

  engine::GameObject* accept = AcceptButton();
  ASSERT_NE(accept, nullptr);
  ASSERT_TRUE(engine::ClickObject(*accept));
  EXPECT_FALSE(engine::ClickObject(*accept)) << "the hidden panel takes no second tap";
  // No frame has run since the click: the hub starts inside the click handler itself.
  EXPECT_TRUE(hub_->Initialized);
  EXPECT_EQ(HubStarts(), 1);
  EXPECT_TRUE(AdConstants::PolicyAccepted());
  EXPECT_EQ(eng_.Find("PolicyPanel"), nullptr) << "hidden after acceptance";

  // The scene must change between 6.9 and 7.2 seconds after acceptance. The three-frame margin
  // absorbs the rounding of summing 0.1f many times.
  for (int i = 0; i < 69; ++i) eng_.Frame(kDt);
  EXPECT_EQ(eng_.ActiveScene(), 0);
  EXPECT_GT(bar_->FillAmount(), 0.9f);
  for (int i = 0; i < 3; ++i) eng_.Frame(kDt);
  EXPECT_EQ(eng_.ActiveScene(), 1);
  EXPECT_EQ(HubStarts(), 1);
}

TEST_F(SplashManagerTest, LaterLaunchSkipsThePanelAndStartsTheHubInTheFirstFrame) {
  // Acceptance has to be stored before the first frame, in which the splash chooses between the
  // panel and an immediate start.
  AdConstants::AcceptPolicy();
  SplashManager& splash = MakeSplash();
  eng_.Frame(kDt);
  EXPECT_TRUE(hub_->Initialized);
  EXPECT_FALSE(splash.PolicyPanel);
  EXPECT_EQ(eng_.Find("PolicyPanel"), nullptr);
  EXPECT_EQ(eng_.Find("MonetizationDebugger"), nullptr);
  for (int i = 0; i < 80; ++i) eng_.Frame(kDt);
  EXPECT_EQ(eng_.ActiveScene(), 1);
  EXPECT_EQ(HubStarts(), 1);
}

TEST_F(SplashManagerTest, LoadingBarStopsWhileTimeIsFrozen) {
  AdConstants::AcceptPolicy();
  MakeSplash();
  for (int i = 0; i < 30; ++i) eng_.Frame(kDt);
  const float before = bar_->FillAmount();
  eng_.GetTime().time_scale = 0;
  // Ten unscaled seconds would be enough to finish the bar, so an unchanged fill proves that it
  // advances in scaled time.
  for (int i = 0; i < 100; ++i) eng_.Frame(kDt);
  EXPECT_FLOAT_EQ(bar_->FillAmount(), before);
  EXPECT_EQ(eng_.ActiveScene(), 0);
  eng_.GetTime().time_scale = 1;
  // With the 30 frames before the freeze this makes 8 scaled seconds, enough to load. A bar that
  // had restarted from zero would have only 5 and still be in scene 0.
  for (int i = 0; i < 50; ++i) eng_.Frame(kDt);
  EXPECT_EQ(eng_.ActiveScene(), 1);
}

TEST_F(SplashManagerTest, PolicyButtonOpensTheHubsAddress) {
  MakeSplash();
  hub_->PrivacyPolicy = "https://example.com/privacy";
  eng_.Frame(kDt);
  engine::Transform* policy = eng_.Find("PolicyPanel")->Xform().Find("Box/Policy");
  ASSERT_NE(policy, nullptr);
  ASSERT_TRUE(engine::ClickObject(policy->Owner()));
  ASSERT_EQ(sim::OpenedUrls().size(), 1u);
  EXPECT_EQ(sim::OpenedUrls()[0], "https://example.com/privacy");
  // Opening the policy is not consent; only the accept button stores it.
  EXPECT_FALSE(AdConstants::PolicyAccepted());
}

TEST_F(SplashManagerTest, MissingPanelTemplateWaitsRatherThanStartingUnasked) {
  SplashManager& splash = MakeSplash();
  // Set before the first frame, when the panel is created. Without a panel nobody can accept, so
  // the hub and the loading must both stay put.
  splash.resourcePath = "templates/monetization/no_such_panel";
  for (int i = 0; i < 100; ++i) eng_.Frame(kDt);
  EXPECT_FALSE(hub_->Initialized);
  EXPECT_EQ(eng_.ActiveScene(), 0);
}

}  // namespace
}  // namespace monetization::test
