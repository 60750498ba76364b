// The first-touch guard against automatic app-open ads, and the rewarded-video button adapter.
#include "tests/monetization/pacing/pacing_test_support.h"

namespace monetization::test {
namespace {

// Feeds the pacing scene queued pointer events and frames of 1/60 s, then checks whether a touch
// has switched off ShowAppOpenOnLoad on the networks. The static AvoidAppOpen::flag carries the
// touch from one scene's guard to the next, while the guard object's active state belongs to its
// scene. The button cases request a video through CallRewardedAd and grant it by calling the hub's
// InvokeReward by hand, which makes late and duplicate grants easy to stage.
class FirstTouchTest : public PacingTest {
 protected:
  void SetUp() override {
    PacingTest::SetUp();
    ConsentCompletedEarlier(Store());
    admob_->ShowAppOpenOnLoad = true;
    max_->ShowAppOpenOnLoad = true;
  }
  void Tap() {
    // Down and up are queued ahead of a single frame, so the touch begins and ends within that
    // frame.
    eng_.GetInput().QueuePointer({engine::PointerEvent::Kind::Down, {540, 900}, 0});
    eng_.GetInput().QueuePointer({engine::PointerEvent::Kind::Up, {540, 900}, 0});
    eng_.Frame(kFrame);
  }
  // The guard deactivates itself after a touch, so the lookup has to find inactive objects too.
  engine::GameObject& Guard() { return *eng_.Find("FirstTouch", true); }
};

TEST_F(FirstTouchTest, TouchesInTheFirstSecondAreIgnored) {
  for (int i = 0; i < 50; ++i) Tap();  // about 0.85 s with the set-up frame
  EXPECT_TRUE(AvoidAppOpen::flag);
  EXPECT_TRUE(Guard().ActiveSelf());
  EXPECT_TRUE(admob_->ShowAppOpenOnLoad);

  // So far 51 frames have run, 0.85 s; these 15 and the tap's own make 67, about 1.12 s.
  Frames(15, kFrame);
  Tap();
  EXPECT_FALSE(AvoidAppOpen::flag);
  EXPECT_FALSE(Guard().ActiveSelf());
  EXPECT_FALSE(admob_->ShowAppOpenOnLoad);
  EXPECT_FALSE(max_->ShowAppOpenOnLoad);
}

TEST_F(FirstTouchTest, ItsSecondCountsUnscaledTimeAndAHeldFingerCounts) {
  eng_.GetTime().time_scale = 0;
  // 70 frames are about 1.17 s of unscaled time, while scaled time stands still at a scale of 0.
  Frames(70, kFrame);
  eng_.GetInput().QueuePointer({engine::PointerEvent::Kind::Down, {100, 100}, 0});
  Frames(1, kFrame);
  Frames(1, kFrame);  // still held
  EXPECT_FALSE(AvoidAppOpen::flag);
  EXPECT_FALSE(admob_->ShowAppOpenOnLoad);
}

TEST_F(FirstTouchTest, WithoutATouchNothingIsDisarmed) {
  Frames(300, kFrame);
  EXPECT_TRUE(AvoidAppOpen::flag);
  EXPECT_TRUE(Guard().ActiveSelf());
  EXPECT_TRUE(admob_->ShowAppOpenOnLoad);
}

TEST_F(FirstTouchTest, LaterScenesHideTheirGuardAfterTheFirstTouch) {
  Frames(70, kFrame);
  Tap();
  ASSERT_FALSE(AvoidAppOpen::flag);
  eng_.LoadScene(1);
  Frames(2, kFrame);
  EXPECT_FALSE(Guard().ActiveSelf());

  // In a process where nobody has touched yet, the guard of the next scene stays.
  AvoidAppOpen::flag = true;
  // Loading the same scene again replaces the guard that hid itself with a new one, which meets
  // the flag set back to true.
  eng_.LoadScene(1);
  Frames(2, kFrame);
  EXPECT_TRUE(Guard().ActiveSelf());
}

class RewardedButtonTest : public PacingTest {
 protected:
  RewardedAdAdapter& Button() { return *eng_.Find("MagnetButton")->GetComponent<RewardedAdAdapter>(); }
  int Paid() { return eng_.Find("Counter")->GetComponent<RewardCounter>()->count; }
};

TEST_F(RewardedButtonTest, RewardRaisesTheEditorCallsOnce) {
  max_->rewarded_ready = true;
  int hub_payouts = 0;
  hub_->RewardPaid().Add([&] { ++hub_payouts; });
  Button().CallRewardedAd();
  EXPECT_EQ(max_->Count("ShowRewardedAd"), 1);
  EXPECT_EQ(AnalyticsManager::PlacementName(), "GamePlay_Magnet");
  EXPECT_EQ(Paid(), 0);
  hub_->InvokeReward();
  hub_->InvokeReward();
  EXPECT_EQ(Paid(), 1);
  EXPECT_EQ(hub_payouts, 1) << "the hub tells of the one payout, not of the duplicate grant";
}

TEST_F(RewardedButtonTest, NoVideoMeansAToastAndNoReward) {
  Button().CallRewardedAd();
  // The refused request must not leave a reward pending that this grant could pay.
  hub_->InvokeReward();
  EXPECT_EQ(Paid(), 0);
  EXPECT_EQ(ToastTexts(), std::vector<std::string>{"Video Ad not Available!"});
}

TEST_F(RewardedButtonTest, ARewardAfterTheButtonIsGoneRaisesNothing) {
  max_->rewarded_ready = true;
  // The counter outlives the scene so that a late call would show.
  engine::GameObject& counter = *eng_.Find("Counter");
  eng_.DontDestroyOnLoad(counter);
  Button().CallRewardedAd();
  eng_.LoadScene(1);  // the button's scene is unloaded while the video plays
  Frames(2, kFrame);
  ASSERT_EQ(eng_.Find("MagnetButton"), nullptr);
  hub_->InvokeReward();
  EXPECT_EQ(counter.GetComponent<RewardCounter>()->count, 0);
  // The grant uses up the pending callback even though its button is gone, so nothing stays behind
  // for a later grant.
  EXPECT_FALSE(hub_->OnRewardComplete);
}

}  // namespace
}  // namespace monetization::test
