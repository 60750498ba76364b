// Rotator: when an object tagged m_tag enters its trigger, turns Path back to no rotation and moves
// it onto m_transform's position (taken at the start) over Duration seconds, logging the rotation
// each frame at error level. Each entry starts its own routine. Relies on the engine's triggers
// (a collider on this object); references are checked every frame.
#pragma once
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace engine {
class Collider;
class GameObject;
}  // namespace engine

namespace game {

class Rotator final : public engine::Component {
 public:
  engine::Ref<engine::GameObject> Path;         // the object turned and moved
  engine::Ref<engine::GameObject> m_transform;  // where Path goes
  std::string m_tag;
  float Duration = 1;

  void OnTriggerEnter(engine::Collider& other) override;

 private:
  engine::Routine Turn();

  [[maybe_unused]] bool done = false;  // kept for content; never set
};

}  // namespace game
