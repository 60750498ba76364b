// The track's types and fields by their content names.
#include "game/track/register_track.h"

#include <string>
#include <utility>
#include <vector>

#include "game/donuts/donut_properties.h"
#include "game/donuts/machine_movement.h"  // complete types for the reference fields
#include "game/runner/extra_path.h"
#include "game/track/button_trigger.h"
#include "game/track/cash_pick.h"
#include "game/track/change_ramp_width.h"
#include "game/track/donut_pickable.h"
#include "game/track/flame_thrower.h"
#include "game/track/flames.h"
#include "game/track/hammer.h"
#include "game/track/key.h"
#include "game/track/key_bar.h"
#include "game/track/magnet_controller.h"
#include "game/track/magnet_pickable.h"
#include "platform/engine/game_object.h"
#include "platform/engine/particles.h"
#include "platform/engine/physics.h"
#include "platform/engine/registry.h"
#include "platform/engine/ui_graphic.h"

namespace game {

// Binds the track's components, enums, fields and callable methods to the text names that content
// files use, so scenes can create them, fill them in and call them. Each type is entered in the
// given registry by a chain of calls pairing a name with a member pointer. State that exists only
// at run time, such as a pickup's spent flag or the ramp's chosen side, is left out.
void RegisterTrackComponents(engine::ComponentRegistry& r) {
  using Type = DonutPickable::DonutPickableType;
  std::vector<std::pair<std::string, int>> pick_types;
  // The names come from PickTypeName, so content and messages share one list. The bound is
  // inclusive and gives 21 pairs, from IncreaseDonut at 0 to ExtraPath at 20. It relies on the
  // values having no gaps and on ExtraPath being the last: a type added after it needs this bound
  // moved and a name added to the table.
  for (int i = 0; i <= static_cast<int>(Type::ExtraPath); ++i)
    pick_types.emplace_back(PickTypeName(static_cast<Type>(i)), i);
  r.Enum<Type>("DonutPickableType", std::move(pick_types));
  // The strings are what content is matched by, odd spellings included. Renaming a member in C++
  // is harmless while its string stays; changing the string cuts off content that uses it.
  r.Component<DonutPickable>("DonutPickable")
      .Field("PickType", &DonutPickable::PickType)
      .Field("objType", &DonutPickable::objType)
      .Field("canDestroy", &DonutPickable::canDestroy)
      .Field("DestroyChild", &DonutPickable::DestroyChild)
      .Field("newColor", &DonutPickable::newColor)
      .Field("layerToColor", &DonutPickable::layerToColor)
      .Field("HurrdleParent", &DonutPickable::HurrdleParent)
      .Field("isDefined", &DonutPickable::isDefined)
      .Field("playerProperty", &DonutPickable::playerProperty)
      .Field("Handle", &DonutPickable::Handle)
      .Field("extraPath", &DonutPickable::extraPath)
      .Field("isRewarded", &DonutPickable::isRewarded)
      .Field("cashAnimValue", &DonutPickable::cashAnimValue)
      .Field("adIcon", &DonutPickable::adIcon);

  // Play and Stop are exposed by name as well as the fields, so a scene can drive a jet without a
  // FlameThrower.
  r.Component<Flames>("Flames")
      .Method("Play", &Flames::Play)
      .Method("Stop", &Flames::Stop)
      .Field("flameParticle", &Flames::flameParticle)
      .Field("boxCollider", &Flames::boxCollider);
  r.Component<FlameThrower>("FlameThrower")
      .Method("StartFlaming", &FlameThrower::StartFlaming)
      .Field("TimeBtwFlames", &FlameThrower::TimeBtwFlames)
      .Field("leftFlame", &FlameThrower::leftFlame)
      .Field("middleFlame", &FlameThrower::middleFlame)
      .Field("rightFlame", &FlameThrower::rightFlame);
  // These two method names are the hammer's only way in, since the scene binds them to the swing;
  // dropping either would break that binding.
  r.Component<Hammer>("Hammer")
      .Method("ShineAndCrack", &Hammer::ShineAndCrack)
      .Method("ResetCrack", &Hammer::ResetCrack)
      .Field("shine", &Hammer::shine)
      .Field("crack", &Hammer::crack);

  // These numbers are written out by hand and must be kept equal to the values in PathSide_Enum.
  r.Enum<ChangeRampWidth::PathSide_Enum>("PathSide_Enum", {{"Mid", 0}, {"Left", 1}, {"Right", 2}});
  // Values that content gives these two fields last only until the first donut enters, when the
  // lane constants replace them.
  r.Component<ChangeRampWidth>("ChangeRampWidth")
      .Field("minValue", &ChangeRampWidth::minValue)
      .Field("MaxValue", &ChangeRampWidth::MaxValue);

  r.Component<CashPick>("CashPick").Field("value", &CashPick::value);
  // Has no fields to set; the name alone lets content place the component.
  r.Component<Key>("Key");
  r.Component<KeyBar>("KeyBar").Method("HideWithDelay", &KeyBar::HideWithDelay).Field("keys", &KeyBar::keys);
  // Content may leave col unset, because Awake then takes the collider from the pickup's own
  // object.
  r.Component<Magnet_Pickable>("Magnet_Pickable")
      .Field("MagnetObj", &Magnet_Pickable::MagnetObj)
      .Field("col", &Magnet_Pickable::col);
  // TotalTime is read afresh at each start of the countdown, and zero or less ends it on its first
  // step.
  r.Component<MagnetController>("MagnetController")
      .Field("MagneFillBar", &MagnetController::MagneFillBar)
      .Field("MagneFillImg", &MagnetController::MagneFillImg)
      .Field("TotalTime", &MagnetController::TotalTime);

  r.Enum<ButtonTrigger::triggerFunctionType>("triggerFunctionType", {{"cakeRing", 0}});
  r.Component<ButtonTrigger>("ButtonTrigger")
      .Field("type", &ButtonTrigger::type)
      .Field("canDestroy", &ButtonTrigger::canDestroy);
}

}  // namespace game
