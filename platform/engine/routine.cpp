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
constexpr size_t kPrefetchAhead = 8;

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
  for (auto& e : entries_)
    if (e->handle) e->handle.destroy();
}

RoutineHandle RoutineScheduler::Start(Routine routine, Component* owner) { return Start(routine.Release(), owner); }

RoutineHandle RoutineScheduler::Start(Routine::Handle h, Component* owner, uint64_t parent) {
  if (!h) return {};
  auto entry = std::make_unique<Entry>();  // a pooled block, as is its map node below
  entry->handle = h;
  entry->owner = owner;
  entry->id = next_id_++;
  entry->parent = parent;
  h.promise().scheduler = this;
  h.promise().id = entry->id;
  Entry& e = *entry;
  by_id_.emplace(e.id, &e);
  entries_.push_back(std::move(entry));
  ++depth_;
  Resume(e);
  --depth_;
  const uint64_t id = e.id;
  if (depth_ == 0) Sweep();
  return {this, id};
}

uint64_t RoutineScheduler::StartChild(Routine::Handle child, uint64_t parent_id) {
  const Entry* parent = Find(parent_id);
  return Start(child, parent ? parent->owner : nullptr, parent_id).Id();
}

RoutineScheduler::Entry* RoutineScheduler::Find(uint64_t id) const {
  auto it = by_id_.find(id);
  return it == by_id_.end() ? nullptr : it->second;
}

bool RoutineScheduler::Running(uint64_t id) const {
  const Entry* e = Find(id);
  return e && !e->stopped;
}

void RoutineScheduler::Stop(uint64_t id) {
  Entry* e = Find(id);
  if (!e || e->stopped) return;
  MarkStopped(*e);
  if (depth_ == 0) Sweep();
}

void RoutineScheduler::MarkStopped(Entry& e) {
  // Nested routines exist only for the routine awaiting them.
  SetStopped(e);
  for (auto& child : entries_)
    if (child->parent == e.id && !child->stopped) MarkStopped(*child);
}

void RoutineScheduler::StopAllOf(const Component* owner) {
  for (auto& e : entries_)
    if (e->owner == owner && !e->stopped) SetStopped(*e);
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

void RoutineScheduler::Resume(Entry& e) {
  if (e.stopped || e.running || e.handle.done()) return;
  e.running = true;
  e.handle.promise().wait = Routine::Wait::None;
  const int outer_depth = hook_depth_;
  hook_depth_ = e.owner ? e.owner->placing_depth_ : outer_depth;
  e.handle.resume();
  hook_depth_ = outer_depth;
  e.running = false;
  // Every wait is recorded while the routine runs (its awaiters, a nested start), so its state is
  // final once it suspends.
  const Routine::promise_type& p = e.handle.promise();
  e.wait = p.wait;
  e.wake_at = p.wake_at;
  e.suspended_frame = p.suspended_frame;
  if (e.handle.done() && !e.stopped) {
    SetStopped(e);
    WakeWaitersOf(e.id);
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
    Entry* w = Find(waiters[k]);
    if (!w || w->stopped || w->running || w->handle.done()) continue;
    const Routine::promise_type& p = w->handle.promise();
    if (p.wait == Routine::Wait::Routine && p.waits_for == id) Resume(*w);
  }
}

void RoutineScheduler::Step() {
  ++depth_;
  // Routines started during this pass are in the list but have already run up to their first wait.
  for (size_t i = 0; i < entries_.size(); ++i) {
    // The entries are apart in memory and most are only looked at: asked for ahead of their turn.
    if (i + kPrefetchAhead < entries_.size()) __builtin_prefetch(entries_[i + kPrefetchAhead].get());
    Entry& e = *entries_[i];
    // A finished routine is stopped as it ends (Resume), so its frame need not be looked at here.
    if (e.stopped || e.running) continue;
    if (Due(e)) Resume(e);
  }
  --depth_;
  if (depth_ == 0) Sweep();
}

void RoutineScheduler::Sweep() {
  if (unswept_ == 0) return;
  bool any = false;
  unswept_ = 0;
  for (auto& e : entries_) {
    if (!e->stopped) continue;
    if (e->running) {
      ++unswept_;  // freed once it suspends
      continue;
    }
    by_id_.erase(e->id);
    e->handle.destroy();
    e->handle = {};
    any = true;
  }
  if (!any) return;
  std::erase_if(waits_, [this](const auto& w) { return !by_id_.count(w.first) || !by_id_.count(w.second); });
  std::erase_if(entries_, [](const auto& e) { return !e->handle; });
}

}  // namespace engine
