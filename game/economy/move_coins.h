// MoveCoins: one coin icon of a coin burst. Move places it, grows it in 0.1 s, waits Delay, flies
// it to its target along the behavior curve in 1/speed s (following a world target's screen
// point through the level flow's camera, or a UI target's position), shrinks it over 0.5 s, gives
// a 10 ms haptic pulse and hides it, which returns it to its pool. The flight is a timed routine
// of this component. A coin without a target stays where it appeared.
#pragma once
#include <glm/glm.hpp>

#include "platform/engine/component.h"
#include "platform/engine/curve.h"
#include "platform/engine/object.h"
#include "platform/engine/ui_rect.h"

namespace engine {
class GameObject;
}

namespace game {

class MoveCoins final : public engine::Component {
 public:
  float speed = 10;
  engine::Ref<engine::GameObject> target;
  bool IsWordPosition = false;  // target is a world object, not a UI element
  float Delay = 0;
  // Flight progress over normalised time; straight and even unless content says otherwise.
  engine::AnimationCurve behavior = engine::AnimationCurve::Linear(0, 0, 1, 1);
  engine::Ref<engine::RectTransform> RT;

  // Starts the coin at local position pos.
  void Move(const glm::vec3& pos);
  // The last flight has ended (cleared by Move).
  bool Arrived() const { return startMove; }

  void Awake() override;

 private:
  engine::Routine Flight();
  // Where the target is on the canvas now; false without a target.
  bool TargetPoint(glm::vec3& out) const;

  bool startMove = false;
};

}  // namespace game
