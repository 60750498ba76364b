// The shop's items: a fresh install's selections, what each state shows, buying with cash (exact
// price, too little cash, never below zero, the notice), buying with a video (only on the granted
// reward, 0.2 s later, kept even when the panel is gone), selecting owned items, reopening, the
// change event and the single instance.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/game/shop/shop_world.h"

namespace game::shop_test {
namespace {

// Each test presses items of the panel that ShopWorldTest builds and reads the outcome back from
// the stored keys, the item states, the buttons' active flags, the cash and the event log. The
// three constants serve as row numbers of TestOffers and kTabNames and are cast straight to
// Category, so these orders have to agree. LoadWorld comes before OpenShop and Item, which need
// the loaded scene, and a stored value meant for the load is written ahead of it. Video tests also
// add a hub before the press, grant the reward by hand and then let the delay run.
constexpr int kHands = 0, kJewellery = 1, kDonut = 2;

// What an item shows: the video button, the cash button, the selection frame.
struct Looks {
  // At most one flag is set in any look expected here; an owned item that is not selected shows
  // none, {false, false, false}.
  bool video, cash, frame;
  friend bool operator==(const Looks&, const Looks&) = default;
  friend std::ostream& operator<<(std::ostream& os, const Looks& l) {
    return os << "{video " << l.video << ", cash " << l.cash << ", frame " << l.frame << "}";
  }
};

class ShopTest : public ShopWorldTest {
 protected:
  Looks LooksOf(int t, int i) {
    const std::string p = ItemPath(t, i);
    // ShownSelf reads each child's own active flag, so the result does not depend on the panel
    // being open.
    return {ShownSelf(p + "/Video"), ShownSelf(p + "/Cash"), ShownSelf(p + "/Frame")};
  }
  // Ownership and selection are read from the stored keys, not from the items, so both helpers
  // still work once the panel has been destroyed.
  int Owned(int t, int i) { return ShopOwnedKey(static_cast<Category>(t), i).Get(); }
  int Selected(int t) { return ShopSelectedKey(static_cast<Category>(t)).Get(); }
};

TEST_F(ShopTest, AFreshInstallSelectsItemZeroOfEveryTabWhateverItsOfferAndOwnsOnlyTheFreeItems) {
  LoadWorld();
  OpenShop();
  for (int t = 0; t < 3; ++t) {
    SCOPED_TRACE(kTabNames[t]);
    EXPECT_EQ(Selected(t), 0);
    EXPECT_EQ(Item(t, 0).state, BuyState::Selected);
    EXPECT_EQ(LooksOf(t, 0), (Looks{false, false, true}));
  }
  // Hands item 0 is offered for 300, so being selected must not write its owned key; jewellery
  // item 0 is offered unlocked and does count as owned.
  EXPECT_EQ(Owned(kHands, 0), 0) << "shown selected, not given away";
  EXPECT_EQ(Owned(kHands, 1), 1);
  EXPECT_EQ(Owned(kHands, 6), 1) << "a designed Selected item is a free one";
  EXPECT_EQ(Owned(kJewellery, 0), 1);
  EXPECT_EQ(Owned(kHands, 2), 0);
  EXPECT_EQ(Owned(kDonut, 2), 0);
}

struct StateCase {
  int tab, index;
  BuyState state;
  Looks looks;
  const char* price_text;  // nullptr: not checked
};

class ShopStateTable : public ShopTest, public testing::WithParamInterface<StateCase> {};

TEST_P(ShopStateTable, EachStateShowsItsButtonsAndPrice) {
  const StateCase& c = GetParam();
  LoadWorld();
  OpenShop();
  EXPECT_EQ(Item(c.tab, c.index).state, c.state);
  EXPECT_EQ(LooksOf(c.tab, c.index), c.looks);
  if (c.price_text) {
    // The price is read from the label the player sees, which proves that the number field was
    // written into the Text and not merely stored.
    auto* price = Object(ItemPath(c.tab, c.index) + "/Cash/Price").GetComponent<engine::Text>();
    EXPECT_EQ(price->text, c.price_text);
  }
}

// No row uses an item 0: a fresh install turns those into Selected, which would hide the state
// their offer gives them.
INSTANTIATE_TEST_SUITE_P(Items, ShopStateTable,
                         testing::Values(StateCase{kHands, 1, BuyState::Unlocked, {false, false, false}, nullptr},
                                         StateCase{kHands, 2, BuyState::Coins, {false, true, false}, "500"},
                                         StateCase{kHands, 3, BuyState::Video, {true, false, false}, nullptr},
                                         StateCase{kHands, 4, BuyState::Coins, {false, true, false}, "1000"},
                                         StateCase{kJewellery, 5, BuyState::Coins, {false, true, false}, "600"},
                                         StateCase{kDonut, 2, BuyState::Video, {true, false, false}, nullptr}));

struct CashCase {
  const char* name;
  int cash;
  int price;  // written onto hands item 2 before the purchase
  bool bought;
  int cash_after;
};
// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of CashCase;
// failures then print the row's name instead of its raw bytes.
void PrintTo(const CashCase& c, std::ostream* os) { *os << c.name; }

class ShopCashPurchase : public ShopTest, public testing::WithParamInterface<CashCase> {};

TEST_P(ShopCashPurchase, PaysThePriceOrChangesNothing) {
  const CashCase& c = GetParam();
  LoadWorld();
  GameData::SetCoins(c.cash);
  OpenShop();
  // The price is replaced after the panel has opened, so the purchase must use the field as it
  // stands at the press. Only the row with -60 differs from the offered 500.
  Item(kHands, 2).Price = c.price;
  int changes = 0;
  // Subscribed after OpenShop because opening raises this event once per tab; a listener added
  // earlier would count 4 for one purchase instead of 1.
  Shop().OnShopUpgrade.Add([&changes] { ++changes; });

  Item(kHands, 2).BuyBtn();

  EXPECT_EQ(GameData::Coins(), c.cash_after);
  EXPECT_GE(GameData::Coins(), 0);
  EXPECT_EQ(Owned(kHands, 2), c.bought ? 1 : 0);
  EXPECT_EQ(Selected(kHands), c.bought ? 2 : 0);
  EXPECT_EQ(Item(kHands, 2).state, c.bought ? BuyState::Selected : BuyState::Coins);
  EXPECT_EQ(LooksOf(kHands, 2), (Looks{false, !c.bought, c.bought}));
  // A purchase moves the frame away from item 0. As that item was never owned, its cash button
  // comes back; a refused purchase leaves it framed.
  EXPECT_EQ(LooksOf(kHands, 0), (Looks{false, c.bought, !c.bought})) << "item 0 is still for sale";
  EXPECT_EQ(changes, c.bought ? 1 : 0);
  EXPECT_EQ(ExtrasEvents(), c.bought ? std::vector<std::string>{ShopEvent("Hands", 2)} : std::vector<std::string>{});
  EXPECT_EQ(ShownSelf("Canvas/Shop/Notice"), !c.bought);
}

// 500 and 499 against a price of 500 test both sides of the limit, and 1800 - 500 leaves 1300.
// With a price of -60 the cash stays at 40, where a plain subtraction would raise it to 100.
INSTANTIATE_TEST_SUITE_P(Cash, ShopCashPurchase,
                         testing::Values(CashCase{"ExactPriceLeavesZero", 500, 500, true, 0},
                                         CashCase{"MoreThanThePrice", 1800, 500, true, 1300},
                                         CashCase{"OneShort", 499, 500, false, 499},
                                         CashCase{"NoCash", 0, 500, false, 0},
                                         CashCase{"ANegativePriceIsFreeNotAGift", 40, -60, true, 40}),
                         [](const testing::TestParamInfo<CashCase>& row) { return std::string(row.param.name); });

TEST_F(ShopTest, TheNotEnoughCashNoticeShowsForTwoSecondsAndIgnoresPressesMeanwhile) {
  LoadWorld();
  GameData::SetCoins(10);
  OpenShop();
  // Both items pressed in this test, at 1000 and 500, cost more than the 10 in hand, so each press
  // is refused and the cash is still 10 at the end.
  Item(kHands, 4).BuyBtn();
  ASSERT_TRUE(ShownSelf("Canvas/Shop/Notice"));
  Seconds(1.5f);
  Item(kHands, 4).BuyBtn();  // ignored: would otherwise keep it up until 3.5 s
  // 1.5 s + 0.6 s puts the check at 2.1 s, just past the first press's two seconds and well before
  // the 3.5 s that a restarted notice would reach.
  Seconds(0.6f);
  EXPECT_FALSE(ShownSelf("Canvas/Shop/Notice")) << "hidden 2 s after the first press";
  Item(kHands, 2).BuyBtn();
  EXPECT_TRUE(ShownSelf("Canvas/Shop/Notice")) << "shown again once it had gone";
  CloseShop();
  OpenShop();
  EXPECT_FALSE(ShownSelf("Canvas/Shop/Notice")) << "closing the panel takes the notice with it";
  // No time has passed since the last notice appeared, so this press also proves that closing ends
  // the spell in which presses are ignored, not just the picture.
  Item(kHands, 2).BuyBtn();
  EXPECT_TRUE(ShownSelf("Canvas/Shop/Notice"));
  EXPECT_EQ(GameData::Coins(), 10);
}

TEST_F(ShopTest, PressingTheSelectedItemDoesNothingAndAnOwnedOneIsSelectedForFree) {
  LoadWorld();
  GameData::SetCoins(2000);
  OpenShop();
  int changes = 0;
  Shop().OnShopUpgrade.Add([&changes] { ++changes; });
  Item(kJewellery, 0).BuyBtn();
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(Item(kJewellery, 0).state, BuyState::Selected);

  Item(kJewellery, 3).BuyBtn();  // bought: 400
  Item(kJewellery, 0).BuyBtn();  // owned: selected, no cost
  EXPECT_EQ(GameData::Coins(), 1600);
  EXPECT_EQ(Selected(kJewellery), 0);
  EXPECT_EQ(Item(kJewellery, 3).state, BuyState::Unlocked);
  EXPECT_EQ(LooksOf(kJewellery, 3), (Looks{false, false, false}));
  Item(kJewellery, 3).BuyBtn();
  EXPECT_EQ(GameData::Coins(), 1600) << "owned items are never paid twice";
  EXPECT_EQ(Selected(kJewellery), 3);
  // One change each for buying item 3, going back to item 0 and choosing item 3 again; the first
  // press, on the item already selected, adds none.
  EXPECT_EQ(changes, 3);
  // Only the purchase is logged. The two free selections raise the change event but send no Extras
  // event.
  EXPECT_EQ(ExtrasEvents(), std::vector<std::string>{ShopEvent("Jewellery", 3)});
}

TEST_F(ShopTest, ReopeningKeepsPurchasesAndSelectionsAndNeverGivesAwayTheDefaultItem) {
  LoadWorld();
  GameData::SetCoins(600);
  OpenShop();
  Item(kHands, 2).BuyBtn();
  // 500 for the hands item and 100 for this one use up the 600 exactly, so anything charged later
  // would show in the final zero.
  Item(kDonut, 1).BuyBtn();
  EXPECT_EQ(LooksOf(kHands, 0), (Looks{false, true, false})) << "item 0 back on sale once another is chosen";
  // The second round catches a reopening that stores something wrong which only the next opening
  // would read.
  for (int round = 0; round < 2; ++round) {
    CloseShop();
    OpenShop();
    EXPECT_EQ(Item(kHands, 2).state, BuyState::Selected);
    EXPECT_EQ(Item(kDonut, 1).state, BuyState::Selected);
    EXPECT_EQ(Item(kHands, 0).state, BuyState::Coins);
    EXPECT_EQ(Owned(kHands, 0), 0);
  }
  // This item is owned from the start, so it can be selected with no cash left and moves the frame
  // off item 2.
  Item(kHands, 1).BuyBtn();
  CloseShop();
  OpenShop();
  EXPECT_EQ(Item(kHands, 2).state, BuyState::Unlocked) << "bought, no longer selected";
  EXPECT_EQ(Selected(kHands), 1);
  EXPECT_EQ(GameData::Coins(), 0);
}

TEST_F(ShopTest, AStoredSelectionNamingNoItemFallsBackToTheFirst) {
  // Written before the load so that the shop meets it on its first opening. The tab has seven
  // items, 0 to 6, so 42 names none of them.
  Prefs().SetInt("JewellerySlected", 42);
  LoadWorld();
  OpenShop();
  EXPECT_EQ(Selected(kJewellery), 0);
  EXPECT_EQ(Item(kJewellery, 0).state, BuyState::Selected);
}

TEST_F(ShopTest, OpeningTheShopRaisesTheChangeEventOncePerTab) {
  LoadWorld();
  int changes = 0;
  Shop().OnShopUpgrade.Add([&changes] { ++changes; });
  OpenShop();
  EXPECT_EQ(changes, 3);
}

// ---- Videos ------------------------------------------------------------------------------------

TEST_F(ShopTest, AVideoItemUnlocksOnlyAFifthOfASecondAfterTheGrantedReward) {
  LoadWorld();
  AddHub(true);
  OpenShop();
  Item(kHands, 3).BuyBtn();
  EXPECT_EQ(network_->Count("ShowRewardedAd"), 1);
  EXPECT_EQ(monetization::AnalyticsManager::PlacementName(), "Shop_Hands_3");
  // Two seconds are far longer than the unlock delay, so time alone is shown not to unlock the
  // item.
  Seconds(2);
  EXPECT_EQ(Owned(kHands, 3), 0) << "no reward yet";
  EXPECT_EQ(Item(kHands, 3).state, BuyState::Video);

  hub_->InvokeReward();
  // The checks fall at 0.1 s and 0.3 s after the reward, either side of the 0.2 s delay.
  Seconds(0.1f);
  EXPECT_EQ(Owned(kHands, 3), 0) << "before the delay";
  Seconds(0.2f);
  EXPECT_EQ(Owned(kHands, 3), 1);
  EXPECT_EQ(Selected(kHands), 3);
  EXPECT_EQ(LooksOf(kHands, 3), (Looks{false, false, true}));
  EXPECT_EQ(LooksOf(kHands, 0), (Looks{false, true, false})) << "the previous one shows no frame";
  EXPECT_EQ(ExtrasEvents(), std::vector<std::string>{ShopEvent("Hands", 3)});
}

TEST_F(ShopTest, NoVideoOrNoRewardLeavesTheItemForSale) {
  LoadWorld();
  AddHub(false);
  OpenShop();
  Item(kDonut, 2).BuyBtn();
  Seconds(2);  // past the hub's rewarded pacing
  EXPECT_EQ(network_->Count("ShowRewardedAd"), 0);
  // The same item is pressed again once a video is ready; the count going from 0 to 1 shows that
  // the first, fruitless press did not block it.
  network_->rewarded_ready = true;
  Item(kDonut, 2).BuyBtn();
  Seconds(3);  // the video was watched, the network never granted the reward
  EXPECT_EQ(network_->Count("ShowRewardedAd"), 1);
  EXPECT_EQ(Owned(kDonut, 2), 0);
  EXPECT_EQ(Selected(kDonut), 0);
  EXPECT_TRUE(ExtrasEvents().empty());
}

TEST_F(ShopTest, ARewardLandingAfterThePanelIsGoneIsStillStored) {
  LoadWorld();
  AddHub(true);
  OpenShop();
  Item(kJewellery, 4).BuyBtn();
  hub_->InvokeReward();
  // The panel goes while the delay is still running, so storing the purchase cannot depend on an
  // object inside the panel. The checks below use stored keys because Item would need the shop.
  engine.Destroy(Object("Canvas/Shop"));
  Seconds(0.5f);
  EXPECT_EQ(Owned(kJewellery, 4), 1);
  EXPECT_EQ(Selected(kJewellery), 4);
  EXPECT_EQ(ExtrasEvents(), std::vector<std::string>{ShopEvent("Jewellery", 4)});
}

// ---- The instance ------------------------------------------------------------------------------

TEST_F(ShopTest, TheFirstShopIsTheInstanceWhileHiddenAndALaterOneRemovesItself) {
  LoadWorld();
  // The panel has not been opened yet, so the instance has to be registered while its object is
  // still inactive.
  ShopSystem* first = ShopSystem::Instance();
  ASSERT_NE(first, nullptr);
  EXPECT_FALSE(first->Owner().ActiveInHierarchy());
  ShopSystem& second = engine.CreateObject("Second").AddComponent<ShopSystem>();
  second.Tabs.push_back(Tabs_Data{});
  Frames(1);
  EXPECT_EQ(ShopSystem::Instance(), first);
  // Only the component goes: the object named Second is still found, and its lookup is
  // dereferenced here.
  EXPECT_EQ(engine.Find("Second")->GetComponent<ShopSystem>(), nullptr);
  engine.Destroy(first->Owner());
  Frames(1);
  EXPECT_EQ(ShopSystem::Instance(), nullptr);
  // With no shop, readers fall back to the stored selections.
  Prefs().SetInt("HandsSlected", 5);
  EXPECT_EQ(ShopSystem::SelectedItemAt(kHands), 5);
}

}  // namespace
}  // namespace game::shop_test
