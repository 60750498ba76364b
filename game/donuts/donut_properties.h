// DonutProperties: one donut, in the line or on the track: sixteen layers, each a DonutItems with a
// good and an optional bad look, in three designs of which the one at Index is current, and three
// progress flags. The machine operations (donut_operations.cpp) only show and hide layers and
// request feedback; the finish judges a donut through IsBad. The design follows the shop's
// donut-tab selection (the shop's stored "DonutSlected") through the shop's change event
// (ShopSystem::ChangeEvent).
// Limits: the layer objects come from content; nothing is created here.
#pragma once
#include <functional>  // Delay's callback
#include <glm/glm.hpp>
#include <initializer_list>
#include <string>
#include <vector>

#include "game/donuts/donut_items.h"
#include "game/donuts/object_type.h"
#include "platform/engine/component.h"
#include "platform/engine/curve.h"
#include "platform/engine/event.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"

namespace engine {
class Collider;
class GameObject;
}  // namespace engine

namespace game {

class MachineMovement;

class DonutProperties final : public engine::Component {
 public:
  // One complete design: sixteen layers and the design's root object.
  class DonutType {
   public:
    std::string Name;  // editor label only
    DonutItems Dough;
    DonutItems Fryed;
    DonutItems Rolled;
    DonutItems CuttedDough;
    DonutItems LiquidCream;
    DonutItems Apple;
    DonutItems Bunties;
    DonutItems Lollipop;
    DonutItems Sprinkle;
    DonutItems Strawberry;
    DonutItems Berry;
    DonutItems rainbow;
    DonutItems JCandy;
    DonutItems rainbowTopping;
    DonutItems Unicorn;
    DonutItems Wings;
    engine::Ref<engine::GameObject> Parent;
  };

  // Editor fields, in declaration order.
  std::vector<DonutType> AllObjs;  // indexed by the design index, in DiffShapes order
  engine::Ref<engine::GameObject> StinkyParticles;
  engine::Ref<engine::Collider> colider;
  engine::Ref<engine::GameObject> pickableCake;  // the donut's own pickup (its type comes later)
  engine::Ref<engine::GameObject> VIP;
  engine::AnimationCurve JumpCurve;
  int Index = 0;
  bool isRolled = false;
  bool isCuted = false;
  bool IsBaked = false;

  // The shop's donut-tab selection (ShopSelectedKey(Category::Donut): "DonutSlected", default 0),
  // read at every call: the one reader of the selected design.
  static int ShopDonutSelection();

  // AllObjs[Index], or null when Index is outside the list.
  DonutType* CurrentDesign();
  const DonutType* CurrentDesign() const;
  // The local scale captured at start: the rest size of every pop.
  const glm::vec3& initObjSize() const { return initObjSize_; }

  // Every design's root hidden and its rolled layer shown; then the current design's root and
  // rolled layer shown and isRolled set. The argument is not used.
  void ChangeShape(ObjectType objType);
  // Unfried, burnt, or carrying a bad apple, bunties or sprinkles (on the current design).
  bool IsBad() const;
  // The two preset decorations (flags unchanged).
  void DonutSetOne();
  void DonutSetTwo();

  // ---- Machine operations (donut_operations.cpp) ----------------------------------------------
  // Each changes the donut only through its layers and flags and requests its feedback (pop, hop,
  // burst, sound, slow-down, cash label). Out of production order they leave the layers alone.
  void Roll(ObjectType objType, int amount);
  // `stand` is the cutter's press (may be null: no stroke).
  void CutDough(ObjectType objType, int amount, MachineMovement* stand);
  void Fry(ObjectType objType, int amount);
  void Flame(ObjectType objType, int amount);  // both arguments ignored
  // `layer` is carried, not used.
  void changeColor(const glm::vec4& clr, ObjectType objType, ColorLayer layer, int amount, bool canGenerateIncome);
  void RainbowColor(ObjectType objType, int amount);  // `amount` not used
  // The seven toppings.
  void lollipop(ObjectType objType, int amount);
  void Berry(ObjectType objType, int amount);
  void Apple(ObjectType objType, int amount);
  void Jcandy(ObjectType objType, int amount);
  void Strawberry(ObjectType objType, int amount);
  void Buntie(ObjectType objType, int amount);
  void Sprinkle(ObjectType objType, int amount);
  // The rewarded toppings (good variant only).
  void RainbowTopping(int amount);
  void Unicorn(int amount);
  void Wings(int amount);
  // Every shown layer turned good, bad looks cleared, VIP shown; needs a cut donut. `amount` not used.
  void Chef(int amount);

  // The pop: after `delay` seconds (or one frame), scales `obj` from this donut's rest size along
  // the runner's pop curve for 1/speed seconds. Start it on this donut (StartRoutine) so it stops
  // with the donut.
  engine::Routine Scale(engine::Ref<engine::GameObject> obj, float Multiplyer, float delay, float speed);
  // Waits `t` seconds, then calls `Callback` once. Start it on this donut.
  engine::Routine Delay(std::function<void()> Callback, float t);

  void OnEnable() override;
  void Start() override;
  void OnDisable() override;

 private:
  // Copies which of the listed layers the current design shows into every design, as `objType`.
  void FixInAllCakes(ObjectType objType);
  // Applies the shop's donut selection: only the chosen design's rolled dough is left shown.
  void OnShapeChange();
  void DisableBadItems();
  void DisableGoodItems();
  void DisableAllItems();
  // A preset: every layer hidden, then the fried body and the listed layers' good items shown (the
  // raw dough and the stink hidden). Null when there is no current design.
  DonutType* ShowPreset(std::initializer_list<DonutItems DonutType::*> layers);

  glm::vec3 initObjSize_{1};
  engine::Event<>* subscribed_to_ = nullptr;  // the shop event listened to while enabled
  engine::Event<>::Id subscription_ = 0;
};

}  // namespace game
