// The UI event system, one per scene. Each frame it delivers Input::FrameEvents, in order, to the
// topmost graphic under the pointer (highest canvas sort order, then latest in hierarchy order),
// passing over inactive or disabled objects, non-raycast targets and graphics under a canvas group
// that does not block raycasts: down to the nearest handler up the hierarchy, drags and up to the
// pressed handler, a click when the release lands on it too. Limits: screen-space UI only; no drag
// threshold, hover or selection events.
#pragma once
#include <glm/glm.hpp>
#include <span>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/input.h"
#include "platform/engine/object.h"

namespace engine {

class GameObject;
class Canvas;
class Graphic;

class EventSystem final : public Component {
 public:
  // The pointer id of Click and ClickAt: kept apart from real fingers, so a scripted click neither
  // releases a held finger nor changes the primary pointer that gameplay reads from Input.
  static constexpr int kClickPointerId = -1;

  // The most recently enabled event system still enabled; null when there is none.
  static EventSystem* Current();

  // The topmost graphic that takes pointers at a screen point (pixels), or null.
  Graphic* Raycast(glm::vec2 screen_point);
  // The same for several points at once, into tops (one per point): each graphic's rect and
  // canvas are worked out once, not once per point.
  void RaycastEach(std::span<const glm::vec2> screen_points, std::vector<Graphic*>& tops);
  // Every graphic that takes pointers at the point, topmost first.
  std::vector<Graphic*> RaycastAll(glm::vec2 screen_point);
  // The object whose pointer handlers hear a press on `from`: the nearest, from `from` up, with an
  // enabled component that is a PointerHandler. Null when there is none.
  static GameObject* HandlerObject(GameObject* from);

  // Delivers one pointer event now (Update does so for each of the frame's events).
  void Process(const PointerEvent& event);

  // A click as a user's tap would make it: down and up at once at a screen point, so whatever is
  // on top there takes it. Delivered immediately rather than queued as input: the caller learns
  // which object took it (null when nothing did), and a scripted click does not count as a gameplay
  // touch. Returns the object whose handlers got the click.
  GameObject* ClickAt(glm::vec2 screen_point, int pointer_id = kClickPointerId);
  // A tap at the centre of the object's screen rect: a covering element takes it instead. Null
  // (and logged) when the object is inactive or has no RectTransform.
  GameObject* Click(GameObject& target);
  GameObject* ClickPath(std::string_view path);

  // Whether the last position of a real pointer is over a graphic that takes pointers.
  bool IsPointerOverGameObject();
  // The object a held pointer's press went to; null when that pointer is not held or hit nothing.
  GameObject* PressedObject(int pointer_id = 0) const;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  struct Press {
    Ref<GameObject> handler;
    Ref<Graphic> graphic;
    glm::vec2 last{0};
  };
  // Calls fn(graphic, sort_order, hierarchy_order, point_index) for each graphic taking pointers
  // at each of the points.
  template <class Fn>
  void ForEachHit(std::span<const glm::vec2> screen_points, Fn&& fn);

  struct Held {
    int pointer_id;
    Press press;
  };
  std::vector<Held>::iterator FindPress(int pointer_id);
  // One per pointer held down, a few at most: a flat list that keeps its room, so a press
  // allocates nothing.
  std::vector<Held> presses_;
  struct Hit {
    Graphic* graphic = nullptr;
    int sort_order = 0;
    size_t order = 0;
    // Drawn later, so on top: a higher sort order, then later in the hierarchy.
    bool Above(const Hit& o) const { return sort_order != o.sort_order ? sort_order > o.sort_order : order > o.order; }
  };
  // Kept between raycasts: a pointer event allocates nothing.
  std::vector<Canvas*> canvases_;
  std::vector<Hit> top_hits_;
  std::vector<Graphic*> top_scratch_;
  bool has_position_ = false;
  glm::vec2 last_position_{0};
  Ref<GameObject> last_click_;
};

}  // namespace engine
