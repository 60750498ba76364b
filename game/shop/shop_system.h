// ShopSystem: the shop panel and its single instance. Each showing rebuilds the three tabs from the
// stored keys; purchases with cash or rewarded videos unlock and select an item, and every new
// selection raises OnShopUpgrade, which the hands, the donuts and the cutter follow. The instance is
// found even while the panel is hidden (its object inactive), so that readers woken with the level
// see it. Relies on GameData (cash), the ad hub and MethodInvoker (videos), and analytics.
#pragma once
#include <vector>

#include "game/shop/shop_btn.h"
#include "game/shop/tabs_data.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"

namespace engine {
class GameObject;
}

namespace game {

class ShopSystem final : public engine::Component {
 public:
  using OnChange = engine::Event<>;
  static constexpr float kNoticeSeconds = 2.0f;       // the not-enough-cash notice
  static constexpr float kVideoRewardDelay = 0.2f;    // from the reward to the unlock

  // Editor fields, in declaration order. Tabs is fixed: 0 Hands, 1 Jewellery, 2 Donut.
  std::vector<Tabs_Data> Tabs;
  engine::Ref<engine::GameObject> notEnoughCoins;
  // Raised on every selection. Subscribers add themselves when enabled and remove themselves when
  // disabled.
  OnChange OnShopUpgrade;

  // The first shop of the running scene (its object may be inactive); null when there is none.
  // A later shop that wakes while one exists removes itself.
  static ShopSystem* Instance();
  // The instance's OnShopUpgrade, which the donuts and the cutter follow; null while there is no shop.
  static OnChange* ChangeEvent();

  // The selected item of the tab at position in the instance's Tabs. With no shop, or no tab
  // there, the stored selection of the category with that number (0 when that is no category).
  static int SelectedItemAt(int position);

  // SelectItem of item index of tab, then the tab's Refresh. An index naming no item is ignored.
  void SelectItem(Tabs_Data& tab, int index);
  // Enough cash: pays the price, unlocks and selects the item, reports. Otherwise shows the
  // notice for 2 s; presses while it shows do nothing. An owned item is only selected.
  void BuyWithCoins(Tabs_Data& tab, int index);
  // Asks the hub for a rewarded video ("Shop_<Category>_<index>"); 0.2 s after the reward the item
  // is unlocked and selected and the purchase reported. If the shop is gone by then, the purchase
  // and the selection are still stored. An owned item is only selected.
  void BuyWithVideo(Tabs_Data& tab, int index);

  // The position of tab in Tabs, or -1.
  int TabPosition(const Tabs_Data& tab) const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  engine::Routine HideNoticeLater();
  // The video's reward landing: on this shop when it is alive, else in the stored keys.
  static void CompleteVideoPurchase(engine::Ref<ShopSystem> shop, int position, Category category, int index);

  // Not removed as a duplicate and not on an object being destroyed.
  bool Usable() const;

  engine::RoutineHandle notice_;
  bool removed_ = false;

  static inline engine::Ref<ShopSystem> instance_;
};

// Analytics of one purchase: Extras ["Shop", category name, index].
void ReportShopPurchase(Category category, int index);

}  // namespace game
