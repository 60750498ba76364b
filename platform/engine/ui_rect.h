// The anchored rectangle of a UI object (RectTransform), laid out inside its parent's rectangle.
// It sits beside the object's Transform and keeps the two in step: the Transform's local position is
// the pivot's place in the parent (anchor reference point + anchored_position), and code that moves
// the Transform directly (flying coins, sliding panels) moves anchored_position with it. Local scale
// and rotation of the Transform apply around the pivot. Screen rects are pixels, (0, 0) bottom-left.
// Layout is recomputed on demand (no dirty flags); inside a LayoutSweep (the canvas's late update,
// raycasts) each rect is laid out once. Limits: rotated rects report their bounds.
#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <string>

#include "platform/engine/component.h"

namespace engine {

class Canvas;
class Engine;

// An axis-aligned rectangle: min is the bottom-left corner.
struct UiRect {
  glm::vec2 min{0};
  glm::vec2 max{0};
  glm::vec2 Size() const { return max - min; }
  glm::vec2 Center() const { return (min + max) * 0.5f; }
  float Width() const { return max.x - min.x; }
  float Height() const { return max.y - min.y; }
  // Min edges inside, max edges outside, so two rects that share an edge never both hold a point.
  bool Contains(glm::vec2 p) const { return p.x >= min.x && p.x < max.x && p.y >= min.y && p.y < max.y; }
};

class RectTransform final : public Component {
 public:
  // Fractions (0..1) of the parent's rect. Equal anchors pin a point; different ones stretch.
  glm::vec2 anchor_min{0.5f};
  glm::vec2 anchor_max{0.5f};
  // Fraction of this rect that sits at the anchored position, and about which scale applies.
  glm::vec2 pivot{0.5f};
  // Pivot offset from the anchor reference point, in the parent's units (canvas pixels).
  glm::vec2 anchored_position{0};
  // Size for point anchors; for stretching anchors, the size minus the anchors' span.
  glm::vec2 size_delta{100};

  // Width and height in the object's own (unscaled) units.
  glm::vec2 Size();
  // The rect in the object's own space, relative to its pivot (what children anchor to).
  UiRect LocalRect();
  // The rect in the parent's space, after the Transform's position, scale and rotation.
  UiRect Rect();
  // The rect on screen, in pixels.
  UiRect ScreenRect();

  // Lays this rect (and its parents) out now. The getters above call it; call it yourself before
  // reading the Transform of a UI object that was just re-anchored in the same frame (the canvas
  // lays everything out again at late update).
  void Refresh();

 private:
  uint64_t swept_ = 0;  // the sweep that last laid this rect out
  // Where the Transform's local position was last put, and the anchored position it came from:
  // telling which of the two game code changed since.
  bool laid_out_ = false;
  glm::vec2 written_local_{0};
  glm::vec2 seen_anchored_{0};
  glm::vec2 size_{0};  // from the last layout
  // The object's own canvas (null for none), as of the engine's hierarchy version canvas_version_:
  // every lay-out asks whether it is a root canvas's rect.
  Canvas* OwnCanvas();
  Canvas* own_canvas_ = nullptr;
  uint64_t canvas_version_ = 0;
  // The rect this one anchors to, in the parent's own space, laid out first. A UI root without a
  // parent anchors to the screen; a parent that is neither a rect nor a canvas is a point. The
  // parent's rect or (without one) canvas is kept as of hierarchy version parent_version_.
  UiRect ParentRect();
  RectTransform* parent_rect_ = nullptr;
  Canvas* parent_canvas_ = nullptr;
  uint64_t parent_version_ = 0;
};

// While one lives, each rect is laid out at most once; asked again, it keeps the layout it got. For
// reading many rects with no game code running in between, which could move them. Scopes nest;
// the outermost one counts.
class LayoutSweep {
 public:
  LayoutSweep();
  ~LayoutSweep();
  // The sweep under way on this thread, or 0 outside one. Never the same for two sweeps.
  static uint64_t Current();
  LayoutSweep(const LayoutSweep&) = delete;
  LayoutSweep& operator=(const LayoutSweep&) = delete;

 private:
  bool outermost_;
};

// A new object with a RectTransform (graphics and buttons need one to be hit).
GameObject& CreateUiObject(Engine& engine, std::string name, Transform* parent);

}  // namespace engine
