// FixedTouchField: the screen-wide touch area that steers the runner. The UI event system hands it
// pointer presses; every physics step it measures how far the pressing finger moved since the last
// step (TouchDist, pixels) from the frame's raw pointer events. One finger at a time: while one
// is down, other fingers are ignored (the game runs without multi-touch). The level flow reads
// Pressed and keeps the started flag (Flag) here.
#pragma once
#include <glm/glm.hpp>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/pointer.h"

namespace engine {
class GameObject;
}

namespace game {

class FixedTouchField final : public engine::Component, public engine::PointerHandler {
 public:
  // Shared by every touch field: the finger's movement during the last physics step, and whether
  // a finger is down on the field.
  static inline glm::vec2 TouchDist{0};
  static inline bool Pressed = false;
  // The level has been started by a touch (cleared by the level flow at set-up).
  static bool Flag();
  static void SetFlag(bool on);
  // TouchDist in screen widths and heights of the running engine's screen (zero without one).
  static glm::vec2 NormTouchDist();

  // Editor fields.
  glm::vec2 PointerOld{0};
  int PointerId = 0;
  bool isChangeInPos = true;  // per-step movement rather than distance from the press point
  engine::Ref<engine::GameObject> Help;  // hint shown while no finger is down

  void Awake() override;
  void OnEnable() override;
  void FixedUpdate() override;
  void Update() override;
  void OnDisable() override;
  void OnPointerDown(const engine::PointerEventData& data) override;
  void OnPointerUp(const engine::PointerEventData& data) override;
  void OnDrag(const engine::PointerEventData& data) override;

 private:
  static inline bool flag_ = false;
  // Follows the pressing finger through this frame's raw events, which the engine applied before
  // the physics steps, so a step sees where the finger is now rather than a frame late.
  void TrackPointer();
  void ShowHelp(bool shown);

  glm::vec2 temp_{0};
  glm::vec2 current_{0};  // latest known position of the pressing finger
};

}  // namespace game
