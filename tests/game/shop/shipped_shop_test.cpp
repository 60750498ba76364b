// The shipped game scene's shop, driven by taps on a 540x960 screen: the main menu's shop button
// opens the panel, the tab headers switch pages, a card bought with cash changes the runner's hands
// and every donut of the level, and every label of the panel and of the cake pop-up fits its box at
// a readable size. The cake pop-up's sets sit behind rewarded videos and its close works.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "game/core/game_data.h"
#include "game/core/game_manager.h"
#include "game/donuts/donut_properties.h"
#include "game/hands/hand_manager.h"
#include "game/shop/cake_selection_pop_up.h"
#include "game/shop/register_shop.h"
#include "game/shop/shop_system.h"
#include "game/ui/show_rewarded_ad.h"
#include "platform/engine/content_loader.h"
#include "platform/engine/engine.h"
#include "platform/engine/event_system.h"
#include "platform/engine/game_object.h"
#include "platform/engine/persistent_call.h"
#include "platform/engine/ui.h"
#include "platform/engine/ui_canvas.h"
#include "support/scene_lookup.h"
#include "support/game_registry.h"

namespace game::shop_test {
namespace {

// Boots a real engine on the shipped content folder and checks the shop through the scene's own
// object tree. The fixture opens the content in its constructor, and each test calls LoadGame
// before it looks up any object. Taps then go through the event system by object path, with one
// frame run after each, and results are read back from the ShopSystem and GameManager singletons,
// from GameData and from the active flags of panels and pages.
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kMinFontPixels = 18;  // the smallest label size still read at arm's length
const char* const kMenu = "Canvas/MainMenu/ShopMenu";
const char* const kPanel = "Canvas/MainMenu/ShopMenu/Shop";

class ShippedShop : public ::testing::Test {
 protected:
  ShippedShop() : loader_(std::filesystem::path(DONUT_SOURCE_DIR) / "content", testing_support::GameRegistry()) {
    engine.GetScreen().width = 540;
    engine.GetScreen().height = 960;
    std::string error;
    // EXPECT rather than ASSERT, because ASSERT's return statement is not allowed in a
    // constructor.
    EXPECT_TRUE(loader_.Open(&error)) << error;
    engine.SetContentSource(&loader_);
  }
  // A failed ASSERT here returns from LoadGame only; the calling test is marked failed but carries
  // on.
  void LoadGame() {
    std::string error;
    ASSERT_TRUE(engine.LoadSceneNow(1, &error)) << error;
    Frames(40);  // starts, the hands' subscription, a layout
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(kFrame);
  }
  engine::GameObject& Object(const std::string& path) { return testing_support::FindObject(engine, path); }
  // A tap on the object's centre; true when the object (or a child of it) took it.
  bool Tap(const std::string& path) {
    engine::EventSystem* events = engine::EventSystem::Current();
    EXPECT_NE(events, nullptr);
    // EXPECT_NE does not stop the function, so a missing event system is handled here again and
    // makes the tap report false.
    engine::GameObject* took = events ? events->Click(Object(path)) : nullptr;
    Frames(1);
    // Compared by address, so the result is true only when Click returned this very object. The
    // path is looked up again after the frame, so it still has to resolve then.
    return took == &Object(path);
  }
  // Needs a loaded scene: the canvas that is found is dereferenced unchecked.
  float Scale() { return engine.FindObjectOfType<engine::Canvas>()->ScaleFactor(); }

  // Every shown label under root fits its box and reads at least kMinFontPixels high.
  void ExpectReadable(const std::string& root) {
    const std::vector<engine::Text*> texts = Object(root).GetComponentsInChildren<engine::Text>();
    // Keeps the loop below from passing merely because few or no labels were found.
    EXPECT_GE(texts.size(), 5u);
    for (engine::Text* text : texts) {
      SCOPED_TRACE(text->Owner().Path() + ": " + text->PlainText());
      auto* rect = text->Owner().GetComponent<engine::RectTransform>();
      ASSERT_NE(rect, nullptr);
      const engine::UiRect box = rect->ScreenRect();
      // Font sizes are in canvas units: at a scale of 0.5, a size of 40 gives 20 pixels and
      // passes, while 34 gives 17 and fails.
      const float px = text->font_size * Scale();
      EXPECT_GE(px, kMinFontPixels);
      // Treats the text as a single line: 10 characters at 20 pixels need 200 * kAdvance pixels of
      // width. The half pixel here and below absorbs rounding.
      EXPECT_LE(static_cast<float>(text->PlainText().size()) * engine::Text::kAdvance * px, box.Width() + 0.5f);
      EXPECT_LE(engine::Text::kLineHeight * px, box.Height() + 0.5f);
      EXPECT_GE(box.min.x, -0.5f);
      EXPECT_GE(box.min.y, -0.5f);
      EXPECT_LE(box.max.x, 540.5f);
      EXPECT_LE(box.max.y, 960.5f);
    }
  }

