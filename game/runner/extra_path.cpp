// Point gathering and the smoothed outline of an extra path.
#include "game/runner/extra_path.h"

#include <algorithm>
#include <cmath>

#include "game/runner/bezier.h"
#include "game/runner/rotation_blend.h"
#include "platform/engine/game_object.h"

namespace game {
namespace {

// Gathers child objects as path points and turns them into a closed, curved outline with markers
// for an editor. EditorView rebuilds the outline from points on each call, while Awake only fills
// an empty list.
constexpr glm::vec4 kOutlineDot{0, 0, 0, 1};
constexpr glm::vec4 kRawPoint{1, 0, 1, 1};

}  // namespace

void ExtraPath::GatherPoints() {
  points.clear();
  for (engine::Transform* child : Xform().Children()) points.emplace_back(&child->Owner());
}

std::vector<glm::vec3> ExtraPath::GetEdgePoints(const std::vector<engine::Ref<engine::GameObject>>& _points) const {
  std::vector<glm::vec3> positions;
  for (const auto& p : _points)
    if (p) positions.push_back(p->Xform().Position());
  std::vector<glm::vec3> out;
  if (positions.empty()) return out;
  // A non-positive or NaN step would never finish a segment; one step per segment is the floor.
  const float detail = curveDetail > 0 ? curveDetail : 1.0f;
  // The default 0.2 gives 5 steps and 0.3 gives 4, as a part step rounds up.
  const int steps = std::clamp(static_cast<int>(std::ceil(1.0f / detail)), 1, 1000);
  // The modulo joins the last point to the first. Each segment leaves out its end, which the next
  // one starts with, so three points at 5 steps give 15 positions without repeats.
  for (size_t i = 0; i < positions.size(); ++i) {
    const glm::vec3 a = positions[i];
    const glm::vec3 b = positions[(i + 1) % positions.size()];
    const glm::vec3 control = Bezier::Control(a, b, SlerpVector(a, b, 0.5f));
    for (int k = 0; k < steps; ++k)
      out.push_back(Bezier::Curve(a, control, b, static_cast<float>(k) / static_cast<float>(steps)));
  }
  return out;
}

ExtraPath::Drawing ExtraPath::EditorView() {
  // Must precede GetEdgePoints, or the outline would show the previous children.
  if (LiveUpdate) GatherPoints();
  SmoothPoints = GetEdgePoints(points);
  Drawing d;
  d.lines = SmoothPoints;
  for (const glm::vec3& p : SmoothPoints)
    d.spheres.push_back({GizmoOutline::Kind::Sphere, p, glm::vec3(0.04f), 0.02f, kOutlineDot});
  for (const auto& p : points)
    if (p) d.spheres.push_back({GizmoOutline::Kind::Sphere, p->Xform().Position(), glm::vec3(0.4f), 0.2f, kRawPoint});
  return d;
}

void ExtraPath::Awake() {
  // A list set in content wins over the children.
  if (points.empty()) GatherPoints();
}

}  // namespace game
