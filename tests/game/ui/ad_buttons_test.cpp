// The rewarded-video button pays (runs its scene calls and code listeners) only when the network
// grants the reward, once per grant, under the placement PanelName_Location, and not at all when
// no video is shown or the button is gone by the time the reward comes. The interstitial-on-show
// helper asks the hub for an interstitial each time its object is enabled.
#include <gtest/gtest.h>

#include "game/ui/show_ads.h"
#include "game/ui/show_rewarded_ad.h"
#include "tests/game/ui/ui_scene.h"

namespace game::ui_test {
namespace {

// The button's reward shows "Canvas/Reward"; a second scene to leave to.
json RewardScene() {
  json button = ButtonObject("Video", {0, 0});
  button["components"].push_back(
      {{"type", "ShowRewardedAd"}, {"PanelName", "Upgrade"}, {"Location", "Speed"},
       {"OnRewarded", json::array({{{"target", Ref("Canvas/Reward")}, {"component", "GameObject"}, {"method", "SetActive"}, {"arg", true}}})}});
  json reward = UiObject("Reward", {0, 400}, {100, 100});
  reward["active"] = false;
  json interstitial = UiObject("Popup", {0, -400}, {100, 100}, json::array({{{"type", "ShowAds"}, {"Placement", "Popup_Open"}}}));
  interstitial["active"] = false;
  return {{"objects", json::array({EventSystemObject(), CanvasWith(json::array({button, reward, interstitial}))})}};
}

class AdButtonsTest : public UiSceneTest {
 protected:
  void LoadWithHub(bool interstitial_ready, bool rewarded_ready) {
    LoadScenes({RewardScene(), {{"objects", json::array()}}});
    AddHub(interstitial_ready, rewarded_ready);
    Frames(1);
    Get<ShowRewardedAd>("Canvas/Video").Rewarded().Add([this] { ++paid_; });
  }
  bool Paid() { return Active("Canvas/Reward"); }
  int paid_ = 0;
};

TEST_F(AdButtonsTest, ATapAsksForTheVideoAndOnlyTheGrantedRewardPays) {
  LoadWithHub(false, true);
  Click("Canvas/Video");
  EXPECT_EQ(network_->Count("ShowRewardedAd"), 1);
  EXPECT_EQ(monetization::AnalyticsManager::PlacementName(), "Upgrade_Speed");
  Seconds(2);
  EXPECT_FALSE(Paid()) << "watching is not the reward";
  EXPECT_EQ(paid_, 0);

  hub_->InvokeReward();
  Frames(1);
  EXPECT_TRUE(Paid());
  EXPECT_EQ(paid_, 1);
  hub_->InvokeReward();  // the hub's reward action is spent with the first grant
  Frames(2);
  EXPECT_EQ(paid_, 1);
}

TEST_F(AdButtonsTest, EachGrantedVideoPaysOnce) {
  LoadWithHub(false, true);
  for (int round = 1; round <= 3; ++round) {
    Seconds(2);  // past the rewarded pacing
    Click("Canvas/Video");
    hub_->InvokeReward();
    Frames(1);
    EXPECT_EQ(paid_, round);
  }
  EXPECT_EQ(network_->Count("ShowRewardedAd"), 3);
}

TEST_F(AdButtonsTest, NoVideoAvailablePaysNothing) {
  LoadWithHub(false, false);
  Click("Canvas/Video");
  hub_->InvokeReward();
  Seconds(1);
  EXPECT_EQ(network_->Count("ShowRewardedAd"), 0);
  EXPECT_FALSE(Paid());
  EXPECT_EQ(paid_, 0);
}

TEST_F(AdButtonsTest, ARewardArrivingAfterTheButtonIsGoneRunsNothing) {
  LoadWithHub(false, true);
  Click("Canvas/Video");
  std::string error;
  ASSERT_TRUE(engine.LoadSceneNow(1, &error)) << error;
  hub_->InvokeReward();
  Frames(2);
  EXPECT_EQ(paid_, 0);
  EXPECT_EQ(LinesWith("ui", "lost its target"), 0) << "the scene calls are not even attempted";
}

TEST_F(AdButtonsTest, ShowingTheObjectAsksForAnInterstitialUnderItsPlacement) {
  LoadWithHub(true, false);
  EXPECT_EQ(network_->Count("ShowInterstitial"), 0) << "not while hidden";
  Object("Canvas/Popup").SetActive(true);
  EXPECT_EQ(network_->Count("ShowInterstitial"), 1);
  EXPECT_EQ(monetization::AnalyticsManager::PlacementName(), "Popup_Open");
}

}  // namespace
}  // namespace game::ui_test
