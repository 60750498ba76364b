// ShopBtn: one item card of a shop tab. It shows the item's offer (cash price, video, owned,
// selected), keeps the item's stored owned flag ("<Category> <index>") and hands its click to the
// shop. The offer set in content is remembered the first time the item is set up, so an item that
// is shown selected without being owned (a fresh install's item 0) returns to its offer, never
// becomes free. Relies on Tabs_Data (its tab) and ShopSystem (purchases); UI pieces may be absent.
#pragma once
#include <optional>

#include "game/core/stored_value.h"
#include "game/shop/shop_category.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/ui_graphic.h"
#include "platform/engine/ui_text.h"

namespace engine {
class GameObject;
}

namespace game {

struct Tabs_Data;

// 1 once the item at index of a category's tab is owned, default 0.
StoredInt ShopOwnedKey(Category category, int index);

class ShopBtn final : public engine::Component {
 public:
  // Editor fields, in declaration order.
  BuyState state = BuyState::Unlocked;  // the designed offer; at run time the current state
  int Price = 0;
  engine::Ref<engine::Text> Coins;  // shows the price
  engine::Ref<engine::Image> Icon;
  engine::Ref<engine::GameObject> VideoBtn;
  engine::Ref<engine::GameObject> coinsBtn;
  engine::Ref<engine::GameObject> SelectedBox;
  // Set by Setup.
  int MyIndex = 0;
  Tabs_Data* MyTab = nullptr;

  // The click: Video and Coins buy through the shop, Unlocked selects, Selected does nothing.
  // Without a shop instance nothing happens.
  void BuyBtn();
  void Setup(Tabs_Data& tab, int index);
  // Owned for ever, shown as owned.
  void UnlockItem();
  // The tab's previously selected item drops back (owned, or its offer), this one is chosen and
  // stored, the shop's change event is raised, and this item is redrawn.
  void SelectItem();
  // Shows the buy buttons, the price and the selection frame of the current state.
  void Refresh();
  // Selected becomes Unlocked (for callers outside the shop).
  void Deselect();

  // The stored owned flag reads 1 (false without a tab).
  bool Owned() const;
  // The offer as designed: Unlocked (free; a designed Selected counts as free), Coins or Video.
  BuyState DesignedOffer() const;
  // The price as paid: a negative price in content is read as 0.
  int PriceToPay() const;

 private:
  mutable std::optional<BuyState> designed_;
};

}  // namespace game
