// FlameThrower: three flame jets that take turns for ever: the two outer jets, then the middle
// one, each phase TimeBtwFlames seconds. Starts when the thrower starts; StartFlaming restarts
// the cycle from the outer phase (one cycle at a time). Missing jets are skipped.
#pragma once
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"

namespace game {

class Flames;

class FlameThrower final : public engine::Component {
 public:
  // Editor fields.
  float TimeBtwFlames = 2;
  engine::Ref<Flames> leftFlame;
  engine::Ref<Flames> middleFlame;
  engine::Ref<Flames> rightFlame;

  void StartFlaming();

  void Start() override;

 private:
  engine::Routine Flaming();

  engine::RoutineHandle cycle_;
};

}  // namespace game
