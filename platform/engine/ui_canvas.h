// Canvases (the screen-sized roots of UI trees, with their scaling and draw order) and canvas
// groups (alpha and interaction switches for a whole subtree). A root canvas covers the screen
// (Engine::GetScreen()): its Transform is placed at the screen centre and scaled by the scale
// factor, so positions under it are canvas units and world positions of UI objects are pixels.
// Limits: screen-space overlay only; a root canvas's own parents should be plain, unscaled holders.
#pragma once
#include <glm/glm.hpp>

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/ui_rect.h"

namespace engine {

class Canvas final : public Component {
 public:
  // Higher draws (and takes pointers) on top. A nested canvas uses its own only with override_sorting.
  int sort_order = 0;
  bool override_sorting = false;
  // Scaling of a root canvas: with scale_with_screen_size, canvas units are those of a screen of
  // reference_resolution, matched on width (0), height (1) or a blend between (logarithmic, so
  // that 0.5 is the geometric mean of the two factors); otherwise one unit is one pixel.
  bool scale_with_screen_size = true;
  glm::vec2 reference_resolution{1080, 1920};
  float match_width_or_height = 0;

  // No enabled canvas above it.
  bool IsRoot() const;
  Canvas& RootCanvas();
  // Pixels per canvas unit (the root's for a nested canvas).
  float ScaleFactor();
  // The sort order its graphics draw with.
  int SortOrder();
  // A root canvas's rect in its own units, centred on its Transform.
  UiRect LocalRect();
  // Puts a root canvas's Transform on the screen (nested canvases are laid out as plain rects).
  void ApplyScreen();
  // ApplyScreen, then LocalRect: what each rect just under a root canvas lays itself out in. Done
  // once per layout sweep, inside which neither the screen nor the canvas's settings change.
  UiRect PlacedRect();

  void Awake() override { ApplyScreen(); }
  // Lays out every rect under a root canvas, so Transforms read right until the next change.
  void LateUpdate() override;

 private:
  // The scale factor of a root canvas that scales with the screen, and what it was worked out from.
  struct ScaleInputs {
    int width = 0, height = 0;
    glm::vec2 reference{0};
    float match = 0;
    bool operator==(const ScaleInputs&) const = default;
  };
  ScaleInputs scale_inputs_;
  float scale_ = 0;
  UiRect placed_rect_;
  uint64_t placed_sweep_ = 0;  // the layout sweep placed_rect_ was worked out in
  // The active rects below, as of the engine's hierarchy and activation versions rects_versions_.
  std::vector<RectTransform*> rects_;
  std::pair<uint64_t, uint64_t> rects_versions_{0, 0};
  bool rects_room_taken_ = false;  // rects_ has had room made for every rect below, shown or not
};

class CanvasGroup final : public Component {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocks_raycasts = true;
  // Stops the combination at this group: groups further up have no say below it.
  bool ignore_parent_groups = false;
};

// The combined effect of the enabled groups on an object and its parents: alpha multiplies,
// the switches must all be on.
struct GroupState {
  float alpha = 1;
  bool interactable = true;
  bool blocks_raycasts = true;

  void Add(const CanvasGroup& g) {
    alpha *= g.alpha;
    interactable = interactable && g.interactable;
    blocks_raycasts = blocks_raycasts && g.blocks_raycasts;
  }
};
GroupState EffectiveGroupState(const GameObject& object);

// The nearest enabled canvas on the object or its parents; null when it is not under one.
Canvas* CanvasOf(const GameObject& object);

}  // namespace engine
