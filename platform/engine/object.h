// Base of everything the engine owns (game objects, components) and the generational handles that
// refer to them. A handle resolves to null once its object is destroyed, so game code can keep
// references across frames and test them the way it would test a pointer. Main thread only.
#pragma once
#include <cstdint>
#include <type_traits>
#include <vector>

namespace engine {

struct ObjectHandle {
  uint32_t index = 0;       // slot in the registry; 0 is never used
  uint32_t generation = 0;  // bumped when the slot is freed, so old handles go stale
  friend bool operator==(const ObjectHandle&, const ObjectHandle&) = default;
};

class EngineObject {
 public:
  EngineObject();
  virtual ~EngineObject();
  EngineObject(const EngineObject&) = delete;
  EngineObject& operator=(const EngineObject&) = delete;

  ObjectHandle Handle() const { return handle_; }
  // Unique for the life of the process (never reused, unlike the slot).
  uint64_t InstanceId() const { return instance_id_; }

 private:
  ObjectHandle handle_;
  uint64_t instance_id_;
};

namespace detail {
// The registry's slot table, by handle index. Every Ref test reads it, so it is read inline.
struct ObjectSlot {
  EngineObject* object = nullptr;
  uint32_t generation = 1;
};
// Constant-initialised where the standard library's vector can be (C++20's constexpr vector), so
// objects made during static initialisation find it ready; elsewhere (emscripten's libc++) it is an
// ordinary global, made before main, and nothing may make an engine object before then.
#if defined(__cpp_lib_constexpr_vector)
#define DONUT_CONSTINIT_VECTOR constinit
#else
#define DONUT_CONSTINIT_VECTOR
#endif
extern DONUT_CONSTINIT_VECTOR std::vector<ObjectSlot> object_slots;
}  // namespace detail

// The object behind a handle, or null when it has been destroyed (or the handle is empty: slot 0
// never holds an object).
inline EngineObject* Resolve(ObjectHandle handle) {
  const std::vector<detail::ObjectSlot>& slots = detail::object_slots;
  if (handle.index >= slots.size()) return nullptr;
  const detail::ObjectSlot& slot = slots[handle.index];
  return slot.generation == handle.generation ? slot.object : nullptr;
}

// A checked reference: behaves like a pointer that turns null when its target is destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT: lets fields be reset with `ref = nullptr`
  // Through the base: a component may have a field of its own named Handle.
  Ref(T* target) : ptr_(target), handle_(target ? target->EngineObject::Handle() : ObjectHandle{}) {}  // NOLINT
  Ref(T& target) : Ref(&target) {}                                                   // NOLINT
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : Ref(other.Get()) {}  // NOLINT

  T* Get() const { return ptr_ && Resolve(handle_) ? ptr_ : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  // True when the reference was set once and its target has since been destroyed.
  bool IsStale() const { return ptr_ && !Resolve(handle_); }
  friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

 private:
  T* ptr_ = nullptr;
  ObjectHandle handle_;
};

}  // namespace engine
