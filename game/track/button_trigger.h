// ButtonTrigger: a trigger that disappears when a "Player" donut touches it (canDestroy). Its type
// is carried for content and not acted on.
#pragma once
#include <cstdint>

#include "platform/engine/component.h"

namespace engine {
class Collider;
}

namespace game {

class ButtonTrigger final : public engine::Component {
 public:
  enum class triggerFunctionType : int32_t { cakeRing = 0 };

  // Editor fields.
  triggerFunctionType type = triggerFunctionType::cakeRing;
  bool canDestroy = false;

  void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
