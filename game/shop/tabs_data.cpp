// One shop tab: its stored selection and the set-up and redraw of its items.
#include "game/shop/tabs_data.h"

#include "game/shop/shop_btn.h"

namespace game {

StoredInt ShopSelectedKey(Category category) { return StoredInt(CategoryName(category) + "Slected", 0); }

int Tabs_Data::SelectedItem() const { return ShopSelectedKey(TabType).Get(); }

void Tabs_Data::SetSelectedItem(int index) const { ShopSelectedKey(TabType).Set(index); }

ShopBtn* Tabs_Data::Item(int index) const {
  if (index < 0 || index >= static_cast<int>(Data.size())) return nullptr;
  return Data[static_cast<size_t>(index)].Get();
}

void Tabs_Data::Setup() {
  for (size_t i = 0; i < Data.size(); ++i) {
    ShopBtn* item = Data[i].Get();
    if (!item) continue;
    item->Setup(*this, static_cast<int>(i));
    if (item->state == BuyState::Selected) item->state = BuyState::Unlocked;
    item->Refresh();
  }
  // A stored index that names no item (content shrank, or a corrupt store) falls back to the first.
  ShopBtn* selected = Item(SelectedItem());
  if (!selected) selected = Item(0);
  if (selected) selected->SelectItem();
}

void Tabs_Data::Refresh() {
  for (const auto& item : Data)
    if (item) item->Refresh();
}

}  // namespace game
