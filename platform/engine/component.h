// Base class of every behaviour placed on a game object, and the lifecycle hooks the engine calls.
// The engine visits a component in the fixed, update and late-update steps only when the class
// overrides that hook (found at compile time by AddComponent), so idle components cost nothing per frame.
// Call order and the rules for enabling, disabling and destroying live in engine.cpp's Frame().
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/routine.h"

namespace engine {

class Collider;
class DebugGui;
class Engine;
class GameObject;
class Transform;

// Which optional hooks a component class overrides.
enum HookBits : uint32_t {
  kHookFixedUpdate = 1u << 0,
  kHookUpdate = 1u << 1,
  kHookLateUpdate = 1u << 2,
  kHookTriggerEnter = 1u << 3,
  kHookTriggerStay = 1u << 4,  // apart from the others: most contacts stay, and few hear of it
  kHookTriggerExit = 1u << 5,
  kHookGui = 1u << 6,
  kHookApplication = 1u << 7,  // pause or focus
};

// What each cast of one component type (the most derived one) gives, learnt at its first use. The
// offset of a base in a complete type is fixed, and a failed dynamic_cast compares type names for
// every base class, which the per-frame queries of components cannot afford. Every type that the
// program casts to takes its slot before main, so a table is made with room for all of them and a
// first cast in the middle of play allocates nothing.
class CastTable {
 public:
  static constexpr std::ptrdiff_t kUnknown = PTRDIFF_MIN, kNone = PTRDIFF_MIN + 1;
  CastTable() : offsets_(SlotCount(), kUnknown) {}
  template <class T, class From>
  std::ptrdiff_t OffsetOf(From& c) {
    (void)EarlySlot<T>::slot;  // instantiates the start-up slot below
    const size_t slot = Slot<T>();
    // Only a slot taken after the table was made (code loaded late) lands past its room.
    if (slot >= offsets_.size()) offsets_.resize(slot + 1, kUnknown);
    std::ptrdiff_t& offset = offsets_[slot];
    if (offset == kUnknown) {
      T* t = dynamic_cast<T*>(&c);
      offset = t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(&c) : kNone;
    }
    return offset;
  }

  // The engine's scene-wide type queries that this type answers, with the offset of the queried
  // type in it; `queries_checked` of them have been tried (queries are only ever added).
  struct QueryMatch {
    size_t query;
    std::ptrdiff_t offset;
  };
  std::vector<QueryMatch> query_matches;
  size_t queries_checked = 0;

 private:
  template <class T>
  static size_t Slot() {
    static const size_t slot = NextSlot();
    return slot;
  }
  // Taken during the start-up's dynamic initialisation; Slot<T>() stays right if read before it.
  template <class T>
  struct EarlySlot {
    static inline const size_t slot = Slot<T>();
  };
  static size_t NextSlot();
  static size_t SlotCount();
  std::vector<std::ptrdiff_t> offsets_;  // by Slot<T>()
};

class Component : public EngineObject {
 public:
  Component() = default;
  ~Component() override;

  GameObject& Owner() const { return *owner_; }
  Transform& Xform() const;
  Engine& GetEngine() const;
  const std::string& TypeName() const { return type_name_; }

  // A disabled component gets no update calls; its routines keep running (they end with the object).
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled and on an object that is active in the hierarchy.
  bool IsActiveAndEnabled() const;
  // Destroyed this frame: gone from the queries, its object's destruction still to run.
  bool DestroyPending() const { return destroy_pending_; }

  // dynamic_cast<T*>(this), remembered per component type once the component is on an object.
  template <class T>
  T* As() {
    if (!casts_) return dynamic_cast<T*>(this);
    const std::ptrdiff_t offset = casts_->OffsetOf<T>(*this);
    return offset == CastTable::kNone ? nullptr : reinterpret_cast<T*>(reinterpret_cast<char*>(this) + offset);
  }
  template <class T>
  const T* As() const {
    return const_cast<Component*>(this)->As<T>();
  }

  // Timed routines owned by this component; they end when it is destroyed or its object is deactivated.
  // Starting on an inactive object is refused (logged) and returns an empty handle.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle& handle);
  void StopAllRoutines();

  // Lifecycle hooks.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // Trigger messages reach a component even while it is disabled (as engines of this kind do), so
  // that a contact can switch a behaviour on; they need its object to be active.
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerStay(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationFocus(bool /*focused*/) {}
  // The debug GUI pass (see Engine::RunGui).
  virtual void OnGui(DebugGui&) {}

 private:
  friend class Engine;
  friend class GameObject;
  friend class Physics;
  friend class RoutineScheduler;

  GameObject* owner_ = nullptr;
  CastTable* casts_ = nullptr;  // the engine's table for this component's type
  std::string type_name_;
  uint32_t hooks_ = 0;
  uint64_t order_ = 0;  // registration order: decides call order within a step
  bool enabled_ = true;
  bool awoken_ = false;
  bool enable_called_ = false;  // OnEnable delivered and not yet matched by OnDisable
  bool started_ = false;
  bool start_queued_ = false;
  bool destroy_pending_ = false;
  uint16_t placing_depth_ = 0;  // the owner's, when this was added (see Engine::Instantiate)
};

// The hook mask of a component class, from which hooks it overrides.
template <class T>
constexpr uint32_t HooksOf() {
  uint32_t m = 0;
  if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) m |= kHookFixedUpdate;
  if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) m |= kHookUpdate;
  if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) m |= kHookLateUpdate;
  if constexpr (!std::is_same_v<decltype(&T::OnTriggerEnter), void (Component::*)(Collider&)>) m |= kHookTriggerEnter;
  if constexpr (!std::is_same_v<decltype(&T::OnTriggerStay), void (Component::*)(Collider&)>) m |= kHookTriggerStay;
  if constexpr (!std::is_same_v<decltype(&T::OnTriggerExit), void (Component::*)(Collider&)>) m |= kHookTriggerExit;
  if constexpr (!std::is_same_v<decltype(&T::OnGui), void (Component::*)(DebugGui&)>) m |= kHookGui;
  if constexpr (!std::is_same_v<decltype(&T::OnApplicationPause), void (Component::*)(bool)>) m |= kHookApplication;
  if constexpr (!std::is_same_v<decltype(&T::OnApplicationFocus), void (Component::*)(bool)>) m |= kHookApplication;
  return m;
}

}  // namespace engine
