// The shop panel: its instance, the showing set-up, and buying with cash or videos.
#include "game/shop/shop_system.h"

#include <string>

#include "game/core/game_data.h"
#include "monetization/analytics/analytics_manager.h"
#include "monetization/core/method_invoker.h"
#include "monetization/hub/ads_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"

namespace game {

// Finds the single live shop, sets up its tabs at each showing and carries purchases from the
// click to the stored keys. A cash purchase finishes within the call. A video purchase continues
// in callbacks that may outlive the panel, so they hold a Ref, a position and a category instead
// of a tab reference. While the panel lives, both ways unlock, select, redraw the tab and then
// report. An item already owned is just selected, with no charge and no report.
void ReportShopPurchase(Category category, int index) {
  monetization::AnalyticsManager::ReportCustomEvent(monetization::AnalyticsType::Extras,
                                                    {"Shop", CategoryName(category), std::to_string(index)});
}

ShopSystem* ShopSystem::Instance() {
  // The cached instance is checked again on each call, since its object may have been marked for
  // destruction since the last one; the scene is searched only when that check fails.
  if (ShopSystem* live = instance_.Get(); live && live->Usable()) return live;
  instance_ = nullptr;
  engine::Engine* engine = engine::Engine::Current();
  if (!engine) return nullptr;
  for (ShopSystem* shop : engine->FindObjectsOfType<ShopSystem>(/*include_inactive=*/true))
    if (shop->Usable()) {
      instance_ = shop;
      return shop;
    }
  return nullptr;
}

ShopSystem::OnChange* ShopSystem::ChangeEvent() {
  ShopSystem* shop = Instance();
  return shop ? &shop->OnShopUpgrade : nullptr;
}

int ShopSystem::SelectedItemAt(int position) {
  if (ShopSystem* shop = Instance(); shop && position >= 0 && position < static_cast<int>(shop->Tabs.size()))
    return shop->Tabs[static_cast<size_t>(position)].SelectedItem();
  if (position < static_cast<int>(Category::Hands) || position > static_cast<int>(Category::Donut)) return 0;
  return ShopSelectedKey(static_cast<Category>(position)).Get();
}

int ShopSystem::TabPosition(const Tabs_Data& tab) const {
  // Compares addresses, not contents, so a copy of a tab gives -1.
  for (size_t i = 0; i < Tabs.size(); ++i)
    if (&Tabs[i] == &tab) return static_cast<int>(i);
  return -1;
}

// ---- Lifecycle ---------------------------------------------------------------------------------

bool ShopSystem::Usable() const { return !removed_ && !engine::DestroyPendingInHierarchy(Owner()); }

void ShopSystem::Awake() {
  if (Instance() != this) {
    engine::LogWarning("game", "a second shop on " + Owner().Path() + " removes itself");
    // Set at once, so that Usable() and OnEnable() already reject this duplicate whatever the
    // moment at which Destroy takes effect.
    removed_ = true;
    GetEngine().Destroy(*this);
  }
}

void ShopSystem::OnEnable() {
  if (removed_) return;
  for (Tabs_Data& tab : Tabs) tab.Setup();
}

void ShopSystem::OnDisable() {
  // A notice left up when the panel closed would block the next showing's notice for good.
  StopRoutine(notice_);
  if (notEnoughCoins) notEnoughCoins->SetActive(false);
}

void ShopSystem::OnDestroy() {
  // The items outlive nothing of ours, but one held elsewhere must not reach a freed tab.
  for (Tabs_Data& tab : Tabs)
    for (const auto& item : tab.Data)
      if (item && item->MyTab == &tab) item->MyTab = nullptr;
}

// ---- Selection and purchases -------------------------------------------------------------------

void ShopSystem::SelectItem(Tabs_Data& tab, int index) {
  ShopBtn* item = tab.Item(index);
  if (!item) return;
  item->SelectItem();
  tab.Refresh();
}

void ShopSystem::BuyWithCoins(Tabs_Data& tab, int index) {
  ShopBtn* item = tab.Item(index);
  if (!item) return;
  if (item->Owned()) {
    SelectItem(tab, index);
    return;
  }
  const int price = item->PriceToPay();
  const int cash = GameData::Coins();
  if (cash >= price) {
    // With 250 in cash and a price of 100, 150 is left; cash equal to the price is enough and
    // leaves 0.
    GameData::SetCoins(cash - price);
    // Unlock comes before select: UnlockItem sets the state to Unlocked and would wipe out the
    // selection if it ran second.
    item->UnlockItem();
    item->SelectItem();
    tab.Refresh();
    ReportShopPurchase(tab.TabType, index);
    return;
  }
  // An inactive panel is turned away as well, because the notice is hidden again by a routine
  // running on this component.
  if (!notEnoughCoins || notEnoughCoins->ActiveSelf() || !IsActiveAndEnabled()) return;
  notEnoughCoins->SetActive(true);
  notice_ = StartRoutine(HideNoticeLater());
}

engine::Routine ShopSystem::HideNoticeLater() {
  co_await engine::Seconds{kNoticeSeconds};
  if (notEnoughCoins) notEnoughCoins->SetActive(false);
}

void ShopSystem::BuyWithVideo(Tabs_Data& tab, int index) {
  ShopBtn* item = tab.Item(index);
  if (!item) return;
  if (item->Owned()) {
    SelectItem(tab, index);
    return;
  }
  monetization::AdsManager* hub = monetization::AdsManager::Instance();
  if (!hub) {
    engine::LogWarning("game", "shop: no ad hub, no video");
    return;
  }
  // Taken now, while the tab reference is certainly valid; the callbacks look the tab up again by
  // this number.
  const int position = TabPosition(tab);
  const Category category = tab.TabType;
  engine::Ref<ShopSystem> self(this);
  hub->ShowRewarded(
      [self, position, category, index] {
        monetization::MethodInvoker::InvokeDelayed(
            [self, position, category, index] { CompleteVideoPurchase(self, position, category, index); },
            kVideoRewardDelay, /*ignoreTimeScale=*/false);
      },
      "Shop_" + CategoryName(category) + "_" + std::to_string(index));
}

void ShopSystem::CompleteVideoPurchase(engine::Ref<ShopSystem> shop, int position, Category category, int index) {
  // A position of -1, from a tab outside Tabs, fails this test and ends in the stored keys below.
  if (ShopSystem* s = shop.Get(); s && position >= 0 && position < static_cast<int>(s->Tabs.size())) {
    Tabs_Data& tab = s->Tabs[static_cast<size_t>(position)];
    // The category is compared again, so a different tab now standing at the same position does
    // not receive the reward.
    if (ShopBtn* item = tab.Item(index); item && tab.TabType == category) {
      item->UnlockItem();
      item->SelectItem();
      tab.Refresh();
      ReportShopPurchase(category, index);
      return;
    }
  }
  // The panel went away while the video played (a scene load): the reward is kept in the store, and
  // the next showing builds the items from it.
  ShopOwnedKey(category, index).Set(1);
  // No change event is raised on this path; the new choice shows once the key is read again, as
  // Tabs_Data::Setup does.
  ShopSelectedKey(category).Set(index);
  ReportShopPurchase(category, index);
}

}  // namespace game
