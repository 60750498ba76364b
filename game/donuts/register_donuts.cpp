// The donut model's types and fields, by their content names (the C++ member names).
#include "game/donuts/register_donuts.h"

#include "game/donuts/donut_properties.h"
#include "game/donuts/machine_activator.h"
#include "game/donuts/machine_movement.h"
#include "game/donuts/punching_shapes.h"
#include "platform/engine/physics.h"
#include "platform/engine/registry.h"

namespace game {

// Gives the content loader a name for each enumerator, record field and component field of the
// donut model, paired with the C++ member that holds it. Enumerations come first, then the plain
// records, then the components. The quoted strings are the keys content files use, so renaming a
// member in C++ leaves content working only while its string here stays as it was.
void RegisterDonutComponents(engine::ComponentRegistry& r) {
  // The numbers are written out again rather than taken from the enumerators, so a change in
  // object_type.h must be repeated here, or content naming Bad would load a different value from
  // the one the code tests.
  r.Enum<ObjectType>("ObjectType", {{"Good", 0}, {"Bad", 1}});
  r.Enum<ColorLayer>("ColorLayer", {{"first", 0}});
  r.Enum<DiffShapes>("DiffShapes", {{"Simple", 0}, {"Star", 1}, {"Heart", 2}});

  r.Struct<DonutItems>("DonutItems").Field("Good", &DonutItems::Good).Field("Bad", &DonutItems::Bad);
  using DonutType = DonutProperties::DonutType;
  // The record is nested in DonutProperties but is registered under its bare name. Spelling and
  // case are part of each key, odd ones such as Fryed, CuttedDough and lower-case rainbow
  // included.
  r.Struct<DonutType>("DonutType")
      .Field("Name", &DonutType::Name)
      .Field("Dough", &DonutType::Dough)
      .Field("Fryed", &DonutType::Fryed)
      .Field("Rolled", &DonutType::Rolled)
      .Field("CuttedDough", &DonutType::CuttedDough)
      .Field("LiquidCream", &DonutType::LiquidCream)
      .Field("Apple", &DonutType::Apple)
      .Field("Bunties", &DonutType::Bunties)
      .Field("Lollipop", &DonutType::Lollipop)
      .Field("Sprinkle", &DonutType::Sprinkle)
      .Field("Strawberry", &DonutType::Strawberry)
      .Field("Berry", &DonutType::Berry)
      .Field("rainbow", &DonutType::rainbow)
      .Field("JCandy", &DonutType::JCandy)
      .Field("rainbowTopping", &DonutType::rainbowTopping)
      .Field("Unicorn", &DonutType::Unicorn)
      .Field("Wings", &DonutType::Wings)
      .Field("Parent", &DonutType::Parent);

  r.Component<DonutProperties>("DonutProperties")
      .Field("AllObjs", &DonutProperties::AllObjs)
      .Field("StinkyParticles", &DonutProperties::StinkyParticles)
      .Field("colider", &DonutProperties::colider)
      .Field("pickableCake", &DonutProperties::pickableCake)
      .Field("VIP", &DonutProperties::VIP)
      .Field("JumpCurve", &DonutProperties::JumpCurve)
      .Field("Index", &DonutProperties::Index)
      .Field("isRolled", &DonutProperties::isRolled)
      .Field("isCuted", &DonutProperties::isCuted)
      .Field("IsBaked", &DonutProperties::IsBaked);

  // StartMoving is registered beside the fields so that it too can be reached by name, as _Reset
  // is for MachineActivator.
  r.Component<MachineMovement>("MachineMovement")
      .Method("StartMoving", &MachineMovement::StartMoving)
      .Field("Handle", &MachineMovement::Handle)
      .Field("DownPos", &MachineMovement::DownPos)
      .Field("rotation", &MachineMovement::rotation)
      .Field("behavior", &MachineMovement::behavior)
      .Field("playOnUpdate", &MachineMovement::playOnUpdate)
      .Field("canRotate", &MachineMovement::canRotate)
      .Field("OnBottom", &MachineMovement::OnBottom);
  r.Component<MachineActivator>("MachineActivator")
      .Method("_Reset", &MachineActivator::_Reset)
      .Field("GoodVariant", &MachineActivator::GoodVariant)
      .Field("BadVariant", &MachineActivator::BadVariant)
      .Field("MixVariant", &MachineActivator::MixVariant)
      .Field("haveMix", &MachineActivator::haveMix)
      .Field("difficultyFactor", &MachineActivator::difficultyFactor);
  // The private subscription members stay out: OnEnable and OnDisable set them at run time, and a
  // loaded value would name a subscription that was never made.
  r.Component<PunchingShapes>("PunchingShapes")
      .Field("Circle", &PunchingShapes::Circle)
      .Field("Heart", &PunchingShapes::Heart)
      .Field("Star", &PunchingShapes::Star)
      .Field("CircleLogo", &PunchingShapes::CircleLogo)
      .Field("heartlogo", &PunchingShapes::heartlogo)
      .Field("StarLogo", &PunchingShapes::StarLogo);
}

}  // namespace game
