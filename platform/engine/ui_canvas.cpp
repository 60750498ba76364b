// Canvas scaling, sorting and screen placement; canvas group combination.
#include "platform/engine/ui_canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"

namespace engine {

// Walks the components in place: a cash label looks up its canvas as it is placed, in the frame.
Canvas* CanvasOf(const GameObject& object) {
  for (const Transform* t = &object.Xform(); t; t = t->Parent())
    for (const std::unique_ptr<Component>& component : t->Owner().Components())
      if (auto* c = component->As<Canvas>(); c && !component->DestroyPending() && c->Enabled()) return c;
  return nullptr;
}

bool Canvas::IsRoot() const {
  const Transform* parent = Xform().Parent();
  return !parent || !CanvasOf(parent->Owner());
}

Canvas& Canvas::RootCanvas() {
  Canvas* root = this;
  for (const Transform* t = Xform().Parent(); t; t = t->Parent())
    if (Canvas* c = t->Owner().GetComponent<Canvas>(); c && c->Enabled()) root = c;
  return *root;
}

float Canvas::ScaleFactor() {
  if (!IsRoot()) return RootCanvas().ScaleFactor();
  if (!scale_with_screen_size) return 1;
  const Screen& s = GetEngine().GetScreen();
  if (s.width <= 0 || s.height <= 0 || !(reference_resolution.x > 0) || !(reference_resolution.y > 0)) return 1;
  // Worked out again only when an input changed (a NaN never compares equal, so it always is):
  // the lay-out asks several times a frame.
  const ScaleInputs inputs{s.width, s.height, reference_resolution, match_width_or_height};
  if (inputs == scale_inputs_) return scale_;
  scale_inputs_ = inputs;
  const float by_width = std::log2(static_cast<float>(s.width) / reference_resolution.x);
  const float by_height = std::log2(static_cast<float>(s.height) / reference_resolution.y);
  const float match = std::isfinite(match_width_or_height) ? std::clamp(match_width_or_height, 0.0f, 1.0f) : 0.0f;
  scale_ = std::exp2(by_width + (by_height - by_width) * match);
  return scale_;
}

int Canvas::SortOrder() {
  if (IsRoot() || override_sorting) return sort_order;
  return CanvasOf(Xform().Parent()->Owner())->SortOrder();  // not a root, so there is one
}

UiRect Canvas::LocalRect() {
  const Screen& s = GetEngine().GetScreen();
  const glm::vec2 size = glm::vec2(static_cast<float>(s.width), static_cast<float>(s.height)) / ScaleFactor();
  return {-size * 0.5f, size * 0.5f};
}

void Canvas::ApplyScreen() {
  if (!IsRoot()) return;
  const Screen& s = GetEngine().GetScreen();
  const float scale = ScaleFactor();
  Transform& t = Xform();
  // Set only what differs: a change stamps the Transform, and every UI object under it would then
  // derive its world values again, on every frame.
  const glm::vec3 position{static_cast<float>(s.width) * 0.5f, static_cast<float>(s.height) * 0.5f, 0};
  if (t.Position() != position) t.SetPosition(position);
  if (t.Rotation() != glm::quat(1, 0, 0, 0)) t.SetRotation(glm::quat(1, 0, 0, 0));
  if (t.LocalScale() != glm::vec3(scale, scale, 1)) t.SetLocalScale({scale, scale, 1});
}

UiRect Canvas::PlacedRect() {
  const uint64_t sweep = LayoutSweep::Current();
  if (sweep == 0 || sweep != placed_sweep_) {
    ApplyScreen();
    placed_rect_ = LocalRect();
    placed_sweep_ = sweep;
  }
  return placed_rect_;
}

void Canvas::LateUpdate() {
  if (!IsRoot()) return;
  ApplyScreen();
  // Listed again only when the hierarchy or what is active in it has changed: most frames neither.
  const Engine& engine = GetEngine();
  if (rects_versions_ != std::pair(engine.HierarchyVersion(), engine.ActivationVersion())) {
    rects_versions_ = {engine.HierarchyVersion(), engine.ActivationVersion()};
    // The first listing makes room for the hidden rects too: a panel shown late in a run then
    // finds the list big enough.
    if (!rects_room_taken_) {
      Owner().GetComponentsInChildren(rects_, /*include_inactive=*/true);
      rects_room_taken_ = true;
    }
    Owner().GetComponentsInChildren(rects_);
  }
  const LayoutSweep sweep;  // parents come first, and each is laid out once
  for (RectTransform* rt : rects_)
    if (!rt->DestroyPending()) rt->Refresh();
}

GroupState EffectiveGroupState(const GameObject& object) {
  GroupState state;
  for (const Transform* t = &object.Xform(); t; t = t->Parent()) {
    bool stop = false;
    // Walked in place (no list per object): every raycast asks this of every graphic.
    for (const auto& component : t->Owner().Components()) {
      const auto* g = component->As<CanvasGroup>();
      if (!g || g->DestroyPending() || !g->Enabled()) continue;
      state.Add(*g);
      stop = stop || g->ignore_parent_groups;
    }
    if (stop) break;
  }
  return state;
}

}  // namespace engine