  // Declared before the engine so that it is destroyed after it, since the engine is handed its
  // address.
  engine::ContentLoader loader_;
  engine::Engine engine;
};

TEST_F(ShippedShop, HasThreeTabsInReaderOrderWithCompleteCards) {
  LoadGame();
  ShopSystem* shop = ShopSystem::Instance();
  ASSERT_NE(shop, nullptr);
  EXPECT_EQ(&shop->Owner(), &Object(kPanel));
  EXPECT_EQ(GameManager::Instance()->shopPanel.Get(), &Object(kPanel));
  // Fatal, because the loop below indexes all three tabs.
  ASSERT_EQ(shop->Tabs.size(), 3u);
  const Category order[] = {Category::Hands, Category::Jewellery, Category::Donut};
  const size_t least[] = {6, 6, 3};  // every row of the hands' tables, every design
  for (size_t t = 0; t < 3; ++t) {
    const Tabs_Data& tab = shop->Tabs[t];
    EXPECT_EQ(tab.TabType, order[t]);
    EXPECT_GE(tab.Data.size(), least[t]);
    std::set<BuyState> offers;
    for (size_t i = 0; i < tab.Data.size(); ++i) {
      SCOPED_TRACE(CategoryName(tab.TabType) + " " + std::to_string(i));
      const ShopBtn* item = tab.Data[i].Get();
      ASSERT_NE(item, nullptr);
      EXPECT_TRUE(item->VideoBtn && item->coinsBtn && item->SelectedBox && item->Coins && item->Icon);
      // Only items offered for coins must have a positive price.
      if (item->state == BuyState::Coins) {
        EXPECT_GT(item->Price, 0);
      }
      // Gathers the distinct states of the tab, so that the check after the loop can require both
      // a coin and a video offer.
      offers.insert(item->state);
    }
    EXPECT_EQ(tab.Data[0]->state, BuyState::Unlocked) << "the default item is free";
    EXPECT_TRUE(offers.count(BuyState::Coins) && offers.count(BuyState::Video));
  }
  EXPECT_TRUE(shop->notEnoughCoins);
}

TEST_F(ShippedShop, TapsOpenTheShopSwitchTabsAndBuyingChangesTheHandsAndEveryDonut) {
  LoadGame();
  // Both purchases below draw on this balance, so their prices together have to stay within it.
  GameData::SetCoins(5000);
  EXPECT_FALSE(Object(kPanel).ActiveSelf());
  ASSERT_TRUE(Tap(std::string(kMenu) + "/ShopButton"));
  ASSERT_TRUE(Object(kPanel).ActiveInHierarchy());
  ExpectReadable(kPanel);

  ShopSystem& shop = *ShopSystem::Instance();
  // Item 0 is the unlocked default, so item 1 is the first that can be bought.
  ShopBtn& nails = *shop.Tabs[0].Data[1];
  ASSERT_EQ(nails.state, BuyState::Coins);
  const int price = nails.Price;
  ASSERT_TRUE(Tap(nails.Owner().Path()));
  EXPECT_EQ(GameData::Coins(), 5000 - price);
  HandManager* hands = engine.FindObjectOfType<HandManager>();
  ASSERT_NE(hands, nullptr);
  EXPECT_TRUE(hands->Nails && hands->Nails->ActiveSelf()) << "the runner's hands wear the purchase";

  ASSERT_TRUE(Tap(std::string(kPanel) + "/Tabs/Donut"));
  EXPECT_TRUE(Object(std::string(kPanel) + "/Pages/Donut").ActiveSelf());
  EXPECT_FALSE(Object(std::string(kPanel) + "/Pages/Hands").ActiveSelf());
  ExpectReadable(kPanel);
  ShopBtn& star = *shop.Tabs[2].Data[1];
  ASSERT_EQ(star.state, BuyState::Coins);
  ASSERT_TRUE(Tap(star.Owner().Path()));
  const std::vector<DonutProperties*> donuts = engine.FindObjectsOfType<DonutProperties>();
  // Without a donut in the scene the loop below would check nothing.
  ASSERT_FALSE(donuts.empty());
  // 1 is the position of the bought card in the donut tab's Data.
  for (DonutProperties* d : donuts) EXPECT_EQ(d->Index, 1) << d->Owner().Path();

  ASSERT_TRUE(Tap(std::string(kPanel) + "/Close"));
  EXPECT_FALSE(Object(kPanel).ActiveSelf());
}

TEST_F(ShippedShop, TheCakePopUpsSetsAreRewardedAndItsCloseKeepsTheFlag) {
  LoadGame();
  GameManager& gm = *GameManager::Instance();
  ASSERT_TRUE(gm.cakeUpgradeScreen);
  engine::GameObject& popup = *gm.cakeUpgradeScreen;
  ASSERT_NE(popup.GetComponent<CakeSelectionPopUp>(), nullptr);
  popup.SetActive(true);
  // Gives the pop-up a frame with its objects active before its boxes are measured.
  Frames(1);
  ExpectReadable(popup.Path());
  std::set<std::string> placements;
  for (const char* set : {"SetOne", "SetTwo"}) {
    auto* reward = Object(popup.Path() + "/" + set).GetComponent<ShowRewardedAd>();
    ASSERT_NE(reward, nullptr) << set;
    placements.insert(reward->Placement());
    ASSERT_EQ(reward->OnRewarded.size(), 1u);
    // For "SetOne" this expects "OnCakeSetOne", the pop-up's own handler.
    EXPECT_EQ(reward->OnRewarded[0].method, std::string("OnCake") + set);
  }
  // The set drops duplicates, so a size of 2 means the two buttons use different placements.
  EXPECT_EQ(placements.size(), 2u);

  gm.canLvlFailed = true;
  ASSERT_TRUE(Tap(popup.Path() + "/Cross"));
  EXPECT_FALSE(popup.ActiveSelf());
  EXPECT_TRUE(gm.canLvlFailed);

  // The pop-up takes one choice per showing, so it has to be shown again after the close.
  popup.SetActive(true);
  // Runs the reward's calls directly, as if the video had been watched, so no ad is needed.
  engine::InvokeAll(Object(popup.Path() + "/SetOne").GetComponent<ShowRewardedAd>()->OnRewarded);
  // 20 frames are about 0.33 s, longer than the 0.2 s the pop-up waits before it applies a set.
  Frames(20);
  EXPECT_FALSE(popup.ActiveSelf());
  EXPECT_FALSE(gm.canLvlFailed);
}

}  // namespace
}  // namespace game::shop_test
