// DonutPickable: the one trigger component behind everything the donut line touches on the track
// apart from the hazards with their own behaviour: a free donut to collect, every machine, a
// hurdle, a ramp edge and a path switch, chosen by PickType. A contact from a "Player" object (a
// donut of the line) runs the type's action on the line or the runner, then the after-contact rule
// (hurdle collider back after 1 s, or hide the pickup or its first child). Relies on the donut
// line, the runner and the level flow; does nothing while any of them is missing. Main thread only.
#pragma once
#include <cstdint>
#include <glm/glm.hpp>

#include "game/donuts/object_type.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace engine {
class Collider;
class GameObject;
}  // namespace engine

namespace game {

class DonutProperties;
class ExtraPath;
class MachineMovement;

class DonutPickable final : public engine::Component {
 public:
  enum class DonutPickableType : int32_t {
    IncreaseDonut = 0,
    Roll = 1,
    Fry = 2,
    ChangeColor = 3,
    Buntie = 4,
    lollipop = 5,
    Sprinkle = 6,
    Strawberry = 7,
    Hurdle = 8,
    CutDough = 9,
    None = 10,
    Berry = 11,
    Rainbow = 12,
    Fall = 13,
    apple = 14,
    Jcandy = 15,
    RainbowTopping = 16,
    Unicorn = 17,
    Wings = 18,
    Flame = 19,
    ExtraPath = 20,
  };

  static constexpr float kHurdleColliderBack = 1.0f;  // seconds after a hurdle contact
  // A donut just knocked off lies still for a frame before its throw starts, and the donut behind
  // it would catch it back at once: joinable again only after this many seconds.
  static constexpr float kRejoinGrace = 0.25f;

  // Editor fields, in declaration order.
  DonutPickableType PickType = DonutPickableType::None;
  ObjectType objType = ObjectType::Good;
  bool canDestroy = false;
  bool DestroyChild = false;
  glm::vec4 newColor{1, 1, 1, 1};
  ColorLayer layerToColor = ColorLayer::first;
  engine::Ref<engine::GameObject> HurrdleParent;  // shown or hidden by the presence roll
  bool isDefined = false;                         // a hurdle that is always present
  engine::Ref<DonutProperties> playerProperty;    // IncreaseDonut: the donut that joins
  engine::Ref<MachineMovement> Handle;            // the cutter's press
  engine::Ref<game::ExtraPath> extraPath;
  bool isRewarded = false;
  int32_t cashAnimValue = 0;
  engine::Ref<engine::GameObject> adIcon;

  // The pickup's own collider (fetched at start, or at the first contact before that).
  engine::Collider* colider();
  // The four whole-line machines act once: true after their first contact.
  bool Spent() const { return spent_; }

  // The line's switch of a donut's own pickup: IncreaseDonut (joinable) or None.
  void SetJoinable(bool joinable);

  // The type's action for the "Player" object `entering`, then the after-contact rule.
  void Pick(engine::GameObject& entering);

  void Awake() override;
  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  // Optional hurdles: shown with the level's difficulty as the chance in ten.
  void RollPresence();
  void AfterContact();
  void CashEffectAt(engine::GameObject& at) const;
  static bool IsWholeLine(DonutPickableType type);

  engine::Ref<engine::Collider> colider_;
  bool spent_ = false;
  double joinable_since_ = -1e9;  // scaled time of the last switch to IncreaseDonut
};

// Name used for the type in content and messages ("Fry"); "" for a value outside the list.
const char* PickTypeName(DonutPickable::DonutPickableType type);

}  // namespace game
