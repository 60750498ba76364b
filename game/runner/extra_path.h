// ExtraPath: a track component holding the points of an optional detour the runner can follow
// (PlayerMovement::ExtraPath), and the smoothed outline a level designer sees of it. The points
// are its direct children in order unless content lists them. Relies on bezier.h and
// rotation_blend.h. Headless nothing is drawn: EditorView() works out what an editor would draw.
#pragma once
#include <glm/glm.hpp>
#include <vector>

#include "game/core/draw_gizmose.h"  // GizmoOutline, the shared shape of editor markers
#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace engine {
class GameObject;
}

namespace game {

class ExtraPath final : public engine::Component {
 public:
  // Editor fields.
  std::vector<engine::Ref<engine::GameObject>> points;
  std::vector<glm::vec3> SmoothPoints;  // the outline, for the editor view
  bool LiveUpdate = false;              // regather the children on every editor redraw
  float curveDetail = 0.2f;             // curve step of the outline

  // What an editor would draw: blue lines through `lines` in order, small black spheres on them
  // and magenta spheres on the raw points.
  struct Drawing {
    std::vector<glm::vec3> lines;
    std::vector<GizmoOutline> spheres;
  };

  // The validation step of the editor: points become the direct children, in order.
  void GatherPoints();
  // The closed outline through the world positions of _points: each point to the next (the last
  // to the first) as a quadratic curve through the spherical middle of the two positions, in
  // ceil(1 / curveDetail) steps. Destroyed points are skipped.
  std::vector<glm::vec3> GetEdgePoints(const std::vector<engine::Ref<engine::GameObject>>& _points) const;
  // Refreshes SmoothPoints (and the points first when LiveUpdate is set) and returns the drawing.
  Drawing EditorView();

  // Content without a point list takes the children, as the editor would have stored them.
  void Awake() override;
};

}  // namespace game
