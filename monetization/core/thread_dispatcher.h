// Runs on the engine's main thread the callbacks that ad SDKs deliver on their own threads.
// One process-wide FIFO behind a recursive mutex; an atomic "empty" flag lets an idle frame
// return without taking the lock. Enqueue from any thread; ExecuteEvents only on the main thread.
// Limits: the lock is held for the whole drain, so other threads' Enqueue calls wait for it.
#pragma once
#include <cstdint>
#include <functional>

namespace monetization {

class ThreadDispatcher {
 public:
  using Action = std::function<void()>;

  // Any thread. An empty action is accepted and skipped when drained.
  static void Enqueue(Action action);

  // Main thread, once per frame (the hub's late update). Runs every queued action in order,
  // including those queued by the actions themselves. A throwing action is reported (to the log
  // when AdConstants::UseLogs(), else to AppMetrica as error "Dispatcher") and the drain goes on.
  void ExecuteEvents();

  // True when the queue has been drained; read without the lock.
  static bool adEventsQueueEmpty();
  // Times the queue's lock has been taken since the process started (by Enqueue or a drain);
  // lets tests see that an idle ExecuteEvents never locks.
  static uint64_t LockCount();
};

}  // namespace monetization
