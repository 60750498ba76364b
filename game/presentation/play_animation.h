// PlayAnimation: plays the animator state "B" followed by animNo (for example "B3") on the
// animator of its own object when it starts, or when Animate is called. Relies on the engine's
// Animator; an object without one plays nothing.
#pragma once
#include <cstdint>

#include "platform/engine/animator.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace game {

class PlayAnimation final : public engine::Component {
 public:
  int32_t animNo = 0;

  void Animate();

  void Start() override { Animate(); }

 private:
  engine::Ref<engine::Animator> anim;  // fetched at each play
};

}  // namespace game
