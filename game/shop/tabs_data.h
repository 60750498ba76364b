// Tabs_Data: one tab of the shop (hands, jewellery or donut designs), a record inside ShopSystem's
// Tabs. It owns nothing but the list of its item buttons and reads and writes its stored selection
// ("<Category>Slected", the index of the chosen item) at every access. Relies on ShopBtn for the
// items; the record must stay where it is (not copied or moved) while its items point at it.
#pragma once
#include <vector>

#include "game/core/stored_value.h"
#include "game/shop/shop_category.h"
#include "platform/engine/object.h"

namespace game {

class ShopBtn;

// The stored index of the selected item of a category's tab, default 0.
StoredInt ShopSelectedKey(Category category);

struct Tabs_Data {
  Category TabType = Category::Hands;
  std::vector<engine::Ref<ShopBtn>> Data;  // the items in display order; index = position

  int SelectedItem() const;
  void SetSelectedItem(int index) const;

  // The live item at index, or null (out of range or gone).
  ShopBtn* Item(int index) const;

  // Rebuilds every item's state from the stored keys, then selects the stored item (item 0 when the
  // stored index names no live item).
  void Setup();
  // Every item's Refresh, in order.
  void Refresh();
};

}  // namespace game
