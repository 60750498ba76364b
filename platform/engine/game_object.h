// A scene object: name, tag, active flag, transform (with parent and ordered children) and its
// components. Objects are created and destroyed through the Engine, which owns them; destruction is
// deferred to the end of the frame. An object is active in the hierarchy when it and all its parents are.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"

namespace engine {

class Engine;

class GameObject final : public EngineObject {
 public:
  GameObject(Engine& engine, std::string name);
  ~GameObject() override;

  Engine& GetEngine() const { return engine_; }
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int Layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }
  Transform& Xform() { return transform_; }
  const Transform& Xform() const { return transform_; }

  bool ActiveSelf() const { return active_self_; }
  bool ActiveInHierarchy() const { return active_in_hierarchy_; }
  void SetActive(bool active);
  // Destroy has been asked for; the object still exists until the end of the frame.
  bool DestroyPending() const { return destroy_pending_; }
  // Kept across scene loads.
  bool Persistent() const { return persistent_; }
  // "Root/Child/This".
  std::string Path() const;
  // The same, written over out (which keeps its room: for paths taken every frame).
  void PathInto(std::string& out) const;

  template <class T>
  T& AddComponent() {
    auto c = std::make_unique<T>();
    T& ref = *c;
    AttachComponent(std::move(c), HooksOf<T>(), "");
    return ref;
  }
  // Used by the content registry, which knows the hook mask and type name of what it builds.
  Component& AttachComponent(std::unique_ptr<Component> component, uint32_t hooks, std::string type_name);

  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (!c->destroy_pending_)
        if (auto* t = c->template As<T>()) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (auto* t = c->template As<T>(); t && !c->destroy_pending_) out.push_back(t);
    return out;
  }
  // Depth-first, this object first; inactive objects only when asked.
  template <class T>
  T* GetComponentInChildren(bool include_inactive = false) const {
    if (!include_inactive && !active_in_hierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (const Transform* child : transform_.Children())
      if (T* t = child->Owner().GetComponentInChildren<T>(include_inactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool include_inactive = false) const {
    std::vector<T*> out;
    CollectInChildren(out, include_inactive);
    return out;
  }
  // The same into a list the caller keeps (cleared first), for per-frame callers that must not allocate.
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool include_inactive = false) const {
    out.clear();
    CollectInChildren(out, include_inactive);
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->Parent())
      if (T* c = t->Owner().GetComponent<T>()) return c;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
  // Every hook (component.h's kHook bits) that a component made on this object overrides. Kept
  // when a component goes, so a clear bit means no component here has the hook: the physics step
  // passes over the objects of a contact that nothing on them would hear.
  uint32_t ComponentHooks() const { return component_hooks_; }

 private:
  friend class Component;
  friend class Engine;
  friend class Transform;
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool include_inactive) const {
    if (!include_inactive && !active_in_hierarchy_) return;
    for (const auto& c : components_)
      if (auto* t = c->template As<T>(); t && !c->destroy_pending_) out.push_back(t);
    for (const Transform* child : transform_.Children())
      child->Owner().CollectInChildren(out, include_inactive);
  }
  void OnHierarchyChanged(bool was_active);
  // Adds to the count of queried components found here and below, on this object and every parent.
  void AddQueriedBelow(int64_t delta) {
    for (GameObject* o = this; o; o = o->transform_.Parent() ? &o->transform_.Parent()->Owner() : nullptr)
      o->queried_below_ = static_cast<uint32_t>(o->queried_below_ + delta);
  }
  // Recomputes the active state of this subtree and delivers enable/disable as it flips.
  void RefreshActive();
  size_t RootIndex() const;
  void SetRootIndex(size_t index);

  Engine& engine_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  uint32_t component_hooks_ = 0;  // beside the transform, which the physics step reads with it
  Transform transform_{*this};
  std::vector<std::unique_ptr<Component>> components_;
  bool active_self_ = true;
  bool active_in_hierarchy_ = false;  // set once the engine has placed the object
  bool destroy_pending_ = false;
  bool persistent_ = false;
  bool placed_ = false;  // false while a batch (scene or template load) is being built
  uint16_t placing_depth_ = 0;  // run-time placings this object is nested in (Engine::Instantiate)
  // Components on this object and its subtree that some type query of the engine finds: the
  // queries' walk skips subtrees without any.
  uint32_t queried_below_ = 0;
};

}  // namespace engine
