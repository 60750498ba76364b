// Pointer routing for the UI: raycast over the canvases, then down / drag / up / click delivery.
#include "platform/engine/event_system.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/engine/in_place_list.h"
#include "platform/engine/log.h"
#include "platform/engine/pointer.h"
#include "platform/engine/ui_canvas.h"
#include "platform/engine/ui_graphic.h"
#include "platform/engine/ui_text.h"

namespace engine {
namespace {

Ref<EventSystem> g_current;

// A canvas on an object above, whose subtree is walked from its own root canvas.
bool HasCanvasAbove(const GameObject& object) {
  for (const Transform* t = object.Xform().Parent(); t; t = t->Parent())
    for (const auto& component : t->Owner().Components())
      if (const auto* c = component->As<Canvas>(); c && !c->DestroyPending()) return true;
  return false;
}

bool HasPointerHandler(const GameObject& object) {
  if (object.DestroyPending()) return false;
  for (const auto& c : object.Components())
    if (c->Enabled() && c->As<PointerHandler>()) return true;
  return false;
}

// Calls fn on every enabled pointer handler of an active object (a handler may disable the rest).
template <class Fn>
void Deliver(GameObject* object, Fn&& fn) {
  if (!object || !object->ActiveInHierarchy()) return;
  // Listed first: a handler may add or remove components.
  InPlaceList<Ref<Component>, 8> targets;
  for (const auto& c : object->Components())
    if (c->Enabled() && c->As<PointerHandler>()) targets.push_back(Ref<Component>(c.get()));
  for (size_t i = 0; i < targets.size(); ++i)
    if (Component* c = targets[i].Get(); c && c->IsActiveAndEnabled()) fn(*c->As<PointerHandler>());
}

}  // namespace

EventSystem* EventSystem::Current() { return g_current.Get(); }

void EventSystem::OnEnable() {
  if (EventSystem* other = g_current.Get(); other && other != this && other->IsActiveAndEnabled())
    LogWarning("ui", "more than one event system: " + Owner().Path() + " takes over from " + other->Owner().Path());
  g_current = this;
}

void EventSystem::OnDisable() {
  presses_.clear();
  if (g_current.Get() != this) return;
  g_current = nullptr;
  // Another one that is still around (one kept across scene loads, say) takes over.
  for (EventSystem* e : GetEngine().FindObjectsOfType<EventSystem>())
    if (e != this && e->IsActiveAndEnabled() && !e->Owner().DestroyPending()) g_current = e;
}

void EventSystem::Update() {
  if (g_current.Get() != this) return;
  // The input's own list: it changes only when the next frame begins, and it is the engine's, so it
  // outlives this system when a handler loads a scene at once and takes this with it.
  const std::vector<PointerEvent>& events = GetEngine().GetInput().FrameEvents();
  const Ref<EventSystem> self(this);
  for (size_t i = 0; i < events.size() && self; ++i) Process(events[i]);
}

template <class Fn>
void EventSystem::ForEachHit(std::span<const glm::vec2> screen_points, Fn&& fn) {
  // Only the subtrees of shown canvases are walked, in hierarchy pre-order (the order graphics
  // draw in), each object once, carrying down what each graphic would otherwise look up its
  // parents for: whether every canvas above is enabled, the nearest one's sort order, and whether
  // the canvas groups let raycasts through. A shut menu's hundreds of graphics cost nothing.
  GetEngine().FindObjectsOfType(canvases_);
  const LayoutSweep sweep;  // nothing moves while the rects are read
  size_t order = 0;
  auto walk = [&](auto& self, const GameObject& object, int sort_order, bool blocks_above) -> void {
    // One look at each component; an object's graphics are tested once its own groups are known.
    Canvas* nearest = nullptr;
    bool ignore_parents = false, blocks_here = true;
    InPlaceList<Graphic*, 4> graphics;
    for (const auto& component : object.Components()) {
      if (component->DestroyPending()) continue;
      if (auto* g = component->As<Graphic>()) {
        graphics.push_back(g);
      } else if (auto* c = component->As<Canvas>()) {
        if (!c->Enabled()) return;  // nothing below it is drawn
        if (!nearest) nearest = c;
      } else if (const auto* group = component->As<CanvasGroup>(); group && group->Enabled()) {
        ignore_parents = ignore_parents || group->ignore_parent_groups;
        blocks_here = blocks_here && group->blocks_raycasts;
      }
    }
    if (nearest) sort_order = nearest->SortOrder();
    const bool blocks = (ignore_parents || blocks_above) && blocks_here;
    for (size_t i = 0; i < graphics.size(); ++i) {
      Graphic* g = graphics[i];
      const size_t here = order++;
      if (!g->Enabled() || !g->raycast_target || !blocks) continue;
      RectTransform* rt = g->Rect();
      if (!rt) continue;
      const UiRect rect = rt->ScreenRect();
      for (size_t p = 0; p < screen_points.size(); ++p)
        if (rect.Contains(screen_points[p])) fn(g, sort_order, here, p);
    }
    for (const Transform* child : object.Xform().Children())
      if (child->Owner().ActiveInHierarchy()) self(self, child->Owner(), sort_order, blocks);
  };
  const GameObject* last_root = nullptr;
  for (const Canvas* c : canvases_) {
    const GameObject& root = c->Owner();
    if (&root == last_root || HasCanvasAbove(root)) continue;
    last_root = &root;
    const Transform* parent = root.Xform().Parent();
    walk(walk, root, 0, !parent || EffectiveGroupState(parent->Owner()).blocks_raycasts);
  }
}

std::vector<Graphic*> EventSystem::RaycastAll(glm::vec2 screen_point) {
  std::vector<Hit> hits;
  ForEachHit({&screen_point, 1}, [&](Graphic* g, int sort_order, size_t order, size_t) {
    hits.push_back({g, sort_order, order});
  });
  std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.Above(b); });
  std::vector<Graphic*> out;
  out.reserve(hits.size());
  for (const Hit& h : hits) out.push_back(h.graphic);
  return out;
}

