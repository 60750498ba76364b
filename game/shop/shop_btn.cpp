// One shop item: its owned flag, state, redraw and click.
#include "game/shop/shop_btn.h"

#include <algorithm>
#include <string>

#include "game/core/shown.h"
#include "game/shop/shop_system.h"
#include "game/shop/tabs_data.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"

namespace game {
// Turns an item's designed offer and its stored owned flag into the state it shows, and passes its
// click on to the shop. Setup has to run first, since it supplies the tab and index that form the
// store key: item 3 of the Jewellery tab uses "Jewellery 3". Selecting redraws only the newly
// chosen item, so callers refresh the tab afterwards to clear the previous item's frame.
StoredInt ShopOwnedKey(Category category, int index) {
  return StoredInt(CategoryName(category) + " " + std::to_string(index), 0);
}

BuyState ShopBtn::DesignedOffer() const {
  // The first call must come before anything overwrites state, because state doubles as the
  // run-time value. An item designed as Coins still answers Coins here after it has been shown as
  // Selected.
  if (!designed_) designed_ = state == BuyState::Selected ? BuyState::Unlocked : state;
  return *designed_;
}

int ShopBtn::PriceToPay() const { return std::max(Price, 0); }

bool ShopBtn::Owned() const { return MyTab && ShopOwnedKey(MyTab->TabType, MyIndex).Get() == 1; }

void ShopBtn::Setup(Tabs_Data& tab, int index) {
  const BuyState offer = DesignedOffer();
  MyIndex = index;
  MyTab = &tab;
  if (offer == BuyState::Unlocked) {
    // Free items get the flag stored too, so Owned() treats them like bought ones.
    ShopOwnedKey(tab.TabType, index).Set(1);
    state = BuyState::Unlocked;
  } else {
    // Rebuilt from the offer, not from the state the last showing left, so that an item shown
    // selected without being bought is offered again.
    state = Owned() ? BuyState::Unlocked : offer;
  }
  Refresh();
}

void ShopBtn::Refresh() {
  SetShown(VideoBtn, state == BuyState::Video);
  SetShown(coinsBtn, state == BuyState::Coins);
  SetShown(SelectedBox, state == BuyState::Selected);
  if (state == BuyState::Coins && Coins) Coins->text = std::to_string(Price);
}

void ShopBtn::UnlockItem() {
  if (MyTab) ShopOwnedKey(MyTab->TabType, MyIndex).Set(1);
  state = BuyState::Unlocked;
  Refresh();
}

void ShopBtn::SelectItem() {
  if (!MyTab) {
    engine::LogWarning("game", "shop item " + Owner().Path() + " selected before its tab set it up");
    return;
  }
  // Has to run before the new index is stored, while the key still names the old item. With 0
  // stored and item 2 chosen, item 0 drops back first and then 2 is written.
  if (ShopBtn* previous = MyTab->Item(MyTab->SelectedItem()); previous && previous != this)
    previous->state = previous->Owned() ? BuyState::Unlocked : previous->DesignedOffer();
  state = BuyState::Selected;
  MyTab->SetSelectedItem(MyIndex);
  // Raised after the store is updated, so a subscriber that asks for the selected item gets the
  // new index.
  if (ShopSystem* shop = ShopSystem::Instance(); shop && !shop->OnShopUpgrade.Empty()) shop->OnShopUpgrade.Invoke();
  Refresh();
}

void ShopBtn::Deselect() {
  if (state != BuyState::Selected) return;
  state = BuyState::Unlocked;
  Refresh();
}

void ShopBtn::BuyBtn() {
  ShopSystem* shop = ShopSystem::Instance();
  if (!shop || !MyTab) return;
  switch (state) {
    case BuyState::Video: shop->BuyWithVideo(*MyTab, MyIndex); break;
    case BuyState::Coins: shop->BuyWithCoins(*MyTab, MyIndex); break;
    case BuyState::Unlocked: shop->SelectItem(*MyTab, MyIndex); break;
    case BuyState::Selected: break;
  }
}

}  // namespace game
