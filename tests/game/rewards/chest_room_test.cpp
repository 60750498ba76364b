// The chest room: three keys open three of nine chests, the third pays the round's total once, a
// keyless press and a second press on an open chest do nothing, three more keys come only with a
// granted video, nine chests end the visit, the stored count across closings, and a round cut short
// by a quit: its cash paid, the next room agreeing with the stored count.
#include "rewards_scene.h"

namespace game::rewards_test {
namespace {

class ChestRoomTest : public RewardsSceneTest {
 protected:
  ChestBoxController& Room() { return Get<ChestBoxController>(kChests); }
  std::string Chest(int i) { return std::string(kChests) + "/Chest" + std::to_string(i); }
  int Keys() { return Prefs().GetInt("KeyVal", -1); }
  int Opened() { return Prefs().GetInt("openedChest", -1); }
  int KeyIconsShown() {
    int n = 0;
    for (int k = 0; k < 3; ++k) n += Shown(std::string(kChests) + "/Keys/K" + std::to_string(k)) ? 1 : 0;
    return n;
  }
  int OpenedImages() {
    int n = 0;
    for (int i = 0; i < 9; ++i) n += Object(Chest(i) + "/Open").ActiveSelf() ? 1 : 0;
    return n;
  }
  // Opens the room and lets it grow in.
  void OpenRoom() {
    Show(kChests);
    Seconds(0.3f);
  }
  void Press(int i) { ASSERT_TRUE(Click(Chest(i))) << i; }
};

TEST_F(ChestRoomTest, ThreeKeysOpenThreeChestsAndTheThirdPaysTheRoundOnce) {
  Launch(kChristmasEve);
  Prefs().SetInt("KeyVal", 1);
  OpenRoom();
  EXPECT_EQ(Keys(), 3) << "every showing gives three keys";
  EXPECT_EQ(KeyIconsShown(), 3);
  const std::vector<int> prices = Room().CashPrices();
  ASSERT_EQ(prices.size(), 9u);
  for (int i = 0; i < 9; ++i) {
    EXPECT_GE(prices[static_cast<size_t>(i)], 50);
    EXPECT_LT(prices[static_cast<size_t>(i)], 150);
    EXPECT_EQ(TextOf(Chest(i) + "/Open/Amount"), "+" + std::to_string(prices[static_cast<size_t>(i)]));
  }
  Press(4);
  EXPECT_EQ(Keys(), 2);
  EXPECT_EQ(KeyIconsShown(), 2);
  EXPECT_TRUE(Object(Chest(4) + "/Open").ActiveSelf());
  EXPECT_TRUE(Object(Chest(4) + "/Closed").ActiveSelf()) << "the closed image goes 0.2 s later";
  Seconds(0.25f);
  EXPECT_FALSE(Object(Chest(4) + "/Closed").ActiveSelf());
  EXPECT_FALSE(Get<engine::Button>(Chest(4)).interactable);
  Room().ChestClick(4);  // an open chest cannot be opened twice
  EXPECT_EQ(Keys(), 2);
  Press(0);
  EXPECT_EQ(Coins(), 0) << "paid when the round's last key is used";
  Press(8);
  const int total = prices[4] + prices[0] + prices[8];
  EXPECT_EQ(Keys(), 0);
  EXPECT_EQ(KeyIconsShown(), 0);
  EXPECT_EQ(Coins(), total);
  EXPECT_EQ(Room().RoundCash(), total);
  EXPECT_TRUE(Shown(std::string(kChests) + "/Total"));
  EXPECT_EQ(TextOf(std::string(kChests) + "/Total"), std::to_string(total));
  EXPECT_EQ(Opened(), 3);
  // No keys: a press does nothing.
  Room().ChestClick(1);
  EXPECT_EQ(OpenedImages(), 3);
  EXPECT_EQ(Coins(), total);
  // The more-keys button after 1.5 s, the decline 3 s after that.
  Seconds(1.3f);
  EXPECT_FALSE(Shown(std::string(kChests) + "/MoreKeys"));
  Seconds(0.3f);
  EXPECT_TRUE(Shown(std::string(kChests) + "/MoreKeys"));
  EXPECT_FALSE(Shown(std::string(kChests) + "/NoThanks"));
  Seconds(3.05f);
  EXPECT_TRUE(Shown(std::string(kChests) + "/NoThanks"));
}

TEST_F(ChestRoomTest, MoreKeysOnlyAfterAGrantedVideoAndNineChestsEndTheVisit) {
  Launch(kChristmasEve);
  OpenRoom();
  for (int i = 0; i < 3; ++i) Press(i);
  Seconds(1.6f);
  ASSERT_TRUE(Shown(std::string(kChests) + "/MoreKeys"));
  // The video is not granted (it was closed early): no keys.
  ASSERT_TRUE(Click(std::string(kChests) + "/MoreKeys"));
  Seconds(2);
  EXPECT_EQ(Keys(), 0);
  Room().ChestClick(3);
  EXPECT_EQ(OpenedImages(), 3);
  // A granted one: three more keys and a fresh round total.
  ASSERT_TRUE(Click(std::string(kChests) + "/MoreKeys"));
  Seconds(1.2f);
  GrantReward();
  EXPECT_EQ(Keys(), 3);
  EXPECT_EQ(KeyIconsShown(), 3);
  EXPECT_EQ(Room().RoundCash(), 0);
  EXPECT_FALSE(Shown(std::string(kChests) + "/Total"));
  EXPECT_FALSE(Shown(std::string(kChests) + "/MoreKeys"));
  Seconds(4);
  EXPECT_FALSE(Shown(std::string(kChests) + "/NoThanks")) << "the last round's decline does not come back";
  const int after_first = Coins();
  for (int i = 3; i < 6; ++i) Press(i);
  const std::vector<int>& p = Room().CashPrices();
  EXPECT_EQ(Coins(), after_first + p[3] + p[4] + p[5]);
  Seconds(1.6f);
  ASSERT_TRUE(Click(std::string(kChests) + "/MoreKeys"));
  Seconds(1.2f);
  GrantReward();
  for (int i = 6; i < 9; ++i) Press(i);
  EXPECT_EQ(OpenedImages(), 9);
  EXPECT_TRUE(Shown(std::string(kChests) + "/Close"));
  EXPECT_EQ(Opened(), 0);
  Seconds(2);
  EXPECT_FALSE(Shown(std::string(kChests) + "/MoreKeys")) << "nothing left to open";
  ASSERT_TRUE(Click(std::string(kChests) + "/Close"));
  EXPECT_FALSE(Shown(kChests));
  // The next visit in this scene starts with nine closed chests.
  OpenRoom();
  EXPECT_EQ(OpenedImages(), 0);
  Press(2);
  EXPECT_EQ(Keys(), 2);
}

TEST_F(ChestRoomTest, ClosingKeepsTheCountWithKeysLeftAndStartsOverWithNone) {
  Launch(kChristmasEve);
  OpenRoom();
  Press(0);
  Press(1);
  Room().CloseClick();
  EXPECT_FALSE(Shown(kChests));
  EXPECT_NEAR(Object(kChests).Xform().LocalScale().x, 0.95f, 1e-5);
  EXPECT_EQ(Opened(), 2) << "keys left: the next visit continues the count";
  const auto events = GameDataEvents();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back(), R"({"MenuChestBox":"Close_Btn"})");

