// Flames: one flame jet, its particle and its danger zone (a box trigger on the jet's own object).
// A jet that lights becomes dangerous one second later; a stopped jet is harmless at once, even
// when it is stopped before that second is up. A "Player" donut in the zone is knocked off with
// the donuts in front of it and comes out burnt. Relies on the donut line. Main thread only.
#pragma once
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"

namespace engine {
class BoxCollider;
class Collider;
class ParticleSystem;
}  // namespace engine

namespace game {

class Flames final : public engine::Component {
 public:
  static constexpr float kArmSeconds = 1.0f;  // from lighting to danger
  static constexpr int kBurnAmount = 50;

  // Editor fields.
  engine::Ref<engine::ParticleSystem> flameParticle;
  engine::Ref<engine::BoxCollider> boxCollider;

  void Play();
  void Stop();
  // Lit (between Play and Stop), whether or not already dangerous.
  bool Lit() const { return lit_; }

  void OnTriggerEnter(engine::Collider& other) override;

 private:
  engine::Routine Arm();
  void SetZone(bool on);

  bool lit_ = false;
  engine::RoutineHandle arm_;
};

}  // namespace game
