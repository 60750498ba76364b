// DrawGizmose: an authoring outline (a solid box or sphere in a colour) over an object's collider,
// drawn by an editor view. Headless nothing is drawn: Outline() works out what would be drawn, so a
// desktop debug view can draw it later. GizmoOutline is also what LevelProperties uses for its
// start-position marker. Relies on the engine's box and sphere colliders; world-space results.
#pragma once
#include <glm/glm.hpp>

#include "platform/engine/component.h"

namespace game {

struct GizmoOutline {
  enum class Kind { Box, Sphere };
  Kind kind = Kind::Box;
  glm::vec3 center{0};
  glm::vec3 size{1};  // boxes
  float radius = 1;   // spheres
  glm::vec4 color{1};
};

class DrawGizmose final : public engine::Component {
 public:
  enum class Shape { Box = 0, Sphere = 1 };

  glm::vec4 color{1};
  // Draw at the object's own position and scale rather than the collider's.
  bool ObjPosition = false;
  Shape m_Shape = Shape::Box;

  // A sphere collider gives a sphere, else a box collider a box (m_Shape follows); with neither,
  // ObjPosition is forced on and m_Shape decides.
  GizmoOutline Outline();
};

}  // namespace game