  OpenRoom();
  EXPECT_NEAR(Object(kChests).Xform().LocalScale().x, 1.0f, 1e-4);
  EXPECT_EQ(Keys(), 3);
  EXPECT_EQ(OpenedImages(), 2);
  for (int i = 2; i < 5; ++i) Press(i);
  EXPECT_EQ(Opened(), 5);
  Seconds(4.6f);
  ASSERT_TRUE(Click(std::string(kChests) + "/NoThanks"));
  EXPECT_EQ(Opened(), 0) << "no keys left: the next visit starts from 0";
  OpenRoom();
  EXPECT_EQ(OpenedImages(), 0);
}

TEST_F(ChestRoomTest, ARoundCutShortByAQuitIsPaidAndTheNextRoomAgreesWithTheCount) {
  Launch(kChristmasEve);
  OpenRoom();
  Press(3);
  Press(7);
  const std::vector<int> first = Room().CashPrices();
  EXPECT_EQ(Coins(), 0);
  EXPECT_EQ(Opened(), 2);
  Launch(kChristmasEve);  // the app was quit with a key left
  EXPECT_EQ(Coins(), 0);
  OpenRoom();
  EXPECT_EQ(Coins(), first[3] + first[7]) << "what the player opened is not lost";
  EXPECT_EQ(OpenedImages(), 0);
  EXPECT_EQ(Opened(), 0) << "the count agrees with the room shown";
  EXPECT_EQ(Keys(), 3);
  // A whole visit of nine chests can be played in the new room.
  int paid = Coins();
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    for (int i = 3 * round; i < 3 * round + 3; ++i) Press(i);
    const std::vector<int>& p = Room().CashPrices();
    paid += p[static_cast<size_t>(3 * round)] + p[static_cast<size_t>(3 * round + 1)] + p[static_cast<size_t>(3 * round + 2)];
    EXPECT_EQ(Coins(), paid);
    if (round < 2) Room().Claim_RewardSuccess();
  }
  EXPECT_TRUE(Shown(std::string(kChests) + "/Close"));
  EXPECT_EQ(Opened(), 0);
}

