// PunchingShapes: the cutter machine's three heads (ring, heart, star) and their signs. The head
// and sign of the design chosen in the shop's donut tab are shown, the others hidden, when the
// machine starts and on every shop change while it is enabled (through the shop's change event,
// ShopSystem::ChangeEvent). A selection outside 0..2 changes nothing.
#pragma once
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/object.h"

namespace engine {
class GameObject;
}

namespace game {

class PunchingShapes final : public engine::Component {
 public:
  // Editor fields, in declaration order.
  engine::Ref<engine::GameObject> Circle;
  engine::Ref<engine::GameObject> Heart;
  engine::Ref<engine::GameObject> Star;
  engine::Ref<engine::GameObject> CircleLogo;
  engine::Ref<engine::GameObject> heartlogo;
  engine::Ref<engine::GameObject> StarLogo;

  // The head, then the sign, of the shop's donut selection (0 ring, 1 star, 2 heart).
  void ChangeShape();
  void ChangeLogo();

  void OnEnable() override;
  void Start() override;
  void OnDisable() override;

 private:
  engine::Event<>* subscribed_to_ = nullptr;
  engine::Event<>::Id shape_subscription_ = 0;
  engine::Event<>::Id logo_subscription_ = 0;
};

}  // namespace game
