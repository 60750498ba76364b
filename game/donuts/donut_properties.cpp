// Design choice, bulk hides, the bad-donut test and the presets.
#include "game/donuts/donut_properties.h"

#include "game/core/shown.h"
#include "game/shop/shop_system.h"
#include "game/shop/tabs_data.h"
#include "platform/engine/game_object.h"
#include "platform/engine/physics.h"

namespace game {
namespace {

// Picks which design a donut displays, hides or shows its layers in bulk, and judges the result
// from what is visible. Start and each shop change run the same path: set Index, clear that
// design's layers, then leave the rolled dough through ChangeShape. Index is the shared state,
// because the hides, presets and IsBad all work on the design it selects and must run after it is
// set.
constexpr int kDesignCount = 3;
// The cream tint of the second preset: the bytes 211, 144, 222, 1.
constexpr glm::vec4 kSetTwoCream{211.0f / 255, 144.0f / 255, 222.0f / 255, 1.0f / 255};

}  // namespace

// The stored value is returned unchecked, so a caller has to range-check it before using it as an
// index.
int DonutProperties::ShopDonutSelection() { return ShopSelectedKey(Category::Donut).Get(); }

DonutProperties::DonutType* DonutProperties::CurrentDesign() {
  if (Index < 0 || Index >= static_cast<int>(AllObjs.size())) return nullptr;
  return &AllObjs[static_cast<size_t>(Index)];
}

const DonutProperties::DonutType* DonutProperties::CurrentDesign() const {
  return const_cast<DonutProperties*>(this)->CurrentDesign();
}

// ---- Lifecycle ---------------------------------------------------------------------------------

void DonutProperties::OnEnable() {
  engine::Event<>* shop = ShopSystem::ChangeEvent();
  if (!shop) return;
  engine::Ref<DonutProperties> self(this);
  // The handler holds a Ref and tests it, so an event raised after the donut is gone does nothing.
  subscription_ = shop->Add([self] {
    if (self) self->OnShapeChange();
  });
  // The id has meaning only for this event, so the event is remembered along with it for
  // OnDisable.
  subscribed_to_ = shop;
}

void DonutProperties::OnDisable() {
  // Removed only from the event it was added to: a shop replaced meanwhile has its own ids.
  if (subscribed_to_ && ShopSystem::ChangeEvent() == subscribed_to_) subscribed_to_->Remove(subscription_);
  subscribed_to_ = nullptr;
  subscription_ = 0;
}

void DonutProperties::Start() {
  // Taken before a pop can change the scale, since Scale computes each size from this one.
  initObjSize_ = Xform().LocalScale();
  IsBaked = false;
  if (const DonutType* design = CurrentDesign()) {
    // A donut may start partly made, so its flags are read from the visible layers. This has to
    // precede OnShapeChange, which hides the fried body. Fried implies cut, as Fry does nothing to
    // an uncut donut.
    if (IsShown(design->Fryed.GetObjectByHierachy())) {
      isCuted = true;
      IsBaked = true;
    }
    if (IsShown(design->Rolled.GetObjectByHierachy())) isRolled = true;
    if (IsShown(design->CuttedDough.GetObjectByHierachy())) isCuted = true;
  }
  OnShapeChange();
}

// ---- Design ------------------------------------------------------------------------------------

void DonutProperties::OnShapeChange() {
  // Without a shop there is no selection to follow: the template's look stays.
  if (!ShopSystem::ChangeEvent()) return;
  const int s = ShopDonutSelection();
  // The list may hold fewer designs than the shop offers: with two entries, selection 2 is ignored
  // and the old Index and look stay.
  if (s < 0 || s >= kDesignCount || s >= static_cast<int>(AllObjs.size())) return;
  Index = s;
  SetShown(AllObjs[static_cast<size_t>(s)].Parent, true);
  DisableBadItems();
  DisableGoodItems();
  ChangeShape(ObjectType::Good);
}

void DonutProperties::ChangeShape(ObjectType /*objType*/) {
  for (DonutType& design : AllObjs) {
    // With the root hidden, no layer beneath it counts as shown, so the lookup on the next line
    // falls back to the good rolled look.
    SetShown(design.Parent, false);
    SetShown(design.Rolled.GetObjectByHierachy(), true);
  }
  if (DonutType* design = CurrentDesign()) {
    SetShown(design->Parent, true);
    SetShown(design->Rolled.GetObjectByHierachy(), true);
  }
  isRolled = true;
}

// ---- Bulk hides --------------------------------------------------------------------------------

void DonutProperties::DisableBadItems() {
  DonutType* d = CurrentDesign();
  if (!d) return;
  SetShown(d->Dough.Bad, false);
  SetShown(d->Fryed.Bad, false);
  SetShown(d->Rolled.Bad, false);
  SetShown(StinkyParticles, false);
  SetShown(d->LiquidCream.Bad, false);
  SetShown(d->Apple.Bad, false);
  SetShown(d->Berry.Bad, false);
  SetShown(d->Lollipop.Bad, false);
  SetShown(d->Sprinkle.Bad, false);
  SetShown(d->Bunties.Bad, false);
  SetShown(d->Strawberry.Bad, false);
  SetShown(d->JCandy.Bad, false);
}

void DonutProperties::DisableGoodItems() {
  DonutType* d = CurrentDesign();
  if (!d) return;
  for (DonutItems* layer : {&d->Dough, &d->Fryed, &d->Rolled, &d->LiquidCream, &d->Apple, &d->rainbow, &d->Berry,
                            &d->Bunties, &d->Lollipop, &d->Sprinkle, &d->Strawberry, &d->JCandy, &d->Unicorn,
                            &d->rainbowTopping})
    SetShown(layer->Good, false);
}

void DonutProperties::DisableAllItems() {
  DisableBadItems();
  DisableGoodItems();
}

// ---- Judging and presets -----------------------------------------------------------------------

bool DonutProperties::IsBad() const {
  const DonutType* d = CurrentDesign();
  if (!d) return true;  // no design, so no fried body
  // Only these three toppings can spoil a donut: a bad berry on a good fried body still passes,
  // while a donut with no fried look fails on the last test.
  return IsShown(d->Fryed.Bad.Get()) || IsShown(d->Apple.Bad.Get()) || IsShown(d->Bunties.Bad.Get()) ||
         IsShown(d->Sprinkle.Bad.Get()) || !IsShown(d->Fryed.Good.Get());
}

DonutProperties::DonutType* DonutProperties::ShowPreset(std::initializer_list<DonutItems DonutType::*> layers) {
  // Clearing comes first so toppings from earlier machines don't mix with the preset; the fried
  // body it hides is shown again below.
  DisableAllItems();
  DonutType* d = CurrentDesign();
  if (!d) return nullptr;
  SetShown(d->Fryed.Good, true);
  SetShown(d->Dough.Good, false);
  for (DonutItems DonutType::*layer : layers) SetShown((d->*layer).Good, true);
  SetShown(StinkyParticles, false);
  return d;
}

void DonutProperties::DonutSetOne() {
  ShowPreset({&DonutType::Sprinkle, &DonutType::JCandy, &DonutType::rainbow, &DonutType::rainbowTopping});
}

void DonutProperties::DonutSetTwo() {
  // The tint must follow the preset, because changeColor returns early unless a fried body is
  // visible. Passing false suppresses the cash label.
  if (ShowPreset({&DonutType::Berry, &DonutType::Unicorn, &DonutType::Sprinkle, &DonutType::Lollipop}))
    changeColor(kSetTwoCream, ObjectType::Good, ColorLayer::first, 0, false);
}

}  // namespace game
