// Registry of live engine objects: a slot table with generations and a free list.
#include "platform/engine/object.h"

#include <cassert>
#include <vector>

namespace engine {
namespace {

struct Slot {
  EngineObject* object = nullptr;
  uint32_t generation = 1;
};

struct Registry {
  std::vector<Slot> slots{Slot{}};  // slot 0 stays empty so a zero handle never resolves
  std::vector<uint32_t> free_slots;
  uint64_t next_instance_id = 1;
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

}  // namespace

EngineObject::EngineObject() {
  Registry& r = TheRegistry();
  uint32_t index;
  if (!r.free_slots.empty()) {
    index = r.free_slots.back();
    r.free_slots.pop_back();
  } else {
    index = static_cast<uint32_t>(r.slots.size());
    r.slots.emplace_back();
  }
  r.slots[index].object = this;
  handle_ = {index, r.slots[index].generation};
  instance_id_ = r.next_instance_id++;
}

EngineObject::~EngineObject() {
  Registry& r = TheRegistry();
  Slot& slot = r.slots[handle_.index];
  assert(slot.object == this);
  slot.object = nullptr;
  ++slot.generation;
  r.free_slots.push_back(handle_.index);
}

EngineObject* Resolve(ObjectHandle handle) {
  const Registry& r = TheRegistry();
  if (handle.index == 0 || handle.index >= r.slots.size()) return nullptr;
  const Slot& slot = r.slots[handle.index];
  return slot.generation == handle.generation ? slot.object : nullptr;
}

}  // namespace engine