Graphic* EventSystem::Raycast(glm::vec2 screen_point) {
  RaycastEach({&screen_point, 1}, top_scratch_);
  return top_scratch_.front();
}

void EventSystem::RaycastEach(std::span<const glm::vec2> screen_points, std::vector<Graphic*>& tops) {
  // The topmost hit alone: no list to build and sort for every pointer event.
  top_hits_.assign(screen_points.size(), Hit{});
  ForEachHit(screen_points, [&](Graphic* g, int sort_order, size_t order, size_t point) {
    const Hit hit{g, sort_order, order};
    Hit& top = top_hits_[point];
    if (!top.graphic || hit.Above(top)) top = hit;
  });
  tops.resize(screen_points.size());
  for (size_t p = 0; p < screen_points.size(); ++p) tops[p] = top_hits_[p].graphic;
}

GameObject* EventSystem::HandlerObject(GameObject* from) {
  for (Transform* t = from ? &from->Xform() : nullptr; t; t = t->Parent())
    if (HasPointerHandler(t->Owner())) return &t->Owner();
  return nullptr;
}

void EventSystem::Process(const PointerEvent& event) {
  if (event.pointer_id != kClickPointerId) {
    has_position_ = true;
    last_position_ = event.position;
  }
  PointerEventData data;
  data.position = event.position;
  data.pointer_id = event.pointer_id;
  auto held = FindPress(event.pointer_id);

  switch (event.kind) {
    case PointerEvent::Kind::Down: {
      if (held != presses_.end()) {
        // The release of an earlier press never came: end it without a click.
        const Press lost = held->press;
        presses_.erase(held);
        Deliver(lost.handler.Get(), [&](PointerHandler& h) { h.OnPointerUp(data); });
      }
      Graphic* hit = Raycast(event.position);
      GameObject* handler = HandlerObject(hit ? &hit->Owner() : nullptr);
      presses_.push_back({event.pointer_id, Press{handler, hit, event.position}});
      Deliver(handler, [&](PointerHandler& h) { h.OnPointerDown(data); });
      break;
    }
    case PointerEvent::Kind::Move: {
      if (held == presses_.end()) break;
      data.delta = event.position - held->press.last;
      held->press.last = event.position;
      Deliver(held->press.handler.Get(), [&](PointerHandler& h) { h.OnDrag(data); });
      break;
    }
    case PointerEvent::Kind::Up: {
      if (held == presses_.end()) break;
      const Press press = held->press;
      presses_.erase(held);
      data.delta = event.position - press.last;
      // Refs from here on: an up or click handler may destroy what was hit (a synchronous scene load).
      const Ref<Graphic> hit = Raycast(event.position);
      const Ref<GameObject> released_on = HandlerObject(hit ? &hit->Owner() : nullptr);
      const Ref<EventSystem> self(this);
      Deliver(press.handler.Get(), [&](PointerHandler& h) { h.OnPointerUp(data); });
      if (!self || event.canceled) break;
      if (GameObject* pressed = press.handler.Get(); pressed && released_on.Get() == pressed) {
        last_click_ = pressed;
        Deliver(pressed, [&](PointerHandler& h) { h.OnPointerClick(data); });
      }
      if (Graphic* g = hit.Get(); g && press.graphic.Get() == g)
        if (auto* text = g->As<Text>(); text && text->IsActiveAndEnabled()) text->ClickAt(event.position);
      break;
    }
  }
}

GameObject* EventSystem::ClickAt(glm::vec2 screen_point, int pointer_id) {
  const Ref<EventSystem> self(this);
  last_click_ = nullptr;
  Process({PointerEvent::Kind::Down, screen_point, pointer_id});
  if (self) Process({PointerEvent::Kind::Up, screen_point, pointer_id});
  return self ? last_click_.Get() : nullptr;
}

GameObject* EventSystem::Click(GameObject& target) {
  auto* rt = target.GetComponent<RectTransform>();
  if (!target.ActiveInHierarchy() || !rt) {
    LogWarning("ui", "click: " + target.Path() + (rt ? " is inactive" : " is not a UI object (no RectTransform)"));
    return nullptr;
  }
  return ClickAt(rt->ScreenRect().Center());
}

GameObject* EventSystem::ClickPath(std::string_view path) {
  GameObject* target = GetEngine().Find(path);
  if (!target) {
    LogWarning("ui", "click: no active object " + std::string(path));
    return nullptr;
  }
  return Click(*target);
}

bool EventSystem::IsPointerOverGameObject() { return has_position_ && Raycast(last_position_) != nullptr; }

std::vector<EventSystem::Held>::iterator EventSystem::FindPress(int pointer_id) {
  return std::find_if(presses_.begin(), presses_.end(), [&](const Held& h) { return h.pointer_id == pointer_id; });
}

GameObject* EventSystem::PressedObject(int pointer_id) const {
  for (const Held& h : presses_)
    if (h.pointer_id == pointer_id) return h.press.handler.Get();
  return nullptr;
}

}  // namespace engine