TEST_F(ChestRoomTest, AStoredCountTheRoomDoesNotShowStartsANewVisit) {
  for (int stored : {1, 8, 9, 40}) {
    SCOPED_TRACE(stored);
    engine_.reset();
    prefs_ = engine::Prefs::InMemory();
    Prefs().SetInt("openedChest", stored);
    Launch(kChristmasEve);
    OpenRoom();
    EXPECT_EQ(Opened(), 0);
    for (int i = 0; i < 3; ++i) Press(i);
    EXPECT_EQ(Opened(), 3);
    Seconds(1.6f);
    EXPECT_TRUE(Shown(std::string(kChests) + "/MoreKeys")) << "six chests are left to open";
    EXPECT_FALSE(Shown(std::string(kChests) + "/Close"));
  }
}

TEST_F(ChestRoomTest, APaidRoundIsNotPaidAgainByTheNextVisit) {
  Launch(kChristmasEve);
  OpenRoom();
  for (int i = 0; i < 3; ++i) Press(i);
  const int first = Coins();
  Seconds(4.6f);
  ASSERT_TRUE(Click(std::string(kChests) + "/NoThanks"));
  OpenRoom();
  EXPECT_FALSE(Shown(std::string(kChests) + "/Total"));
  for (int i = 0; i < 3; ++i) Press(i);
  const std::vector<int>& p = Room().CashPrices();
  EXPECT_EQ(Coins(), first + p[0] + p[1] + p[2]);
  EXPECT_EQ(TextOf(std::string(kChests) + "/Total"), std::to_string(p[0] + p[1] + p[2]));
}

TEST_F(ChestRoomTest, GiveKeysAndTheResets) {
  Launch(kChristmasEve);
  OpenRoom();
  Press(0);
  Room().GiveKeys(5);
  EXPECT_EQ(Keys(), 5);
  EXPECT_EQ(KeyIconsShown(), 3);
  Room().ResetChests();
  EXPECT_EQ(OpenedImages(), 0);
  EXPECT_TRUE(Get<engine::Button>(Chest(0)).interactable);
  Room().ResetCash();
  EXPECT_EQ(Room().RoundCash(), 0);
}

}  // namespace
}  // namespace game::rewards_test
