// The random gift (its stored play-time countdown, the ready state, the collections and the
// pop-up's amount rule and opening) and the timed gift box (opening by itself once its countdown has
// run out while the app was closed, the claims and the open-now video).
#include "rewards_scene.h"

namespace game::rewards_test {
namespace {

// The accessors look their component up again on each call, so they stay right after Launch has
// put a new engine in place of the old one.
class GiftsTest : public RewardsSceneTest {
 protected:
  RandomGift& Gift() { return Get<RandomGift>(kGift); }
  RandomGiftPopup& Popup() { return Get<RandomGiftPopup>(kPopup); }
  GiftOpenObj& Box() { return Get<GiftOpenObj>(kBox); }
  // Takes effect when written before Launch, as the gift then picks up the stored countdown
  // instead of the five hours of a fresh install.
  void StoreCountdown(int h, int m, int s) {
    Prefs().SetInt("Hours", h);
    Prefs().SetInt("Minutes", m);
    Prefs().SetInt("Seconds", s);
  }
  // The default of -1 makes an unwritten key show up as -1 instead of passing for a real zero.
  // Nothing is padded with zeros, which matches the game's own timer text.
  std::string Countdown() {
    return std::to_string(Prefs().GetInt("Hours", -1)) + ":" + std::to_string(Prefs().GetInt("Minutes", -1)) + ":" +
           std::to_string(Prefs().GetInt("Seconds", -1));
  }
};

TEST_F(GiftsTest, TheCountdownStartsAtFiveHoursAndTicksEachSecondOfGameTime) {
  Launch(kChristmasEve);
  EXPECT_EQ(Countdown(), "5:0:0") << "a fresh install stores its countdown";
  EXPECT_EQ(TextOf(std::string(kGift) + "/Timer"), "5:0:0");
  // 1.02 s comes to 61 frames, one more than a full second, so the tick has surely happened and
  // the next one is far off.
  Seconds(1.02f);
  // A rollover leaves 60 in the seconds, not 59, so the minute after it takes one more tick:
  // 5:0:0, 4:59:60, 4:59:59.
  EXPECT_EQ(Countdown(), "4:59:60");
  EXPECT_EQ(TextOf(std::string(kGift) + "/Timer"), "4:59:60");
  EXPECT_EQ(TextOf(std::string(kPopup) + "/Timer"), "4:59:60");
  Seconds(1);
  EXPECT_EQ(Countdown(), "4:59:59");
  E().GetTime().time_scale = 0;  // game time only
  Seconds(3);
  EXPECT_EQ(Countdown(), "4:59:59");
  E().GetTime().time_scale = 1;
  Launch(kChristmasEve);  // a restart resumes where it stopped
  EXPECT_EQ(TextOf(std::string(kGift) + "/Timer"), "4:59:59");
}

// The hours alone decide readiness. 1:1:1 ticks to 0:59:60 and is ready although 59 minutes are
// left, while 1:1:2 ticks to 1:1:1 and is not. A borrow happens when the seconds stand at 1, and
// it reaches the hours when the minutes stand at 1 too.
TEST_F(GiftsTest, TheCountdownRollsOverAndIsReadyAtZeroHours) {
  const struct {
    int h, m, s;
    const char* after_tick;
    bool ready;
  } cases[] = {{1, 1, 1, "0:59:60", true}, {1, 1, 2, "1:1:1", false}, {2, 1, 1, "1:59:60", false},
               {1, 2, 1, "1:1:60", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.after_tick);
    // The engine holds a plain pointer to the settings, so it has to go before they are replaced.
    engine_.reset();
    prefs_ = engine::Prefs::InMemory();
    StoreCountdown(c.h, c.m, c.s);
    Launch(kChristmasEve);
    Seconds(1.05f);
    EXPECT_EQ(Countdown(), c.after_tick);
    Frames(2);
    EXPECT_EQ(RandomGift::RandomGiftAvailable(), c.ready);
    EXPECT_EQ(Shown(std::string(kGift) + "/Shine"), c.ready);
    EXPECT_EQ(Shown(std::string(kGift) + "/Ready"), c.ready);
    EXPECT_EQ(Shown(std::string(kGift) + "/Timer"), !c.ready);
    EXPECT_EQ(GameManager::Instance()->isRandomRewardAvailable, c.ready);
    EXPECT_EQ(Get<engine::Animator>(kGift).GetBool("GiftAvailable"), c.ready);
  }
}

TEST_F(GiftsTest, CollectingPaysThePopupsAmountOnceOrTwiceAndRestartsTheCountdown) {
  for (bool doubled : {false, true}) {
    SCOPED_TRACE(doubled);
    engine_.reset();
    prefs_ = engine::Prefs::InMemory();
    // With zero hours stored, the gift is ready from the start, without a tick.
    StoreCountdown(0, 0, 0);
    Launch(kChristmasEve);
    Frames(2);
    ASSERT_TRUE(RandomGift::RandomGiftAvailable());
    Show(kPopup);
    Frames(1);
    const int amount = Popup().Amount();
    EXPECT_EQ(GameManager::Instance()->randomRewardAmount, amount);
    // The bounds come from the scene's pop-up: 100 to 500 in multiples of 10, the top left out.
    // The highest draw, 499, is rounded down to 490.
    EXPECT_GE(amount, 100);
    EXPECT_LT(amount, 500);
    EXPECT_EQ(amount % 10, 0);
    EXPECT_EQ(TextOf(std::string(kPopup) + "/Reward/Amount"), std::to_string(amount));
    if (doubled) Gift().CollectGift2x();
    else Gift().CollectGift();
    EXPECT_EQ(Coins(), doubled ? 2 * amount : amount);
    EXPECT_FALSE(RandomGift::RandomGiftAvailable());
    EXPECT_FALSE(Get<engine::Animator>(kGift).GetBool("GiftAvailable"));
    // Two frames are enough for the restarted countdown to be stored and shown, and too few for
    // its first tick, so it still reads 5:0:0.
    Frames(2);
    EXPECT_EQ(Countdown(), "5:0:0");
    EXPECT_FALSE(Shown(std::string(kGift) + "/Shine"));
    EXPECT_TRUE(Shown(std::string(kGift) + "/Timer"));
    EXPECT_FALSE(GameManager::Instance()->isRandomRewardAvailable);
  }
}

TEST_F(GiftsTest, AReadyGiftPaysOnceHoweverOftenThePopupIsReopened) {
  StoreCountdown(0, 0, 0);
  Launch(kChristmasEve);
  Frames(2);
  ASSERT_TRUE(RandomGift::RandomGiftAvailable());
  Show(kPopup);
  // The reward appears some two seconds after the pop-up opens, so the wait runs just past that.
  Seconds(2.1f);
  ASSERT_TRUE(Shown(std::string(kPopup) + "/Reward"));
  const int amount = Popup().Amount();
  Gift().CollectGift();
  Popup().Reset();
  EXPECT_EQ(Coins(), amount);
  // Reopened while the next countdown runs: the countdown, not the reward, and neither collection
  // pays.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    Show(kPopup);
    Seconds(2.1f);
    EXPECT_TRUE(Shown(std::string(kPopup) + "/Timer"));
    EXPECT_FALSE(Shown(std::string(kPopup) + "/Reward"));
    Gift().CollectGift();
    Gift().CollectGift2x();
    Popup().Reset();
    EXPECT_EQ(Coins(), amount);
  }
  // The rounds last over four seconds together, so the first tick has taken 5:0:0 to 4:59:60 and
  // the hours read 4.
  EXPECT_EQ(Prefs().GetInt("Hours", -1), 4) << "the next countdown runs on";
  EXPECT_FALSE(RandomGift::RandomGiftAvailable());
}

// The upper bound is left out of the draw, so a range such as 137 to 138 can yield 137 alone and
// the result is fixed. With a multiple of 10 it becomes 130, and 40 with a multiple of 50 becomes
// 0. A multiple of 0 has to give 0 and not divide.
TEST(RandomGiftAmount, ADrawRoundedDownToTheMultiple) {
  engine::Engine e;
  engine::GameObject& o = e.CreateObject("Popup");
  RandomGiftPopup& popup = o.AddComponent<RandomGiftPopup>();
  const struct {
    int min, max, multiple, want;
  } cases[] = {{137, 138, 10, 130}, {137, 138, 0, 0}, {137, 138, 1, 137}, {99, 100, 50, 50}, {40, 41, 50, 0}};
  for (const auto& c : cases) {
    popup.minAmount = c.min;
    popup.maxAmount = c.max;
    popup.MultipleOf = c.multiple;
    EXPECT_EQ(popup.RandomReward(), c.want) << c.min << " / " << c.multiple;
  }
}

TEST_F(GiftsTest, ThePopupBeforeTheGiftIsReadyShowsTheCountdownThenOpensWhenItBecomesReady) {
  StoreCountdown(3, 30, 30);
  Launch(kChristmasEve);
  Show(kPopup);
  Frames(1);
  EXPECT_TRUE(Shown(std::string(kPopup) + "/Timer"));
  EXPECT_TRUE(Shown(std::string(kPopup) + "/Close"));
  EXPECT_TRUE(Shown(std::string(kPopup) + "/Before"));
  EXPECT_FALSE(Get<engine::Animator>(kPopup).Enabled());
  EXPECT_FALSE(Shown(std::string(kPopup) + "/Reward"));
  // The open-before-time video: no reward, nothing happens; a granted one ends the countdown.
  network_->rewarded_ready = false;
  ASSERT_TRUE(Click(std::string(kPopup) + "/Before"));
  Seconds(2);
  EXPECT_FALSE(RandomGift::RandomGiftAvailable());
  network_->rewarded_ready = true;
  ASSERT_TRUE(Click(std::string(kPopup) + "/Before"));
  Seconds(1.2f);  // the ad countdown
  GrantReward();
  Seconds(1.1f);
  EXPECT_TRUE(RandomGift::RandomGiftAvailable());
  EXPECT_TRUE(Get<engine::Animator>(kPopup).Enabled()) << "opened at the next physics step";
  // 1.1 s after the grant the pop-up is opening but its reward is still hidden; two more seconds
  // bring it out.
  EXPECT_FALSE(Shown(std::string(kPopup) + "/Reward"));
  Seconds(2);
  EXPECT_TRUE(Shown(std::string(kPopup) + "/Reward"));
  Popup().Reset();
  EXPECT_FALSE(Shown(kPopup));
  // Reset has hidden the whole pop-up, so Shown would be false for each child. ActiveSelf reads
  // the child's own flag, which shows that the parts are back in place for the next opening.
  EXPECT_TRUE(Object(std::string(kPopup) + "/Gift").ActiveSelf());
  EXPECT_FALSE(Object(std::string(kPopup) + "/Reward").ActiveSelf());
}

TEST_F(GiftsTest, TheGiftBoxRunOutWhileClosedOpensByItselfAndPaysItsClaimOnce) {
  for (bool doubled : {true, false}) {
    SCOPED_TRACE(doubled);
    engine_.reset();
    prefs_ = engine::Prefs::InMemory();
    Launch(kChristmasEve);
    // The welcome-back countdown is not this test's: its panel would cover the box.
    Prefs().SetString("WelcomeGiftStart", std::to_string(DayControler::ToTicks(
                                              static_cast<double>(engine::ToLocalSeconds({2026, 12, 24, 17, 31, 0})))));
    // The first launch at 9:30 started the box's countdown, so eight hours end at 17:30 and this
    // launch comes one minute after that.
    Launch({2026, 12, 24, 17, 31, 0});  // more than 8 h later
    ASSERT_TRUE(TimerControl1::GiftTimeComplete);
    Show(kBox);
    Frames(1);
    EXPECT_FALSE(Shown(std::string(kBox) + "/After"));
    EXPECT_FALSE(Shown(std::string(kBox) + "/Before"));
    // The two waits close in on the opening, which starts about half a second after the box is
    // shown: not yet at 0.45 s, but by 0.55 s.
    Seconds(0.45f);
    EXPECT_FALSE(Get<engine::Animator>(std::string(kBox) + "/Box").IsInState("GifOpen"));
    Seconds(0.1f);
    EXPECT_TRUE(Get<engine::Animator>(std::string(kBox) + "/Box").IsInState("GifOpen"));
    EXPECT_FALSE(Shown(std::string(kBox) + "/Timer"));
    Seconds(1.7f);
    EXPECT_TRUE(Shown(std::string(kBox) + "/After"));
    EXPECT_NEAR(Object(std::string(kBox) + "/Give").Xform().LocalScale().x, 1.0f, 1e-4);
    if (doubled) {
      ASSERT_TRUE(Click(std::string(kBox) + "/After/Double"));
      Seconds(1.2f);
      GrantReward();
      GrantReward();  // a second grant of the same video pays nothing more
    } else {
      ASSERT_TRUE(Click(std::string(kBox) + "/After/Collect"));
      Box().CollectClick();
    }
    EXPECT_EQ(Coins(), doubled ? 400 : 200);
    EXPECT_FALSE(Shown(std::string(kBox) + "/After"));
    EXPECT_FALSE(TimerControl1::GiftTimeComplete) << "a new countdown from now";
    // The new countdown is stored with the device time of the claim. The plain claim comes 137
    // frames after launch, about 2.3 s, so it reads 17:31:02. The doubled one also waits 1.2 s for
    // the video and lands at 3.5 s, so it reads 17:31:03.
    EXPECT_EQ(Prefs().GetString("DailyRewardUnlock", ""), "12/24/2026 17:31:0" + std::string(doubled ? "3" : "2"));
    Seconds(5.1f);
    EXPECT_FALSE(Shown(kBox));
  }
}

TEST_F(GiftsTest, TheGiftBoxBeforeItsTimeOffersTheOpenNowVideo) {
  Launch(kChristmasEve);
  Show(kBox);
  Frames(1);
  EXPECT_TRUE(Shown(std::string(kBox) + "/Timer"));
  EXPECT_TRUE(Shown(std::string(kBox) + "/Before"));
  // Three seconds is longer than a box that has run out needs to open by itself, so the hidden
  // claim buttons show that this one is really waiting.
  Seconds(3);
  EXPECT_FALSE(Shown(std::string(kBox) + "/After"));
  ASSERT_TRUE(Click(std::string(kBox) + "/Before/OpenNow"));
  Seconds(1.2f);
  // The tap and the video's start pay nothing; the grant then opens the box, and the coins come
  // with the later Collect tap.
  EXPECT_EQ(Coins(), 0);
  GrantReward();
  EXPECT_FALSE(Shown(std::string(kBox) + "/Before"));
  Seconds(2.3f);
  EXPECT_TRUE(Shown(std::string(kBox) + "/After"));
  ASSERT_TRUE(Click(std::string(kBox) + "/After/Collect"));
  EXPECT_EQ(Coins(), 200);
}

}  // namespace
}  // namespace game::rewards_test
