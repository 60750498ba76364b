// Owns every running timed routine and advances them once per frame in start order.
// A routine that is stopped while it is running (it stops itself, or deactivates its own object)
// is destroyed only after it suspends, so no coroutine frame is freed under its own feet.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/engine/routine.h"

namespace engine {

struct Time;

class RoutineScheduler {
 public:
  // `hook_depth` receives the placing depth of each resumed routine's owner while it runs.
  RoutineScheduler(const Time& time, int& hook_depth) : time_(time), hook_depth_(hook_depth) {}
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  // Runs the routine at once up to its first wait; returns a handle (not running if it ended already).
  RoutineHandle Start(Routine routine, Component* owner);
  void Stop(uint64_t id);
  void StopAllOf(const Component* owner);
  bool Running(uint64_t id) const;
  size_t Count() const { return entries_.size(); }

  // One pass: resumes every routine whose wait is over, then frees the finished ones.
  void Step();

  // Used by the nested-routine awaiter: starts a child for the same owner as the running routine.
  uint64_t StartChild(Routine::Handle child, uint64_t parent_id);
  // Used by the awaiters: the routine `waiter` now waits for routine `waited` to end.
  void NoteWait(uint64_t waiter, uint64_t waited) { waits_.push_back({waited, waiter}); }
  const Time& GetTime() const { return time_; }

 private:
  // A routine's record, kept by value in start order. The wait is copied from its promise when it
  // suspends, so the pass over every routine each frame decides most of them from this list alone.
  struct Entry {
    uint64_t id = 0;
    Routine::Handle handle;
    Component* owner = nullptr;
    uint64_t parent = 0;  // the routine awaiting this one as a nested routine; stopping it stops this
    double wake_at = 0;
    int64_t suspended_frame = 0;
    Routine::Wait wait = Routine::Wait::None;
    bool stopped = false;
    bool running = false;
  };
  static constexpr size_t kNoEntry = SIZE_MAX;
  RoutineHandle Start(Routine::Handle h, Component* owner, uint64_t parent = 0);
  void MarkStopped(Entry& e);
  void SetStopped(Entry& e) {
    e.stopped = true;
    ++unswept_;
  }
  size_t IndexOf(uint64_t id) const;  // kNoEntry when it has been swept (or never was)
  bool Due(const Entry& e) const;
  // By index: a routine may start others while it runs, which can move the list (never sweep it).
  void Resume(size_t index);
  void WakeWaitersOf(uint64_t id);
  void Sweep();

  const Time& time_;
  int& hook_depth_;
  uint64_t next_id_ = 1;
  std::vector<Entry> entries_;  // start order, which is id order: an id is found by binary search
  int depth_ = 0;  // nested Step/Start calls; sweeping waits for the outermost
  size_t unswept_ = 0;  // stopped entries not yet freed: most sweeps have none and return at once
  // (waited, waiter) ids noted by the awaiters, so an ending routine wakes its waiters without a
  // pass over every routine; one may be stale (the waiter stopped or moved on) and is checked.
  std::vector<std::pair<uint64_t, uint64_t>> waits_;
};

}  // namespace engine
