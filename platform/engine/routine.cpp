// The routine promise's awaiters and the scheduler that advances routines each frame.
#include <algorithm>
#include <cstdio>
#include <new>
#include <vector>

#include "platform/engine/block_pool.h"
#include "platform/engine/component.h"
#include "platform/engine/in_place_list.h"
#include "platform/engine/log.h"
#include "platform/engine/routine_scheduler.h"
#include "platform/engine/time.h"

namespace engine {
namespace {

// Float seconds accumulated frame by frame land a hair short of round numbers (30 * 1/60 < 0.5);
// a microsecond of slack keeps a 0.5 s wait at 30 frames instead of 31.
constexpr double kWaitSlack = 1e-6;

}  // namespace

// Frames come from the block pool: a routine started in a steady game allocates nothing.
void* Routine::promise_type::operator new(std::size_t size) { return PooledAllocate(size); }

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept { PooledFree(frame, size); }

bool RoutineHandle::Running() const { return scheduler_ && scheduler_->Running(id_); }

void Routine::promise_type::unhandled_exception() {
  // Game code throws no exceptions; one escaping a routine is a programmer error, ended here.
  LogError("routine", "a timed routine threw an exception; it was stopped");
}

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (handle_) handle_.destroy();
    handle_ = o.handle_;
    o.handle_ = {};
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(NextFrame) {
  wait = Wait::NextFrame;
  suspended_frame = scheduler->GetTime().frame_count;
  return {this, false};
}

Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(Seconds s) {
  wait = Wait::Scaled;
  suspended_frame = scheduler->GetTime().frame_count;
  wake_at = scheduler->GetTime().time + s.seconds;
  return {this, false};
}

Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(RealSeconds s) {
  wait = Wait::Unscaled;
  suspended_frame = scheduler->GetTime().frame_count;
  wake_at = scheduler->GetTime().unscaled_time + s.seconds;
  return {this, false};
}

Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(Until u) {
  const bool ready = !u.condition || u.condition();
  wait = ready ? Wait::None : Wait::Condition;
  condition = ready ? nullptr : std::move(u.condition);
  suspended_frame = scheduler->GetTime().frame_count;
  return {this, ready};
}

Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(const RoutineHandle& other) {
  const bool ready = !other.Running();
  wait = ready ? Wait::None : Wait::Routine;
  waits_for = other.Id();
  if (!ready) scheduler->NoteWait(id, waits_for);
  suspended_frame = scheduler->GetTime().frame_count;
  return {this, ready};
}

Routine::promise_type::NestedAwaiter Routine::promise_type::await_transform(Routine child) {
  return {this, child.Release()};
}

bool Routine::promise_type::NestedAwaiter::await_suspend(std::coroutine_handle<>) {
  if (!promise->scheduler->Running(promise->id)) {
    // The parent was stopped while it ran (it deactivated its own object, say) and is freed once it
    // suspends; a child started now would outlive it.
    child.destroy();
    return true;
  }
  const uint64_t child_id = promise->scheduler->StartChild(child, promise->id);
  if (!promise->scheduler->Running(child_id)) return false;  // ended without waiting: carry on
  promise->wait = Wait::Routine;
  promise->waits_for = child_id;
  promise->scheduler->NoteWait(promise->id, child_id);
  promise->suspended_frame = promise->scheduler->GetTime().frame_count;
  return true;
}

RoutineScheduler::~RoutineScheduler() {
  for (Entry& e : entries_)
    if (e.handle) e.handle.destroy();
}

RoutineHandle RoutineScheduler::Start(Routine routine, Component* owner) { return Start(routine.Release(), owner); }

RoutineHandle RoutineScheduler::Start(Routine::Handle h, Component* owner, uint64_t parent) {
  if (!h) return {};
  const uint64_t id = next_id_++;
  h.promise().scheduler = this;
  h.promise().id = id;
  Entry& e = entries_.emplace_back();
  e.id = id;
  e.handle = h;
  e.owner = owner;
  e.parent = parent;
  ++depth_;
  Resume(entries_.size() - 1);
  --depth_;
  if (depth_ == 0) Sweep();
  return {this, id};
}

uint64_t RoutineScheduler::StartChild(Routine::Handle child, uint64_t parent_id) {
  const size_t parent = IndexOf(parent_id);
  return Start(child, parent == kNoEntry ? nullptr : entries_[parent].owner, parent_id).Id();
}

size_t RoutineScheduler::IndexOf(uint64_t id) const {
  const auto it = std::lower_bound(entries_.begin(), entries_.end(), id,
                                   [](const Entry& e, uint64_t wanted) { return e.id < wanted; });
  return it != entries_.end() && it->id == id ? static_cast<size_t>(it - entries_.begin()) : kNoEntry;
}

bool RoutineScheduler::Running(uint64_t id) const {
  const size_t i = IndexOf(id);
  return i != kNoEntry && !entries_[i].stopped;
}

void RoutineScheduler::Stop(uint64_t id) {
  const size_t i = IndexOf(id);
  if (i == kNoEntry || entries_[i].stopped) return;
  MarkStopped(entries_[i]);
  if (depth_ == 0) Sweep();
}

void RoutineScheduler::MarkStopped(Entry& e) {
  // Nested routines exist only for the routine awaiting them.
  SetStopped(e);
  for (Entry& child : entries_)
    if (child.parent == e.id && !child.stopped) MarkStopped(child);
}

void RoutineScheduler::StopAllOf(const Component* owner) {
  for (Entry& e : entries_)
    if (e.owner == owner && !e.stopped) SetStopped(e);
  if (depth_ == 0) Sweep();
}

bool RoutineScheduler::Due(const Entry& e) const {
  if (e.suspended_frame >= time_.frame_count && e.wait != Routine::Wait::Routine) return false;
  switch (e.wait) {
    case Routine::Wait::None:
    case Routine::Wait::NextFrame: return true;
    case Routine::Wait::Scaled: return time_.time + kWaitSlack >= e.wake_at;
    case Routine::Wait::Unscaled: return time_.unscaled_time + kWaitSlack >= e.wake_at;
    case Routine::Wait::Condition: {
      const Routine::promise_type& p = e.handle.promise();
      return !p.condition || p.condition();
    }
    case Routine::Wait::Routine: return !Running(e.handle.promise().waits_for);
  }
  return false;
}

void RoutineScheduler::Resume(size_t index) {
  Entry* e = &entries_[index];
  if (e->stopped || e->running || e->handle.done()) return;
  e->running = true;
  Routine::Handle h = e->handle;  // not const: the web build's library resumes only a non-const one
  h.promise().wait = Routine::Wait::None;
  const int outer_depth = hook_depth_;
  hook_depth_ = e->owner ? e->owner->placing_depth_ : outer_depth;
  h.resume();
  hook_depth_ = outer_depth;
  e = &entries_[index];  // routines it started may have moved the list
  e->running = false;
  // Every wait is recorded while the routine runs (its awaiters, a nested start), so its state is
  // final once it suspends.
  const Routine::promise_type& p = h.promise();
  e->wait = p.wait;
  e->wake_at = p.wake_at;
  e->suspended_frame = p.suspended_frame;
  if (h.done() && !e->stopped) {
    SetStopped(*e);
    WakeWaitersOf(e->id);
  }
}

void RoutineScheduler::WakeWaitersOf(uint64_t id) {
  // A parent waiting on a nested routine carries on in the same frame the child ends; several
  // waiters carry on in start order, which is id order.
  InPlaceList<uint64_t, 4> waiters;
  for (size_t k = 0; k < waits_.size();) {
    if (waits_[k].first != id) {
      ++k;
      continue;
    }
    waiters.push_back(waits_[k].second);
    waits_[k] = waits_.back();
    waits_.pop_back();
  }
  for (size_t k = 1; k < waiters.size(); ++k)
    for (size_t j = k; j > 0 && waiters[j - 1] > waiters[j]; --j) std::swap(waiters[j - 1], waiters[j]);
  for (size_t k = 0; k < waiters.size(); ++k) {
    const size_t i = IndexOf(waiters[k]);
    if (i == kNoEntry) continue;
    const Entry& w = entries_[i];
    if (w.stopped || w.running || w.handle.done()) continue;
    const Routine::promise_type& p = w.handle.promise();
    if (p.wait == Routine::Wait::Routine && p.waits_for == id) Resume(i);
  }
}

void RoutineScheduler::Step() {
  ++depth_;
  // Routines started during this pass are in the list but have already run up to their first wait.
  for (size_t i = 0; i < entries_.size(); ++i) {
    const Entry& e = entries_[i];
    // A finished routine is stopped as it ends (Resume), so its frame need not be looked at here.
    if (e.stopped || e.running) continue;
    if (Due(e)) Resume(i);
  }
  --depth_;
  if (depth_ == 0) Sweep();
}

void RoutineScheduler::Sweep() {
  if (unswept_ == 0) return;
  bool any = false;
  unswept_ = 0;
  for (size_t i = 0; i < entries_.size(); ++i) {
    Entry& e = entries_[i];
    if (!e.stopped || !e.handle) continue;
    if (e.running) {
      ++unswept_;  // freed once it suspends
      continue;
    }
    Routine::Handle h = e.handle;
    e.handle = {};
    h.destroy();  // no reference into the list is used after: a frame's destructors may reach it
    any = true;
  }
  if (!any) return;
  std::erase_if(entries_, [](const Entry& e) { return !e.handle; });
  std::erase_if(waits_, [this](const auto& w) { return IndexOf(w.first) == kNoEntry || IndexOf(w.second) == kNoEntry; });
}

}  // namespace engine
