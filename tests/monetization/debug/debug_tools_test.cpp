// The hidden log switch (taps through the debug GUI), the test-scene buttons and the editor paths.
#include <gtest/gtest.h>

#include "monetization/connectivity/startup_fixture.h"
#include "monetization/core/ad_constants.h"
#include "monetization/debug/custom_menu_database.h"
#include "monetization/debug/monetization_debugger.h"
#include "monetization/debug/test_ads.h"
#include "platform/engine/debug_gui.h"
#include "platform/engine/ui_text.h"

namespace monetization::test {
namespace {

// Drives the debug tools as a user would: taps on the hidden log switch go through a real GUI
// pass, and the test-scene buttons are called on a TestAds component wired to a hub with fake
// networks. A step runs the engine frame first and the GUI pass second, so components have updated
// before a tap is delivered. The last test checks the editor's path validation against the
// fixture's directory.
constexpr float kDt = 0.1f;

class DebugToolsTest : public StartupTest {
 protected:
  void TearDown() override {
    // Log options are set through a free function and outlive the fixture, so stderr output is
    // switched off for whatever test comes next.
    engine::SetLogOptions({.to_stderr = false});
    StartupTest::TearDown();
  }
  // One frame and one GUI pass; a tap at the point lands in that pass.
  void FrameWithTap(bool tap, glm::vec2 point) {
    eng_.Frame(kDt);
    if (tap) gui_.QueueClickAt(point);
    gui_.RunPass(eng_);
  }
  engine::DebugGui gui_;
};

TEST_F(DebugToolsTest, FifthTapInTheCornerWithinTenSecondsTurnsLogsOn) {
  const struct {
    const char* name;
    int taps;
    // The 2.6 s row taps at about 0, 2.6, 5.2, 7.8 and 10.4 s, so its fifth tap comes after the
    // ten seconds are over.
    float tap_every;  // seconds between taps
    // The switch covers x from 864 to 1080 and y from 1440 to 1920, so (1000, 1800) hits it and
    // (100, 1800) is too far left.
    glm::vec2 point;  // GUI pixels, top-left origin, on a 1080 x 1920 screen
    bool logs_on;
  } cases[] = {
      {"five quick taps", 5, 0.5f, {1000, 1800}, true},
      {"four taps", 4, 0.5f, {1000, 1800}, false},
      {"five taps, the last after the switch expired", 5, 2.6f, {1000, 1800}, false},
      {"five taps outside the corner", 5, 0.5f, {100, 1800}, false},
      {"six taps", 6, 0.5f, {1000, 1800}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The log flag is persistent; a row that turned it on would otherwise decide the next one.
    Store().DeleteAll();
    sim::ClearToasts();
    eng_.CreateObject("MonetizationDebugger").AddComponent<MonetizationDebugger>();
    eng_.Frame(kDt);
    double next_tap = eng_.GetTime().time;
    int taps = 0;
    // 150 frames of 0.1 s are 15 s, enough to see the switch disappear.
    for (int frame = 0; frame < 150; ++frame) {
      const bool tap = taps < c.taps && eng_.GetTime().time >= next_tap;
      if (tap) {
        ++taps;
        // Advances from the planned time and not from the current frame, so rounding to frames
        // does not add up over the taps.
        next_tap += c.tap_every;
      }
      FrameWithTap(tap, c.point);
    }
    EXPECT_EQ(AdConstants::UseLogs(), c.logs_on);
    // The row with six taps also expects one toast, so a tap after the fifth must not announce the
    // change again.
    EXPECT_EQ(sim::ShownToasts().size(), c.logs_on ? 1u : 0u);
    EXPECT_EQ(eng_.Find("MonetizationDebugger"), nullptr) << "gone after 10 s";
  }
}

TEST_F(DebugToolsTest, SwitchIsInvisibleAndCoversTheBottomRightCorner) {
  MonetizationDebugger& debugger = eng_.CreateObject("MonetizationDebugger").AddComponent<MonetizationDebugger>();
  FrameWithTap(false, {});
  ASSERT_EQ(gui_.Widgets().size(), 1u);
  const engine::GuiWidget& button = gui_.Widgets()[0];
  EXPECT_EQ(button.text, "Use Logs");
  // Fully transparent, yet it is still a widget that takes taps.
  EXPECT_EQ(button.color.a, 0.0f);
  // On the 1080 x 1920 screen this is a fifth of the width and a quarter of the height.
  EXPECT_FLOAT_EQ(button.rect.width, 216);
  EXPECT_FLOAT_EQ(button.rect.height, 480);
  EXPECT_FLOAT_EQ(button.rect.x + button.rect.width, 1080);
  EXPECT_FLOAT_EQ(button.rect.y + button.rect.height, 1920);
  EXPECT_EQ(debugger.logsCount, 0);
}

TEST_F(DebugToolsTest, TestSceneButtonsReachTheHub) {
  MakeHub();
  max_->rewarded_ready = true;
  max_->interstitial_ready = true;
  engine::GameObject& scene = eng_.CreateObject("TestAds");
  TestAds& ads = scene.AddComponent<TestAds>();
  // A child of the scene object, so the counter belongs to the same tree as the buttons.
  ads.RewardCounter = &eng_.CreateObject("Counter", &scene.Xform()).AddComponent<engine::Text>();
  eng_.Frame(kDt);

  ads.ShowInterstitial();
  EXPECT_EQ(max_->Count("ShowInterstitial"), 1);
  EXPECT_EQ(AnalyticsManager::PlacementName(), "test_ads");
  ads.ShowRewarded();
  EXPECT_EQ(max_->Count("ShowRewardedAd"), 1);
  // The rewarded button stores its own placement name, replacing the one from the interstitial.
  EXPECT_EQ(AnalyticsManager::PlacementName(), "TestAds_Count");
  hub_->InvokeReward();
  hub_->InvokeReward();  // a duplicate grant pays nothing more
  EXPECT_EQ(ads.rewardCount, 1);
  EXPECT_EQ(ads.RewardCounter->text, "Reward Count : 1");

  max_->banner_loaded = true;
  ads.BannerShow();
  EXPECT_TRUE(hub_->BannerStatus());
  ads.BannerHide();
  EXPECT_FALSE(hub_->BannerStatus());
  hub_->PrivacyPolicy = "https://example.com/privacy";
  ads.ShowPrivacyPolicy();
  EXPECT_EQ(sim::OpenedUrls().size(), 1u);

  ads.ReloadScene();
  // The reload shows its effect after a frame. TestAds was created by code and is not part of the
  // scene's content, so it does not come back.
  eng_.Frame(kDt);
  EXPECT_EQ(eng_.Find("TestAds"), nullptr) << "the scene was loaded again";
  EXPECT_EQ(eng_.ActiveScene(), 0);
}

TEST_F(DebugToolsTest, MenuDatabaseNamesThePathsThatDoNotExist) {
  CustomMenuDatabase& db = eng_.CreateObject("Menus").AddComponent<CustomMenuDatabase>();
  // The slots are, in order, splash, gameplay and menu scene, then the prefabs folder. A bad entry
  // is reported as the slot's name followed by the given value.
  db._inputValues = {"scenes/a.json", "scenes/b.json", "scenes/menu.json", "templates/monetization"};
  EXPECT_EQ(db.MissingPaths(dir_.Path()), std::vector<std::string>{"MenuScene: scenes/menu.json"});
  // The kind of path matters as well: a directory is rejected in a scene slot and a file in the
  // folder slot, although both exist.
  db._inputValues = {"", "scenes", "scenes/a.json", "scenes/a.json"};
  EXPECT_EQ(db.MissingPaths(dir_.Path()),
            (std::vector<std::string>{"SplashScene: ", "GameplayScene: scenes", "PrefabsFolder: scenes/a.json"}));
}

}  // namespace
}  // namespace monetization::test
