// CakeDistribution: one customer ramp of the finish. Its trigger catches a line donut, judges it
// good or bad, shows a floating cash amount and hands it to the customer (a bad one is thrown to
// the ramp's throw point, where a splat shows). An ordinary ramp catches one cake; the last ramp
// piles up every remaining follower and receives the main cake, which starts the final customer.
// The main cake reaching an ordinary ramp ends the level there. Relies on the donut line, the
// runner, the level flow, CashAnim, the presentation managers and CustomerEndingRef.
#pragma once
#include <cstdint>
#include <glm/glm.hpp>

#include "game/donuts/object_type.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace engine {
class Animator;
class BoxCollider;
class Collider;
class GameObject;
class MeshRenderer;
}  // namespace engine

namespace game {

// The scene parts of one ramp (a record inside CakeDistribution); transforms held as their objects.
struct Ramp {
  engine::Ref<engine::MeshRenderer> rampMaterial;  // flashes white when a cake arrives
  engine::Ref<engine::BoxCollider> rampCollider;   // the catching trigger of an ordinary ramp
  engine::Ref<engine::GameObject> customer;
  engine::Ref<engine::GameObject> DeliveryCakePos;
  engine::Ref<engine::Animator> anim;              // the customer's animator
};

class CakeDistribution final : public engine::Component {
 public:
  static constexpr int kGoodCashMin = 50;
  static constexpr int kGoodCashMax = 149;
  static constexpr float kDeliverSeconds = 0.5f;
  static constexpr float kDeliveredScale = 0.8f;

  // Editor fields, in declaration order.
  Ramp ramp;
  bool isLast = false;
  engine::Ref<engine::GameObject> ThrowPoint;
  engine::Ref<engine::GameObject> cakeSplat;

  // What the ramp made of its last caught cake (the amount shown; stacked cakes show none).
  int32_t Cash() const { return cash_; }
  ObjectType Type() const { return type_; }
  bool IsBadCake() const { return isBadCake_; }
  bool IsMainCake() const { return isMainCake_; }
  // Cakes caught here (an ordinary ramp stops at one).
  int Caught() const { return caught_; }

  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  // The delivered cake has come to rest at DeliveryCakePos.
  void HandleCake(engine::GameObject& cake);

  bool isMainCake_ = false;
  glm::vec4 c_{1};
  int32_t cash_ = 0;
  ObjectType type_ = ObjectType::Good;
  bool isBadCake_ = false;
  int caught_ = 0;
};

}  // namespace game
