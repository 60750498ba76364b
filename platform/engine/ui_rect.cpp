// Anchored layout: a rect's size and pivot place follow from its parent's rect, and its Transform's
// local position is kept on that place (or the place follows the Transform when code moved it).
#include "platform/engine/ui_rect.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>  // translate, scale

#include "platform/engine/engine.h"
#include "platform/engine/ui_canvas.h"

namespace engine {
namespace {

// The x and y of m * (p, 0, 1), each the same sum of the same products as in glm's product of a
// matrix and a vector (the zero's product is kept: it is not zero for an infinite or NaN entry).
// Raycasts place every graphic's corners, and z and w are never read.
glm::vec2 PlaceOnPlane(const glm::mat4& m, glm::vec2 p) {
  return (glm::vec2(m[0]) * p.x + glm::vec2(m[1]) * p.y) + (glm::vec2(m[2]) * 0.0f + glm::vec2(m[3]) * 1.0f);
}

// Bounds of a rect's corners under a transform matrix (xy plane).
UiRect Bounds(const UiRect& r, const glm::mat4& m) {
  const glm::vec2 first = PlaceOnPlane(m, r.min);
  UiRect out{first, first};
  for (const glm::vec2& c : {glm::vec2(r.max.x, r.min.y), r.max, glm::vec2(r.min.x, r.max.y)}) {
    const glm::vec2 p = PlaceOnPlane(m, c);
    out.min = glm::min(out.min, p);
    out.max = glm::max(out.max, p);
  }
  return out;
}

// The sweep under way on this thread (0 outside one) and the last one begun.
thread_local uint64_t active_sweep = 0;
thread_local uint64_t last_sweep = 0;

}  // namespace

LayoutSweep::LayoutSweep() : outermost_(active_sweep == 0) {
  if (outermost_) active_sweep = ++last_sweep;
}

LayoutSweep::~LayoutSweep() {
  if (outermost_) active_sweep = 0;
}

uint64_t LayoutSweep::Current() { return active_sweep; }

void RectTransform::Refresh() {
  if (active_sweep != 0) {
    if (swept_ == active_sweep) return;
    swept_ = active_sweep;
  }
  Transform& t = Xform();
  if (Canvas* c = OwnCanvas(); c && c->Enabled() && c->IsRoot()) {
    // The canvas drives its own rect: the whole screen.
    const UiRect rect = c->PlacedRect();
    anchor_min = anchor_max = glm::vec2(0);
    pivot = glm::vec2(0.5f);
    size_delta = size_ = rect.Size();
    anchored_position = glm::vec2(t.LocalPosition());
    written_local_ = seen_anchored_ = anchored_position;
    laid_out_ = true;
    return;
  }
  const UiRect parent = ParentRect();
  const glm::vec2 parent_size = parent.Size();
  size_ = parent_size * (anchor_max - anchor_min) + size_delta;
  const glm::vec2 reference = parent.min + parent_size * glm::mix(anchor_min, anchor_max, pivot);
  const glm::vec2 local(t.LocalPosition());
  // Code that moved the Transform (and left anchored_position alone) wins over the stored offset.
  if (laid_out_ && anchored_position == seen_anchored_ && local != written_local_)
    anchored_position = local - reference;
  const glm::vec2 placed = reference + anchored_position;
  if (placed != local) t.SetLocalPosition({placed, t.LocalPosition().z});
  written_local_ = placed;
  seen_anchored_ = anchored_position;
  laid_out_ = true;
}

UiRect RectTransform::ParentRect() {
  Transform* parent = Xform().Parent();
  if (!parent) {
    const Screen& s = GetEngine().GetScreen();
    return {{0, 0}, {static_cast<float>(s.width), static_cast<float>(s.height)}};
  }
  // Looked up again when the hierarchy (components included) has changed, or one of them is going.
  const uint64_t version = GetEngine().HierarchyVersion();
  if (parent_version_ != version || (parent_rect_ && parent_rect_->DestroyPending()) ||
      (parent_canvas_ && parent_canvas_->DestroyPending())) {
    parent_version_ = version;
    const GameObject& p = parent->Owner();
    parent_rect_ = p.GetComponent<RectTransform>();
    parent_canvas_ = parent_rect_ ? nullptr : p.GetComponent<Canvas>();
  }
  if (parent_rect_) return parent_rect_->LocalRect();
  if (parent_canvas_ && parent_canvas_->Enabled() && parent_canvas_->IsRoot()) return parent_canvas_->PlacedRect();
  return {};
}

Canvas* RectTransform::OwnCanvas() {
  // A canvas marked for destruction keeps its place until it goes, which moves the version.
  const uint64_t version = GetEngine().HierarchyVersion();
  if (canvas_version_ != version || (own_canvas_ && own_canvas_->DestroyPending())) {
    canvas_version_ = version;
    own_canvas_ = Owner().GetComponent<Canvas>();
  }
  return own_canvas_;
}

glm::vec2 RectTransform::Size() {
  Refresh();
  return size_;
}

UiRect RectTransform::LocalRect() {
  const glm::vec2 size = Size();
  return {-pivot * size, (glm::vec2(1) - pivot) * size};
}

UiRect RectTransform::Rect() {
  const UiRect local = LocalRect();
  const Transform& t = Xform();
  const glm::mat4 m = glm::translate(glm::mat4(1), t.LocalPosition()) * glm::mat4_cast(t.LocalRotation()) *
                      glm::scale(glm::mat4(1), t.LocalScale());
  return Bounds(local, m);
}

UiRect RectTransform::ScreenRect() {
  const UiRect local = LocalRect();
  return Bounds(local, Xform().LocalToWorld());
}

GameObject& CreateUiObject(Engine& engine, std::string name, Transform* parent) {
  GameObject& o = engine.CreateObject(std::move(name), parent);
  o.AddComponent<RectTransform>();
  return o;
}

}  // namespace engine
