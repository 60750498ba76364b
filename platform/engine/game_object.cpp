// Game object bookkeeping: components, active state and paths. Lifecycle calls go through the Engine.
#include "platform/engine/game_object.h"

#include <algorithm>

#include "platform/engine/engine.h"

namespace engine {

GameObject::GameObject(Engine& engine, std::string name) : engine_(engine), name_(std::move(name)) {}

GameObject::~GameObject() = default;

Component& GameObject::AttachComponent(std::unique_ptr<Component> component, uint32_t hooks, std::string type_name) {
  Component& c = *component;
  c.owner_ = this;
  c.casts_ = &engine_.CastsOf(c);
  c.hooks_ = hooks;
  component_hooks_ |= hooks;
  c.type_name_ = std::move(type_name);
  components_.push_back(std::move(component));
  engine_.NoteHierarchyChange();
  if (engine_.Queried(c)) AddQueriedBelow(1);
  engine_.RegisterComponent(c);
  // Wakes the new component only: when this runs inside another component's awake call, that
  // component's enable call must wait until its awake has returned (the activation under way makes it).
  if (placed_ && active_in_hierarchy_) {
    c.awoken_ = true;
    c.Awake();
    if (active_in_hierarchy_ && c.enabled_ && !c.enable_called_ && !c.destroy_pending_) {
      c.enable_called_ = true;
      c.OnEnable();
      engine_.QueueStart(c);
    }
  }
  return c;
}

void GameObject::SetActive(bool active) {
  if (active_self_ == active) return;
  active_self_ = active;
  if (placed_) RefreshActive();
}

void GameObject::RefreshActive() {
  const Transform* parent = transform_.Parent();
  const bool now = active_self_ && (!parent || parent->Owner().active_in_hierarchy_);
  if (now == active_in_hierarchy_) return;
  active_in_hierarchy_ = now;
  ++engine_.activation_version_;
  if (now)
    engine_.ActivateComponents(*this);
  else
    engine_.DeactivateComponents(*this);
  // A callback above may have changed the hierarchy; walk a copy, kept on the engine's stack of
  // children so that switching a big subtree allocates nothing once the stack has grown.
  std::vector<Transform*>& stack = engine_.refresh_stack_;
  const size_t base = stack.size();
  stack.insert(stack.end(), transform_.Children().begin(), transform_.Children().end());
  const size_t end = stack.size();
  for (size_t i = base; i < end; ++i)
    if (Transform* child = stack[i]; child->Parent() == &transform_) child->Owner().RefreshActive();
  stack.resize(base);
}

void GameObject::OnHierarchyChanged(bool was_active) {
  // The roots list is kept for batched objects too (they are listed from creation); only the
  // enable and disable calls wait until the batch places them.
  engine_.NoteHierarchyChange();
  auto& roots = engine_.roots_;
  const bool is_root = transform_.Parent() == nullptr;
  auto it = std::find(roots.begin(), roots.end(), this);
  if (is_root && it == roots.end()) roots.push_back(this);
  if (!is_root && it != roots.end()) roots.erase(it);
  // Persistence follows the root: an object moved under a kept root is kept, and vice versa.
  persistent_ = transform_.Root().Owner().persistent_;
  (void)was_active;
  if (placed_) RefreshActive();
}

size_t GameObject::RootIndex() const {
  const auto& roots = engine_.roots_;
  return static_cast<size_t>(std::find(roots.begin(), roots.end(), this) - roots.begin());
}

void GameObject::SetRootIndex(size_t index) {
  auto& roots = engine_.roots_;
  auto it = std::find(roots.begin(), roots.end(), this);
  if (it == roots.end()) return;
  engine_.NoteHierarchyChange();
  roots.erase(it);
  roots.insert(roots.begin() + static_cast<std::ptrdiff_t>(std::min(index, roots.size())), this);
}

std::string GameObject::Path() const {
  std::string path;
  PathInto(path);
  return path;
}

void GameObject::PathInto(std::string& out) const {
  size_t length = name_.size();
  for (const Transform* t = transform_.Parent(); t; t = t->Parent()) length += t->Owner().Name().size() + 1;
  out.resize(length);
  // Filled from the end: this object's name last, each parent's before it.
  size_t end = length;
  for (const GameObject* o = this;;) {
    end -= o->name_.size();
    out.replace(end, o->name_.size(), o->name_);
    const Transform* parent = o->transform_.Parent();
    if (!parent) break;
    out[--end] = '/';
    o = &parent->Owner();
  }
}

}  // namespace engine
