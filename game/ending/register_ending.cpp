// The level ending's types and fields, named as content spells them.
#include "game/ending/register_ending.h"

#include "game/ending/cake_distribution.h"
#include "game/ending/customer_ending.h"
#include "game/ending/customer_face.h"
#include "game/ending/ending_anim_panel.h"
#include "game/ending/finish_line.h"
// Complete types for the reference fields' codecs.
#include "platform/engine/animator.h"
#include "platform/engine/physics.h"
#include "platform/engine/registry.h"
#include "platform/engine/render.h"
#include "platform/engine/ui_graphic.h"
#include "platform/engine/ui_text.h"

namespace game {

// Ties the strings used in content to C++ members, one chain per type: Field entries for data,
// Method entries for calls made by name. The strings are separate from the identifiers, so
// renaming a member must leave its string alone or existing content no longer matches. Runtime
// state such as caught_ or reacting_ is not listed. Each record type is registered ahead of the
// component that holds it.
void RegisterEndingComponents(engine::ComponentRegistry& r) {
  // May stay empty: FinishLine's Awake then takes the collider on its own object.
  r.Component<FinishLine>("FinishLine").Field("col", &FinishLine::col);
  // A plain record, not a component: it is filled in as the nested ramp field of CakeDistribution.
  r.Struct<Ramp>("Ramp")
      .Field("rampMaterial", &Ramp::rampMaterial)
      .Field("rampCollider", &Ramp::rampCollider)
      .Field("customer", &Ramp::customer)
      .Field("DeliveryCakePos", &Ramp::DeliveryCakePos)
      .Field("anim", &Ramp::anim);
  // The cash range and delivery time are compile-time constants shared by all ramps, so they have
  // no entry here.
  r.Component<CakeDistribution>("CakeDistribution")
      .Field("ramp", &CakeDistribution::ramp)
      .Field("isLast", &CakeDistribution::isLast)
      .Field("ThrowPoint", &CakeDistribution::ThrowPoint)
      .Field("cakeSplat", &CakeDistribution::cakeSplat);
  // The order of allRamps matters, because its last entry supplies the final customer and
  // animator. Splat and SplatTop may stay empty, as Awake fills them from the level flow.
  r.Component<CustomerEndingRef>("CustomerEndingRef")
      .Field("customerCamera", &CustomerEndingRef::customerCamera)
      .Field("giftBoxAnim", &CustomerEndingRef::giftBoxAnim)
      .Field("playerPoint", &CustomerEndingRef::playerPoint)
      .Field("throwPoint", &CustomerEndingRef::throwPoint)
      .Field("allRamps", &CustomerEndingRef::allRamps)
      .Field("Splat", &CustomerEndingRef::Splat)
      .Field("SplatTop", &CustomerEndingRef::SplatTop)
      .Field("SplatBottom", &CustomerEndingRef::SplatBottom)
      .Field("flame", &CustomerEndingRef::flame)
      .Field("heart", &CustomerEndingRef::heart)
      .Field("bangPoint", &CustomerEndingRef::bangPoint)
      .Field("eatableCake", &CustomerEndingRef::eatableCake)
      .Field("SecondCustomer", &CustomerEndingRef::SecondCustomer)
      .Field("cakeSplat", &CustomerEndingRef::cakeSplat)
      .Field("eatCakeSplat", &CustomerEndingRef::eatCakeSplat)
      .Field("stackPos", &CustomerEndingRef::stackPos)
      .Method("OnEndingStart", &CustomerEndingRef::OnEndingStart)
      .Method("Dance", &CustomerEndingRef::Dance)
      .Method("Yell", &CustomerEndingRef::Yell)
      .Method("Throw", &CustomerEndingRef::Throw)
      .Method("Eat", &CustomerEndingRef::Eat)
      .Method("CakeOnFace", &CustomerEndingRef::CakeOnFace)
      .Method("GiftBox", &CustomerEndingRef::GiftBox);
  // An empty state or cake matches anything, so a row with both empty belongs last in looks; rows
  // after it are never reached.
  r.Struct<FaceLook>("FaceLook")
      .Field("state", &FaceLook::state)
      .Field("cake", &FaceLook::cake)
      .Field("material", &FaceLook::material);
  r.Component<CustomerFace>("CustomerFace")
      .Field("anim", &CustomerFace::anim)
      .Field("ramp", &CustomerFace::ramp)
      .Field("face", &CustomerFace::face)
      .Field("looks", &CustomerFace::looks);
  // The method names repeat those of CustomerEndingRef, but these also hide the panel, which stops
  // its countdown.
  r.Component<EndingAnimPanel>("EndingAnimPanel")
      .Field("GoodPanel", &EndingAnimPanel::GoodPanel)
      .Field("BadPanel", &EndingAnimPanel::BadPanel)
      .Field("timerImg", &EndingAnimPanel::timerImg)
      .Field("timerText", &EndingAnimPanel::timerText)
      .Method("Dance", &EndingAnimPanel::Dance)
      .Method("Yell", &EndingAnimPanel::Yell)
      .Method("Throw", &EndingAnimPanel::Throw)
      .Method("Eat", &EndingAnimPanel::Eat)
      .Method("CakeOnFace", &EndingAnimPanel::CakeOnFace)
      .Method("GiftBox", &EndingAnimPanel::GiftBox);
}

}  // namespace game
