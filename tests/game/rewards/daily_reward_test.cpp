// The seven-day calendar on the device clock: a fresh install, a claim paying once per calendar
// day (a refused one says so in a toast), the cards' shown state on later days, day 2 on the next
// day after a restart, a missed day, a clock set backwards, the week coming
// round again, and the clamps of the stored count and of the collected card.
#include "platform/sim/android_sim.h"
#include "rewards_scene.h"

namespace game::rewards_test {
namespace {

engine::LocalDateTime DaysAfter(const engine::LocalDateTime& t, int days) {
  return engine::FromLocalSeconds(engine::ToLocalSeconds(t) + int64_t{86400} * days);
}

class DailyRewardTest : public RewardsSceneTest {
 protected:
  DailyReward& Calendar() { return Get<DailyReward>(kCalendar); }
  RewardDay& Card(int i) { return Get<RewardDay>(std::string(kCalendar) + "/Day" + std::to_string(i + 1)); }
  std::string CardPath(int i) { return std::string(kCalendar) + "/Day" + std::to_string(i + 1); }
  // Opens the calendar, lets its cards set up, and presses its claim button.
  void OpenAndClaim() {
    Show(kCalendar);
    Seconds(0.6f);
    ASSERT_TRUE(Click(std::string(kCalendar) + "/Claim"));
  }
  // One launch on the given day that claims.
  void ClaimOn(const engine::LocalDateTime& day) {
    Launch(day);
    OpenAndClaim();
  }
};

TEST_F(DailyRewardTest, AFreshInstallShowsTheFirstCardClaimableAndTheRestLocked) {
  Launch(kChristmasEve);
  Show(kCalendar);
  Seconds(0.3f);
  EXPECT_EQ(TextOf(CardPath(0) + "/DayText"), "") << "set-up waits SetupDelay";
  Seconds(0.3f);
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(TextOf(CardPath(i) + "/DayText"), "DAY " + std::to_string(i + 1));
    EXPECT_EQ(TextOf(CardPath(i) + "/Amount"), std::to_string(kCardAmounts[i]));
    EXPECT_EQ(Get<engine::Image>(CardPath(i) + "/Icon").sprite, "cash" + std::to_string(i));
    EXPECT_EQ(Card(i).available(), i == 0);
    EXPECT_FALSE(Card(i).Collected());
    EXPECT_EQ(Shown(CardPath(i) + "/Lock"), i != 0);
    EXPECT_EQ(Get<engine::Button>(CardPath(i)).interactable, i == 0);
    EXPECT_TRUE(Shown(CardPath(i) + "/Reward"));
    EXPECT_FALSE(Shown(CardPath(i) + "/Collected"));
  }
  EXPECT_TRUE(Calendar().isAvailable());
  EXPECT_EQ(Prefs().GetInt("Day1_available", 0), 1);
}

TEST_F(DailyRewardTest, AClaimPaysOnceADayAndTheNextCalendarDayPaysDayTwoAfterARestart) {
  Launch(kChristmasEve);
  OpenAndClaim();
  EXPECT_EQ(Coins(), kCardAmounts[0]);
  EXPECT_TRUE(Card(0).Collected());
  EXPECT_TRUE(Shown(CardPath(0) + "/Collected"));
  EXPECT_FALSE(Shown(CardPath(0) + "/Reward"));
  EXPECT_EQ(Calendar().CollectedRewards(), 1);
  EXPECT_EQ(Prefs().GetInt("CollectionDay", 0), 24);
  EXPECT_EQ(Prefs().GetInt("CollectionMonth", 0), 12);
  EXPECT_EQ(Prefs().GetInt("CollectionYear", 0), 2026);
  EXPECT_TRUE(Shown(kCalendar)) << "the panel hides 1 s after the claim";
  Seconds(1.05f);
  EXPECT_FALSE(Shown(kCalendar));

  // Later the same day, in the same run and after a restart: nothing more.
  Show(kCalendar);
  Calendar().ClaimRewardNormal();
  EXPECT_EQ(Coins(), kCardAmounts[0]);
  ClaimOn({2026, 12, 24, 23, 59, 0});
  EXPECT_EQ(Coins(), kCardAmounts[0]);
  EXPECT_FALSE(Card(1).Collected());

  // Just past midnight is the next calendar day.
  ClaimOn({2026, 12, 25, 0, 0, 30});
  EXPECT_EQ(Coins(), kCardAmounts[0] + kCardAmounts[1]);
  EXPECT_TRUE(Card(1).Collected());
  EXPECT_EQ(Calendar().CollectedRewards(), 2);
  EXPECT_EQ(Prefs().GetInt("CollectionDay", 0), 25);
}

TEST_F(DailyRewardTest, CardsShowCollectedTodaysAndLaterFromWhatIsStored) {
  enum State { kCollected, kToday, kLater };
  auto expect_cards = [&](const std::vector<State>& want) {
    for (int i = 0; i < 7; ++i) {
      SCOPED_TRACE(i);
      const State s = want[static_cast<size_t>(i)];
      EXPECT_EQ(Shown(CardPath(i) + "/Collected"), s == kCollected);
      EXPECT_EQ(Shown(CardPath(i) + "/Reward"), s != kCollected);
      EXPECT_EQ(Shown(CardPath(i) + "/Lock"), s != kToday);
      EXPECT_EQ(Get<engine::Button>(CardPath(i)).interactable, s == kToday);
    }
  };
  ClaimOn(kChristmasEve);
  ClaimOn(DaysAfter(kChristmasEve, 1));
  // Day three, a new launch: the third card is the one the claim pays, though only the first card's
  // stored flag was ever set.
  Launch(DaysAfter(kChristmasEve, 2));
  Show(kCalendar);
  Seconds(0.6f);
  expect_cards({kCollected, kCollected, kToday, kLater, kLater, kLater, kLater});
  EXPECT_EQ(Prefs().GetInt("Day3_available", 0), 0) << "what is stored is unchanged";
  ASSERT_TRUE(Click(std::string(kCalendar) + "/Claim"));
  EXPECT_EQ(Coins(), kCardAmounts[0] + kCardAmounts[1] + kCardAmounts[2]);
  expect_cards({kCollected, kCollected, kCollected, kLater, kLater, kLater, kLater});
  // Shown again after midnight in the same run: the fourth card is today's.
  Seconds(1.1f);
  SetClock(DaysAfter(kChristmasEve, 3));
  Show(kCalendar);
  Frames(1);
  expect_cards({kCollected, kCollected, kCollected, kToday, kLater, kLater, kLater});
}

TEST_F(DailyRewardTest, ASecondClaimOnTheSameDaySaysComeBackTomorrow) {
  Launch(kChristmasEve);
  sim::ClearToasts();
  OpenAndClaim();
  EXPECT_TRUE(sim::ShownToasts().empty()) << "a paid claim needs no word";
  Seconds(1.1f);
  OpenAndClaim();
  EXPECT_EQ(Coins(), kCardAmounts[0]);
  const auto toasts = sim::ShownToasts();
  ASSERT_EQ(toasts.size(), 1u);
  EXPECT_EQ(toasts[0].text, "Come back tomorrow!");
  Seconds(1.05f);
  EXPECT_FALSE(Shown(kCalendar)) << "the panel still hides itself";
}

TEST_F(DailyRewardTest, TheClockCrossingMidnightInOneRunMakesTheNextDayClaimable) {
  Launch({2026, 12, 24, 23, 59, 50});
  OpenAndClaim();
  Seconds(12);  // the clock runs on into 25 December
  EXPECT_EQ(Now().day, 25);
  Show(kCalendar);
  Calendar().ClaimRewardNormal();
  EXPECT_EQ(Coins(), kCardAmounts[0] + kCardAmounts[1]);
}

TEST_F(DailyRewardTest, AMissedDayDoesNotBreakTheRunOfCards) {
  ClaimOn(kChristmasEve);
  ClaimOn(DaysAfter(kChristmasEve, 2));  // 25 December missed
  EXPECT_EQ(Coins(), kCardAmounts[0] + kCardAmounts[1]);
  EXPECT_TRUE(Card(1).Collected());
  EXPECT_FALSE(Card(2).Collected());
}

TEST_F(DailyRewardTest, AClockSetBackwardsToAnEarlierDayCountsAsAnotherDay) {
  ClaimOn(kChristmasEve);
  ClaimOn({2026, 12, 20, 9, 0, 0});
  EXPECT_EQ(Coins(), kCardAmounts[0] + kCardAmounts[1]);
  EXPECT_EQ(Prefs().GetInt("CollectionDay", 0), 20);
  // Back to the real day: the date differs again, so the next card pays.
  ClaimOn(kChristmasEve);
  EXPECT_EQ(Coins(), kCardAmounts[0] + kCardAmounts[1] + kCardAmounts[2]);
}

TEST_F(DailyRewardTest, TheWeekComesRoundAgainAfterTheSeventhCard) {
  int paid = 0;
  for (int d = 0; d < 7; ++d) {
    ClaimOn(DaysAfter(kChristmasEve, d));
    paid += kCardAmounts[d];
    ASSERT_EQ(Coins(), paid) << "day " << d + 1;
  }
  EXPECT_EQ(Calendar().CollectedRewards(), 7);
  ClaimOn(DaysAfter(kChristmasEve, 7));
  EXPECT_EQ(Coins(), paid + kCardAmounts[0]);
  EXPECT_TRUE(Card(0).Collected());
  for (int i = 1; i < 7; ++i) EXPECT_FALSE(Card(i).Collected()) << i;
  EXPECT_EQ(Calendar().CollectedRewards(), 1);
  ClaimOn(DaysAfter(kChristmasEve, 8));
  EXPECT_EQ(Coins(), paid + kCardAmounts[0] + kCardAmounts[1]);
}

TEST_F(DailyRewardTest, TheStoredCountIsClampedWhenReadAndWritten) {
  Launch(kChristmasEve);
  const struct {
    int stored;
    int read;
  } reads[] = {{9, 7}, {7, 7}, {3, 3}, {-4, 0}};
  for (const auto& c : reads) {
    Prefs().SetInt("CollectedRewards", c.stored);
    EXPECT_EQ(Calendar().CollectedRewards(), c.read) << c.stored;
  }
  const struct {
    int written;
    int stored;
  } writes[] = {{-1, 0}, {12, 7}, {5, 5}};
  for (const auto& c : writes) {
    Calendar().SetCollectedRewards(c.written);
    EXPECT_EQ(Prefs().GetInt("CollectedRewards", -100), c.stored) << c.written;
  }
}

TEST_F(DailyRewardTest, CollectRewardClampsTheDayToTheCardsAndPaysNothing) {
  const struct {
    int day;
    int card;
  } cases[] = {{0, 0}, {1, 0}, {3, 2}, {7, 6}, {9, 6}, {-5, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.day);
    engine_.reset();
    prefs_ = engine::Prefs::InMemory();
    Launch(kChristmasEve);
    Calendar().CollectReward(c.day);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(Card(i).Collected(), i == c.card) << i;
    EXPECT_EQ(Calendar().CollectedRewards(), 1);
    EXPECT_TRUE(Calendar().RewardCollectionDate.IsToday());
    EXPECT_EQ(Coins(), 0);
  }
}

}  // namespace
}  // namespace game::rewards_test
