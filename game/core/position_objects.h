// PositionObjects: a level-authoring aid that lays the "Gate"-tagged direct children of its object
// out along the track, `distance` apart toward -z from `startPos`, and puts `sp` half a spacing
// past the last one. Run by the level designer (not called during play). World positions.
#pragma once
#include <glm/glm.hpp>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace engine {
class GameObject;
}

namespace game {

class PositionObjects final : public engine::Component {
 public:
  engine::Ref<engine::GameObject> sp;
  std::vector<engine::Ref<engine::GameObject>> DirectChilds;
  float startPos = 0;
  float distance = 6;

  // Collects the direct children tagged "Gate", in hierarchy order.
  void GetDirectChilds();
  // First gate at (0, 0, startPos); each next at its own x, y and the previous z - distance.
  void PositionChilds();

 private:
  glm::vec3 pos_{0};  // the last position set
};

}  // namespace game
