// The shop types by their content names (the C++ member names).
#include "game/shop/register_shop.h"

#include "game/shop/cake_selection_pop_up.h"
#include "game/shop/shop_btn.h"
#include "game/shop/shop_system.h"
#include "game/shop/tab_button_ui.h"
#include "game/shop/tabs_data.h"
#include "platform/engine/registry.h"

namespace game {

// Binds the shop's enumerations, components and tab record to the text names that content files
// use, for both their fields and the methods callable by name. The names are plain strings, so
// renaming a C++ member leaves existing content valid, while changing a string here breaks content
// that uses the old one.
void RegisterShopComponents(engine::ComponentRegistry& r) {
  // The numbers repeat the values in shop_category.h and must change together with them.
  r.Enum<Category>("Category", {{"Hands", 0}, {"Jewellery", 1}, {"Donut", 2}});
  r.Enum<BuyState>("BuyState", {{"Unlocked", 0}, {"Selected", 1}, {"Coins", 2}, {"Video", 3}});
  // MyIndex and MyTab are left out because Setup fills them in at each showing.
  r.Component<ShopBtn>("ShopBtn")
      .Method("BuyBtn", &ShopBtn::BuyBtn)
      .Field("state", &ShopBtn::state)
      .Field("Price", &ShopBtn::Price)
      .Field("Coins", &ShopBtn::Coins)
      .Field("Icon", &ShopBtn::Icon)
      .Field("VideoBtn", &ShopBtn::VideoBtn)
      .Field("coinsBtn", &ShopBtn::coinsBtn)
      .Field("SelectedBox", &ShopBtn::SelectedBox);
  r.Struct<Tabs_Data>("Tabs_Data").Field("TabType", &Tabs_Data::TabType).Field("Data", &Tabs_Data::Data);
  r.Component<ShopSystem>("ShopSystem")
      .Field("Tabs", &ShopSystem::Tabs)
      .Field("notEnoughCoins", &ShopSystem::notEnoughCoins);
  r.Component<TabButtonUI>("TabButtonUI")
      .Field("uiButton", &TabButtonUI::uiButton)
      .Field("uiImage", &TabButtonUI::uiImage);
  r.Component<CakeSelectionPopUp>("CakeSelectionPopUp")
      .Method("OnCakeSetOne", &CakeSelectionPopUp::OnCakeSetOne)
      .Method("OnCakeSetTwo", &CakeSelectionPopUp::OnCakeSetTwo)
      .Method("Cross", &CakeSelectionPopUp::Cross);
}

}  // namespace game
