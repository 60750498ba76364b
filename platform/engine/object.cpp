// Registry of live engine objects: a slot table with generations and a free list.
#include "platform/engine/object.h"

#include <cassert>
#include <vector>

namespace engine {

// Constant-initialised (where the library allows), so objects made during static initialisation find it ready.
DONUT_CONSTINIT_VECTOR std::vector<detail::ObjectSlot> detail::object_slots;

namespace {

struct Registry {
  std::vector<uint32_t> free_slots;
  uint64_t next_instance_id = 1;
};
DONUT_CONSTINIT_VECTOR Registry registry;

}  // namespace

EngineObject::EngineObject() {
  std::vector<detail::ObjectSlot>& slots = detail::object_slots;
  if (slots.empty()) slots.emplace_back();  // slot 0 stays empty so a zero handle never resolves
  uint32_t index;
  if (!registry.free_slots.empty()) {
    index = registry.free_slots.back();
    registry.free_slots.pop_back();
  } else {
    index = static_cast<uint32_t>(slots.size());
    slots.emplace_back();
  }
  slots[index].object = this;
  handle_ = {index, slots[index].generation};
  instance_id_ = registry.next_instance_id++;
}

EngineObject::~EngineObject() {
  detail::ObjectSlot& slot = detail::object_slots[handle_.index];
  assert(slot.object == this);
  slot.object = nullptr;
  ++slot.generation;
  registry.free_slots.push_back(handle_.index);
}

}  // namespace engine
