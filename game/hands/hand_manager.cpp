// The hands' nails, tattoos, tint and jewellery from the shop's selections.
#include "game/hands/hand_manager.h"

#include "game/core/shown.h"
#include "game/shop/shop_system.h"
#include "platform/engine/animator.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"

namespace game {
void HandManager::HandAnim() {
  if (Anim) Anim->SetFloat("Threshhold", kAnimThreshold);
}

void HandManager::EnableTatoos(bool enable) {
  for (const auto& tattoo : Tattos) SetShown(tattoo, enable);
}

void HandManager::OnHandChange() {
  if (Anim) HandAnim();
  const int s = ShopSystem::SelectedItemAt(kHandsTab);
  // 0 bare, 1 nails, 2 tattoos, 3 both; 4 tattoos tinted, later items everything tinted.
  const bool nails = s == 1 || s == 3 || s < 0 || s > 4;
  const bool tattoos = s != 0 && s != 1;
  SetShown(Nails, nails);
  EnableTatoos(tattoos);
  const bool default_tint = s >= 0 && s <= 3;
  if (engine::Material* material = handMaterial.Get(GetEngine().Materials()))
    material->SetMainColor(default_tint ? defaultHandColor : ChangedHandColor);
}

void HandManager::OnJewlleryChange() {
  if (Anim) HandAnim();
  const int s = ShopSystem::SelectedItemAt(kJewelleryTab);
  // 0 none, 1 lower bangle, 2 upper bangle, 3 both bangles, 4 rings, later items everything.
  const bool all = s < 0 || s > 4;
  SetShown(lowerBangle, all || s == 1 || s == 3);
  SetShown(UpperBangle, all || s == 2 || s == 3);
  SetShown(ThumbRing, all || s == 4);
  SetShown(MiddleRing, all || s == 4);
}

ShopSystem* HandManager::SubscribedTo() const { return (hand_id_ != 0 || jewellery_id_ != 0) ? shop_.Get() : nullptr; }

void HandManager::OnEnable() {
  if (!applied_) {
    applied_ = true;
    OnHandChange();
    OnJewlleryChange();
  }
  // A pending subscription from an earlier enabling (the component switched off and on while its
  // object stayed active keeps its routines) is replaced, not doubled.
  StopRoutine(pending_);
  pending_ = StartRoutine(SubscribeLater());
}

engine::Routine HandManager::SubscribeLater() {
  co_await engine::Seconds{kSubscribeDelay};
  Subscribe();
}

void HandManager::Subscribe() {
  ShopSystem* shop = ShopSystem::Instance();
  if (!shop) return;
  if (SubscribedTo() == shop) return;
  Unsubscribe();
  engine::Ref<HandManager> self(this);
  hand_id_ = shop->OnShopUpgrade.Add([self] {
    if (HandManager* h = self.Get()) h->OnHandChange();
  });
  jewellery_id_ = shop->OnShopUpgrade.Add([self] {
    if (HandManager* h = self.Get()) h->OnJewlleryChange();
  });
  shop_ = shop;
}

void HandManager::Unsubscribe() {
  if (ShopSystem* shop = shop_.Get()) {
    shop->OnShopUpgrade.Remove(hand_id_);
    shop->OnShopUpgrade.Remove(jewellery_id_);
  }
  shop_ = nullptr;
  hand_id_ = 0;
  jewellery_id_ = 0;
}

void HandManager::OnDisable() {
  StopRoutine(pending_);
  Unsubscribe();
}

}  // namespace game
