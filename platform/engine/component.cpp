// Component state changes that the engine must hear about.
#include "platform/engine/component.h"

#include <atomic>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace engine {

namespace {
constinit std::atomic<size_t> g_next_slot{0};  // zero before any dynamic initialisation runs
}  // namespace

// Numbers are handed out densely from 0, so a slot can index offsets_ directly: three cast types
// take 0, 1 and 2, and SlotCount() then gives 3.
size_t CastTable::NextSlot() { return g_next_slot.fetch_add(1); }
size_t CastTable::SlotCount() { return g_next_slot.load(); }

Component::~Component() = default;

Transform& Component::Xform() const { return owner_->Xform(); }
Engine& Component::GetEngine() const { return owner_->GetEngine(); }

bool Component::IsActiveAndEnabled() const { return enabled_ && owner_->ActiveInHierarchy(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // While the object is unplaced or inactive, or Awake has not run, the new flag is stored and no
  // hook is called.
  if (!owner_ || !owner_->placed_ || !owner_->ActiveInHierarchy() || !awoken_) return;
  // enable_called_ changes before the hook runs, so a SetEnabled(false) made inside OnEnable
  // already finds it true and delivers the matching OnDisable. Without it the two hooks could come
  // unpaired.
  if (enabled && !enable_called_) {
    enable_called_ = true;
    OnEnable();
    GetEngine().QueueStart(*this);
  } else if (!enabled && enable_called_) {
    enable_called_ = false;
    OnDisable();
  }
}

RoutineHandle Component::StartRoutine(Routine routine) {
  if (!owner_ || !owner_->placed_ || !owner_->ActiveInHierarchy()) {
    LogWarning("engine", "a routine cannot start on inactive object " + (owner_ ? owner_->Path() : "?"));
    return {};
  }
  return GetEngine().Routines().Start(std::move(routine), this);
}

void Component::StopRoutine(RoutineHandle& handle) {
  GetEngine().Routines().Stop(handle.Id());
  handle = {};
}

void Component::StopAllRoutines() { GetEngine().Routines().StopAllOf(this); }

}  // namespace engine
