// Showing the cutter head and sign of the selected design.
#include "game/donuts/punching_shapes.h"

#include "game/core/shown.h"
#include "game/donuts/donut_properties.h"
#include "game/shop/shop_system.h"
#include "platform/engine/game_object.h"

namespace game {
namespace {

// Shows the one of (ring, star, heart) that the selection names; false for another selection.
bool ShowSelected(const engine::Ref<engine::GameObject>& ring, const engine::Ref<engine::GameObject>& star,
                  const engine::Ref<engine::GameObject>& heart) {
  const int s = DonutProperties::ShopDonutSelection();
  if (s < 0 || s > 2) return false;
  SetShown(ring, s == 0);
  SetShown(star, s == 1);
  SetShown(heart, s == 2);
  return true;
}

}  // namespace

void PunchingShapes::ChangeShape() { ShowSelected(Circle, Star, Heart); }
void PunchingShapes::ChangeLogo() { ShowSelected(CircleLogo, StarLogo, heartlogo); }

void PunchingShapes::Start() {
  for (const auto* o : {&Circle, &Heart, &Star, &CircleLogo, &heartlogo, &StarLogo}) SetShown(*o, false);
  ChangeShape();
  ChangeLogo();
}

void PunchingShapes::OnEnable() {
  engine::Event<>* shop = ShopSystem::ChangeEvent();
  if (!shop) return;
  engine::Ref<PunchingShapes> self(this);
  shape_subscription_ = shop->Add([self] {
    if (self) self->ChangeShape();
  });
  logo_subscription_ = shop->Add([self] {
    if (self) self->ChangeLogo();
  });
  subscribed_to_ = shop;
}

void PunchingShapes::OnDisable() {
  // Removed only from the event they were added to: a shop replaced meanwhile has its own ids.
  if (subscribed_to_ && ShopSystem::ChangeEvent() == subscribed_to_) {
    subscribed_to_->Remove(shape_subscription_);
    subscribed_to_->Remove(logo_subscription_);
  }
  subscribed_to_ = nullptr;
  shape_subscription_ = logo_subscription_ = 0;
}

}  // namespace game
