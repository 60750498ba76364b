// The welcome-back gifts: the counted gift of WelcomeBack (50 x the counter, doubled by a granted
// video, paid once as shown, its countdown restarted) offered again by its DayControler
// once the away time has passed; and WellcomeBack's needle zones, its frozen multiplier after a
// granted video and the amount it pays.
#include "rewards_scene.h"

namespace game::rewards_test {
namespace {

// Works in whole local seconds, so a fraction of a second is cut off. 7.99 h gives about 28764 s,
// some 36 s short of 8 h.
engine::LocalDateTime HoursAfter(const engine::LocalDateTime& t, double hours) {
  return engine::FromLocalSeconds(engine::ToLocalSeconds(t) + static_cast<int64_t>(hours * 3600));
}

class WelcomeBackTest : public RewardsSceneTest {
 protected:
  WelcomeBack& Welcome() { return Get<WelcomeBack>(kWelcome); }
  WellcomeBack& Wellcome() { return Get<WellcomeBack>(kWellcome); }
  // Shows the counted gift and waits for its buttons.
  void OpenWelcome() {
    Show(kWelcome);
    Seconds(2.3f);
    // A failed ASSERT ends this helper only; the test that called it goes on.
    ASSERT_TRUE(Shown(std::string(kWelcome) + "/Buttons"));
  }
};

// The counter stands at 1 by the first frame of the first showing, giving 50 x 1. Taking the gift
// raises it to 2, so the next showing offers 50 x 2 = 100.
TEST_F(WelcomeBackTest, TheFirstGiftShowsFiftyAndEachTakenGiftFiftyMore) {
  Launch(kChristmasEve);
  Show(kWelcome);
  Frames(1);
  EXPECT_EQ(Prefs().GetInt("WelcomeCounter", 0), 1);
  EXPECT_EQ(Welcome().GemCount, 50);
  EXPECT_EQ(TextOf(std::string(kWelcome) + "/Gems"), "50");
  EXPECT_FALSE(Shown(std::string(kWelcome) + "/Buttons"));
  // These two waits bracket the opening of the box: the trigger is still unset at about 0.95 s and
  // set at about 1.05 s.
  Seconds(0.95f);
  EXPECT_FALSE(Get<engine::Animator>(std::string(kWelcome) + "/Box").IsTriggerSet("GifOpen"));
  Seconds(0.1f);
  EXPECT_TRUE(Get<engine::Animator>(std::string(kWelcome) + "/Box").IsTriggerSet("GifOpen"));
  Seconds(1.2f);
  EXPECT_TRUE(Shown(std::string(kWelcome) + "/Buttons"));
  EXPECT_NEAR(Object(std::string(kWelcome) + "/Give").Xform().LocalScale().x, 1.5f, 1e-4);

  const std::string timer_start = Prefs().GetString("WelcomeGiftStart", "");
  // Lets the clock move on between the two reads of WelcomeGiftStart; without it a restarted
  // countdown could store the same text as before.
  Seconds(2);
  ASSERT_TRUE(Click(std::string(kWelcome) + "/Buttons/Collect"));
  EXPECT_TRUE(Shown(std::string(kWelcome) + "/Coins"));
  EXPECT_FALSE(Shown(std::string(kWelcome) + "/Buttons"));
  EXPECT_EQ(Prefs().GetInt("WelcomeCounter", 0), 2);
  EXPECT_NE(Prefs().GetString("WelcomeGiftStart", ""), timer_start) << "its countdown starts again";
  EXPECT_EQ(Coins(), 50) << "it pays what it shows";
  Welcome().Claim2X();  // a late reward of the same showing takes nothing more
  Welcome().CollectClick();
  EXPECT_EQ(Prefs().GetInt("WelcomeCounter", 0), 2);
  EXPECT_EQ(Coins(), 50);
  Seconds(5.05f);
  EXPECT_FALSE(Shown(kWelcome));

  Launch(kChristmasEve);
  Show(kWelcome);
  Frames(1);
  EXPECT_EQ(Welcome().GemCount, 100);
}

TEST_F(WelcomeBackTest, TheDoublingVideoDoublesTheGiftOnlyWhenGranted) {
  // Set before the launch so that the plain gift is 50 x 3 = 150 and the doubled one 300. The
  // doubled gift moves the counter by one step, like a plain collect.
  Prefs().SetInt("WelcomeCounter", 3);
  Launch(kChristmasEve);
  OpenWelcome();
  network_->rewarded_ready = false;
  ASSERT_TRUE(Click(std::string(kWelcome) + "/Buttons/Double"));
  Seconds(1.5f);
  EXPECT_EQ(Welcome().GemCount, 150);
  EXPECT_EQ(Coins(), 0);
  EXPECT_TRUE(Shown(std::string(kWelcome) + "/Buttons")) << "no video: the panel stays as it is";
  network_->rewarded_ready = true;
  ASSERT_TRUE(Click(std::string(kWelcome) + "/Buttons/Double"));
  Seconds(1.2f);
  GrantReward();
  EXPECT_EQ(Welcome().GemCount, 300);
  EXPECT_EQ(TextOf(std::string(kWelcome) + "/Gems"), "300");
  EXPECT_EQ(Prefs().GetInt("WelcomeCounter", 0), 4);
  EXPECT_EQ(Coins(), 300) << "the doubled gift, and only it";
  GrantReward();  // a second grant of the same video
  EXPECT_EQ(Coins(), 300);
}

TEST_F(WelcomeBackTest, AGiftAtTheCounterLimitPaysTheLargestAmount) {
  // 50 times this counter does not fit in 32 bits, so the gift has to stop at 2147483647 instead
  // of wrapping. Doubling starts from that limit and must stay there too.
  Prefs().SetInt("WelcomeCounter", std::numeric_limits<int32_t>::max());
  Launch(kChristmasEve);
  OpenWelcome();
  EXPECT_EQ(Welcome().GemCount, std::numeric_limits<int32_t>::max());
  Welcome().Claim2X();
  EXPECT_EQ(Welcome().GemCount, std::numeric_limits<int32_t>::max());
  EXPECT_EQ(Coins(), std::numeric_limits<int32_t>::max());
}

TEST_F(WelcomeBackTest, TheNextGiftIsOfferedOnlyOnceTheAwayTimeHasPassed) {
  Launch(kChristmasEve);
  EXPECT_FALSE(Shown(kWelcome));
  // 7.99 h and 8 h test the two sides of the limit; exactly 8 h already counts as passed.
  Launch(HoursAfter(kChristmasEve, 7.99));
  EXPECT_FALSE(Shown(kWelcome));
  Launch(HoursAfter(kChristmasEve, 8));
  EXPECT_TRUE(Shown(kWelcome));
  Seconds(2.3f);
  ASSERT_TRUE(Click(std::string(kWelcome) + "/Buttons/Collect"));
  // Taken at 17:30: the next one comes 8 h after that, not after the first start.
  Launch(HoursAfter(kChristmasEve, 12));
  EXPECT_FALSE(Shown(kWelcome));
  // The gift was taken about 2.3 s after the launch at 8 h, so the next is due at about 16 h and
  // 2.3 s. 16.01 h is 16 h and 36 s, while 16 h sharp would be too early.
  Launch(HoursAfter(kChristmasEve, 16.01));
  EXPECT_TRUE(Shown(kWelcome));
  Frames(1);
  EXPECT_EQ(Welcome().GemCount, 100);
}

// The cases fit bounds at a quarter and two thirds of the second argument: 35 and about 93.3 for
// 140, 10 and about 26.7 for 40. The inner bound itself belongs to zone 4, the sign does not
// matter, and 500, far past the end, still gives 3.
TEST(WellcomeBackZones, TheNeedlesZoneByItsDistanceFromTheMiddle) {
  const struct {
    float x;
    int zone;
  } cases[] = {{0, 5}, {34.9f, 5}, {-34.9f, 5}, {35, 4}, {-35, 4}, {93.3f, 4}, {93.4f, 3}, {-140, 3}, {500, 3}};
  for (const auto& c : cases) EXPECT_EQ(WellcomeBack::ZoneMultiplier(c.x, 140), c.zone) << c.x;
  EXPECT_EQ(WellcomeBack::ZoneMultiplier(20, 40), 4);
  EXPECT_EQ(WellcomeBack::ZoneMultiplier(30, 40), 3);
}

TEST_F(WelcomeBackTest, TheNeedleSweepsAndShowsItsZone) {
  Launch(kChristmasEve);
  Show(kWellcome);
  Frames(1);
  // Phase from -1 at speed 1, x = phase x 140.
  const struct {
    float after;
    int zone;
  } steps[] = {{0.5f, 3}, {0.4f, 4}, {0.2f, 5}, {0.8f, 4}};  // phase about -0.5, -0.1, 0.1, 0.9
  for (const auto& s : steps) {
    Seconds(s.after);
    const float x = Object(std::string(kWellcome) + "/Needle").Xform().LocalPosition().x;
    // The expected multiplier is worked out from the needle's own position, so the check does not
    // depend on frames landing on exact phases.
    EXPECT_EQ(Wellcome().multiply, WellcomeBack::ZoneMultiplier(x, 140)) << x;
    EXPECT_EQ(TextOf(std::string(kWellcome) + "/Multiply"), "X" + std::to_string(Wellcome().multiply));
  }
  // The waits now add up to 2.4 s. Without a turn the phase would be about 1.4 and x about 196;
  // turned back at 1 it is about 0.6, with x about 84.
  Seconds(0.5f);  // past phase 1 it comes back
  EXPECT_LT(Object(std::string(kWellcome) + "/Needle").Xform().LocalPosition().x, 140.0f);
}

TEST_F(WelcomeBackTest, AGrantedVideoFreezesTheNeedleAndPaysTheAmountTimesItsZone) {
  Launch(kChristmasEve);
  Show(kWellcome);
  Seconds(0.95f);  // phase near -0.05: zone 5
  ASSERT_TRUE(Click(std::string(kWellcome) + "/Multi"));
  Seconds(1.2f);
  GrantReward();
  // Read after the grant, because 1.2 s pass between the click and the grant. The amounts below
  // are built from it: zone 5 would show and pay 1000.
  const int zone = Wellcome().multiply;
  const float x = Object(std::string(kWellcome) + "/Needle").Xform().LocalPosition().x;
  Seconds(1);
  EXPECT_EQ(Object(std::string(kWellcome) + "/Needle").Xform().LocalPosition().x, x) << "frozen";
  EXPECT_TRUE(Get<engine::Animator>(std::string(kWellcome) + "/Gift").GetBool("Open"));
  Seconds(0.6f);
  EXPECT_TRUE(Shown(std::string(kWellcome) + "/Amount"));
  EXPECT_EQ(Wellcome().DrawnAmount(), 200);
  EXPECT_EQ(TextOf(std::string(kWellcome) + "/Amount"), std::to_string(zone * 200));
  EXPECT_EQ(Coins(), 0);
  // Showing and paying are separate steps: the amount is up about 1.6 s after the grant with the
  // coins still at 0, and the payment follows within this wait.
  Seconds(0.6f);
  EXPECT_EQ(Coins(), zone * 200) << "what is shown is paid";
  Seconds(3.1f);
  EXPECT_FALSE(Shown(kWellcome));
  EXPECT_TRUE(Get<engine::Button>(std::string(kWellcome) + "/Collect").interactable);
  EXPECT_TRUE(Get<engine::Button>(std::string(kWellcome) + "/Multi").interactable);
}

TEST_F(WelcomeBackTest, ThePlainCollectPaysTheDrawnAmountOnce) {
  Launch(kChristmasEve);
  Show(kWellcome);
  Seconds(0.5f);
  ASSERT_TRUE(Click(std::string(kWellcome) + "/Collect"));
  // The disabled button stops a video from being started during the collecting; the direct call
  // below goes round the button to test the method itself.
  EXPECT_FALSE(Get<engine::Button>(std::string(kWellcome) + "/Multi").interactable);
  Wellcome().CollectReward2x();  // a late video reward while collecting takes nothing more
  Seconds(2.1f);
  EXPECT_EQ(TextOf(std::string(kWellcome) + "/Amount"), "200");
  EXPECT_EQ(Coins(), 200);
  Seconds(3.1f);
  EXPECT_FALSE(Shown(kWellcome));
  EXPECT_EQ(Coins(), 200);
}

}  // namespace
}  // namespace game::rewards_test
