// The two wall-clock countdowns: TimerControl1 (text form start, once-per-second texts, finished
// at start when its hours have passed, unreadable start, restart across launches) and DayControler
// (tick-count start, the one-second margin, a missing start, a countdown surviving a restart).
#include "rewards_scene.h"

namespace game::rewards_test {
namespace {

// Goes through plain seconds, so day and month borders carry over and a negative count gives a
// moment in the past: 09:30:00 less 28,801 s is 01:29:59.
engine::LocalDateTime Plus(const engine::LocalDateTime& t, int64_t seconds) {
  return engine::FromLocalSeconds(engine::ToLocalSeconds(t) + seconds);
}

class RewardTimersTest : public RewardsSceneTest {
 protected:
  TimerControl1& BoxTimer() { return Get<TimerControl1>(kTimer); }
  DayControler& WelcomeTimer() { return Get<DayControler>("WelcomeTimer"); }
  // Writes with the timer's own formatter, so the stored text is in the form the timer reads back.
  void StoreBoxStart(const engine::LocalDateTime& t) {
    Prefs().SetString("DailyRewardUnlock", TimerControl1::DateTimeText(t));
  }
  void StoreWelcomeStart(const engine::LocalDateTime& t) {
    Prefs().SetString("WelcomeGiftStart", std::to_string(DayControler::ToTicks(static_cast<double>(engine::ToLocalSeconds(t)))));
  }
};

// Fractions are dropped, so 7199.5 s shows 01:59:59, but 59.9996 s is close enough to count as a
// full minute. Whole days vanish: 86,461 s is a day and 61 s and shows 00:01:01. Negative time
// shows as zero.
TEST(TimerControl1Format, HoursMinutesSecondsWithDaysDropped) {
  const struct {
    float seconds;
    const char* text;
  } cases[] = {{7199.5f, "01:59:59"}, {3600.4f, "01:00:00"}, {0, "00:00:00"},     {59.9996f, "00:01:00"},
               {86400 + 61, "00:01:01"}, {28800, "08:00:00"}, {-5, "00:00:00"}};
  TimerControl1 timer;
  for (const auto& c : cases) {
    std::string out;
    timer.TimeFormation(c.seconds, out);
    EXPECT_EQ(out, c.text) << c.seconds;
  }
}

TEST(TimerControl1Format, TheStoredTextReadsBackAndGarbageIsRefused) {
  const engine::LocalDateTime t{2026, 12, 24, 9, 30, 5};
  EXPECT_EQ(TimerControl1::ParseDateTimeText(TimerControl1::DateTimeText(t)), t);
  // The month comes first, so 13/01 is refused, as are a day that does not exist, a date without a
  // time and anything after the seconds.
  for (const char* bad : {"", "yesterday", "12/24/2026", "13/01/2026 10:00:00", "02/30/2026 10:00:00",
                          "12/24/2026 10:00:00 extra"})
    EXPECT_FALSE(TimerControl1::ParseDateTimeText(bad).has_value()) << bad;
}

TEST_F(RewardTimersTest, AFreshBoxTimerStoresNowAndCountsDownItsEightHours) {
  Launch(kChristmasEve);
  EXPECT_EQ(Prefs().GetString("DailyRewardUnlock", ""), "12/24/2026 09:30:00");
  EXPECT_TRUE(BoxTimer().StartTimer);
  EXPECT_FALSE(TimerControl1::GiftTimeComplete);
  EXPECT_EQ(TextOf(kTimer), "08:00:00");
}

TEST_F(RewardTimersTest, AStartStoredMoreThanEightHoursAgoIsFinishedAtOnce) {
  prefs_->SetString("DailyRewardUnlock", TimerControl1::DateTimeText(Plus(kChristmasEve, -(8 * 3600 + 1))));
  StoreWelcomeStart(kChristmasEve);
  Launch(kChristmasEve);
  EXPECT_FALSE(BoxTimer().StartTimer);
  EXPECT_TRUE(TimerControl1::GiftTimeComplete);
  EXPECT_EQ(TextOf(kTimer), "") << "the texts are left as they were";
  // The start is one second overdue, yet the remaining time stops at 0 and does not become -1.
  EXPECT_EQ(BoxTimer().RemainingTimeToUnlock(), 0);
}

// Unlike a missing start, which is replaced by the current time, a text that cannot be read ends
// the countdown at once.
TEST_F(RewardTimersTest, AnUnreadableStartMakesTheGiftAvailable) {
  prefs_->SetString("DailyRewardUnlock", "not a date");
  Launch(kChristmasEve);
  EXPECT_TRUE(TimerControl1::GiftTimeComplete);
  EXPECT_FALSE(BoxTimer().StartTimer);
}

TEST_F(RewardTimersTest, TextsChangeOnlyWhenAWholeSecondHasPassed) {
  // 3,600.4 s left: the start is stored in whole seconds and the clock is 0.6 s into a second.
  StoreBoxStart(Plus(kChristmasEve, -(7 * 3600 - 1)));
  StoreWelcomeStart(kChristmasEve);
  Launch(kChristmasEve, 0.6);
  EXPECT_EQ(TextOf(kTimer), "01:00:00");
  // A marker in place of the text reveals any write, even one that would repeat the same time.
  Get<engine::Text>(kTimer).text = "untouched";
  // 3,599.5 s are left now. The whole-second value has already changed, but the text waits until a
  // full second has passed since it was last written.
  Seconds(0.9f);
  EXPECT_EQ(TextOf(kTimer), "untouched");
  Seconds(0.15f);  // a whole second below 3,600.4
  EXPECT_EQ(TextOf(kTimer), "00:59:59");
  EXPECT_EQ(TextOf(std::string(kBox) + "/Timer"), "00:59:59") << "every text of TimerText";
}

TEST_F(RewardTimersTest, TheCountdownsEndShowsZeroAndRaisesTheFinishOnce) {
  StoreBoxStart(Plus(kChristmasEve, -(8 * 3600 - 3)));
  StoreWelcomeStart(kChristmasEve);
  Launch(kChristmasEve);
  int finished = 0;
  BoxTimer().TimerFinished().Add([&] { ++finished; });
  EXPECT_EQ(TextOf(kTimer), "00:00:03");
  Seconds(1.02f);  // 1.96 s left: whole seconds shown
  EXPECT_EQ(TextOf(kTimer), "00:00:01");
  Seconds(1.05f);
  // Less than a second is left, and the dropped fraction makes it read zero. The timer still runs,
  // so a zero text does not yet mean that the finish was raised.
  EXPECT_EQ(TextOf(kTimer), "00:00:00");
  EXPECT_TRUE(BoxTimer().StartTimer);
  EXPECT_EQ(finished, 0);
  Seconds(1.0f);
  EXPECT_EQ(TextOf(kTimer), "00:00:00");
  EXPECT_FALSE(BoxTimer().StartTimer);
  EXPECT_TRUE(TimerControl1::GiftTimeComplete);
  EXPECT_EQ(finished, 1);
  Seconds(1);
  EXPECT_EQ(finished, 1) << "raised once per start";
  BoxTimer().ResetTimer();
  EXPECT_FALSE(TimerControl1::GiftTimeComplete);
  EXPECT_TRUE(BoxTimer().StartTimer);
  // About 4.07 s have passed since launch, and the new start is stored as 09:30:04. The lost
  // fraction counts as time already gone, so slightly under eight hours are left and the text
  // begins at 07:59:59.
  EXPECT_EQ(TextOf(kTimer), "07:59:59");
}

TEST_F(RewardTimersTest, TheBoxCountdownSurvivesARestartOfTheApp) {
  Launch(kChristmasEve);
  const std::string start = Prefs().GetString("DailyRewardUnlock", "");
  Launch(Plus(kChristmasEve, 7 * 3600));
  EXPECT_EQ(Prefs().GetString("DailyRewardUnlock", ""), start) << "only a reset moves the start";
  EXPECT_TRUE(BoxTimer().StartTimer);
  EXPECT_NEAR(BoxTimer().TimeLeft, 3600, 0.1);
  EXPECT_EQ(TextOf(kTimer), "01:00:00");
  // Exactly eight hours after the start nothing is left, and that already counts as finished.
  Launch(Plus(kChristmasEve, 8 * 3600));
  EXPECT_TRUE(TimerControl1::GiftTimeComplete);
  EXPECT_FALSE(BoxTimer().StartTimer);
}

// TimeLeft is 28,799 less the elapsed seconds, one below RemaingTime, and the countdown runs only
// while it is above 0. After 28,798 s it is 1 and running; after 28,799 s it is 0 and finished. It
// is not held at zero: 40,000 s give -11,201.
TEST_F(RewardTimersTest, DayControlerFinishesWithAtMostOneSecondLeft) {
  const struct {
    int64_t elapsed;
    int left;
    bool running;
  } cases[] = {{0, 28799, true}, {28798, 1, true}, {28799, 0, false}, {28800, -1, false}, {40000, -11201, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.elapsed);
    engine_.reset();
    prefs_ = engine::Prefs::InMemory();
    StoreWelcomeStart(Plus(kChristmasEve, -c.elapsed));
    Launch(kChristmasEve);
    EXPECT_EQ(WelcomeTimer().TimeLeft(), c.left);
    EXPECT_EQ(WelcomeTimer().RemaingTime, c.left + 1);
    EXPECT_EQ(WelcomeTimer().StartTimer, c.running);
    EXPECT_EQ(Shown(kWelcome), !c.running) << "the finish event opens the welcome-back panel";
  }
}

TEST_F(RewardTimersTest, DayControlerWithAMissingOrUnreadableStartIsOverAtOnce) {
  // The last text is a number, but its 23 digits do not fit in 64 bits, so it counts as unreadable
  // too.
  for (const char* stored : {"", "garbage", "12345678901234567890123"}) {
    SCOPED_TRACE(stored);
    engine_.reset();
    prefs_ = engine::Prefs::InMemory();
    Launch(kChristmasEve);
    // The first start stored "now"; replace it by the unreadable text and start again.
    Prefs().SetString("WelcomeGiftStart", stored);
    // Removes the key, so this case tests a missing start and not an empty text.
    if (std::string(stored).empty()) Prefs().DeleteKey("WelcomeGiftStart");
    // No new launch is needed, because TimeLeft works from the stored start when it is called.
    // With the start that the launch had stored it would be near 28,799.
    EXPECT_LT(WelcomeTimer().TimeLeft(), -1'000'000'000) << "as if started in 1922";
  }
}

TEST_F(RewardTimersTest, DayControlerCountsAcrossARestartAndFinishesWhileRunning) {
  Launch(kChristmasEve);
  EXPECT_TRUE(WelcomeTimer().StartTimer);
  EXPECT_FALSE(Shown(kWelcome));
  const std::string start = Prefs().GetString("WelcomeGiftStart", "");
  EXPECT_FALSE(start.empty());

  Launch(Plus(kChristmasEve, 8 * 3600 - 3));  // 7 h 59 min 57 s later
  EXPECT_EQ(Prefs().GetString("WelcomeGiftStart", ""), start);
  EXPECT_TRUE(WelcomeTimer().StartTimer);
  EXPECT_EQ(WelcomeTimer().TimeLeft(), 2);
  EXPECT_FALSE(Shown(kWelcome));
  // 28,798.5 s have elapsed. Only whole seconds count, so one is still left and the countdown runs
  // on.
  Seconds(1.5f);
  EXPECT_TRUE(WelcomeTimer().StartTimer);
  Seconds(0.6f);  // 28,799 whole seconds elapsed
  EXPECT_FALSE(WelcomeTimer().StartTimer);
  EXPECT_TRUE(Shown(kWelcome));
  // The finish reached the panel through its event; the static flag stays false on this path.
  EXPECT_FALSE(DayControler::GiftTimeComplete);

  WelcomeTimer().ResetTimer();
  EXPECT_NE(Prefs().GetString("WelcomeGiftStart", ""), start);
  EXPECT_TRUE(WelcomeTimer().StartTimer);
  // A fresh start already reads one second less than the full 28,800.
  EXPECT_EQ(WelcomeTimer().TimeLeft(), 28799);
}

}  // namespace
}  // namespace game::rewards_test
