// The outline rules of DrawGizmose.
#include "game/core/draw_gizmose.h"

#include "platform/engine/game_object.h"
#include "platform/engine/physics.h"

namespace game {

// Works out one outline per call, trying a sphere collider, then a box, then the stored m_Shape. A
// collider found overwrites m_Shape, so its shape remains the fallback if that collider later goes
// away.
GizmoOutline DrawGizmose::Outline() {
  GizmoOutline out;
  out.color = color;
  engine::Transform& t = Xform();
  if (auto* sphere = Owner().GetComponent<engine::SphereCollider>()) {
    m_Shape = Shape::Sphere;
    out.kind = GizmoOutline::Kind::Sphere;
    out.center = ObjPosition ? t.Position() : t.TransformPoint(sphere->center);
    out.radius = ObjPosition ? 1.0f : sphere->radius;
    return out;
  }
  if (auto* box = Owner().GetComponent<engine::BoxCollider>()) {
    m_Shape = Shape::Box;
    out.kind = GizmoOutline::Kind::Box;
    if (ObjPosition) {
      out.center = t.Position();
      out.size = t.LossyScale();
    } else {
      const engine::Aabb bounds = box->WorldBounds();
      out.center = (bounds.min + bounds.max) * 0.5f;
      // Collider size times scale: 2 at scale 3 gives 6.
      out.size = box->size * t.LossyScale();
    }
    return out;
  }
  // This stays on after the call, so a collider added later is still outlined at the object's own
  // position.
  ObjPosition = true;
  out.center = t.Position();
  if (m_Shape == Shape::Sphere) {
    out.kind = GizmoOutline::Kind::Sphere;
    out.radius = 1.0f;
  } else {
    out.kind = GizmoOutline::Kind::Box;
    out.size = t.LossyScale();
  }
  return out;
}

}  // namespace game
