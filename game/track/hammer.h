// Hammer: the impact marks of a hammer hazard: a short flash and a crack on the road. The scene
// binds the two operations (to the hammer's swing); nothing in the game calls them.
#pragma once
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"

namespace engine {
class GameObject;
}

namespace game {

class Hammer final : public engine::Component {
 public:
  static constexpr float kShineSeconds = 0.05f;

  // Editor fields.
  engine::Ref<engine::GameObject> shine;
  engine::Ref<engine::GameObject> crack;

  // Shows both marks; the flash goes after kShineSeconds, the crack stays until ResetCrack.
  void ShineAndCrack();
  void ResetCrack();

 private:
  engine::Routine HideShine();

  engine::RoutineHandle flash_;
};

}  // namespace game
