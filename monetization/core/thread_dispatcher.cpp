// The main-thread queue. The lock is recursive because a queued action may queue another one while
// the drain holds the lock on the same thread; that action then runs in the same drain.
#include "monetization/core/thread_dispatcher.h"

#include <atomic>
#include <deque>
#include <exception>
#include <mutex>
#include <string>

#include "monetization/core/ad_constants.h"
#include "monetization/core/debug_ads.h"
#include "platform/appmetrica.h"

namespace monetization {
namespace {

struct Queue {
  std::recursive_mutex mutex;
  std::deque<ThreadDispatcher::Action> actions;
  std::atomic<bool> empty{true};
  std::atomic<uint64_t> lock_count{0};
};

Queue& TheQueue() {
  static Queue queue;
  return queue;
}

void ReportFailure(std::string_view message) {
  if (AdConstants::UseLogs())
    DebugAds::LogException(DebugTag::Dispatcher, message);
  else
    appmetrica::ReportError("Dispatcher", message);
}

}  // namespace

void ThreadDispatcher::Enqueue(Action action) {
  Queue& q = TheQueue();
  std::lock_guard lock(q.mutex);
  q.lock_count.fetch_add(1, std::memory_order_relaxed);
  q.actions.push_back(std::move(action));
  q.empty.store(false, std::memory_order_release);
}

void ThreadDispatcher::ExecuteEvents() {
  Queue& q = TheQueue();
  if (q.empty.load(std::memory_order_acquire)) return;

  std::lock_guard lock(q.mutex);
  q.lock_count.fetch_add(1, std::memory_order_relaxed);
  while (!q.actions.empty()) {
    Action action = std::move(q.actions.front());
    q.actions.pop_front();
    if (action) {
      try {
        action();
      } catch (const std::exception& e) {
        ReportFailure(e.what());
      } catch (...) {
        ReportFailure("unknown exception");
      }
    }
    // An action that queued more has set the flag back to false; the loop still sees its items.
    q.empty.store(true, std::memory_order_release);
  }
}

bool ThreadDispatcher::adEventsQueueEmpty() { return TheQueue().empty.load(std::memory_order_acquire); }

uint64_t ThreadDispatcher::LockCount() { return TheQueue().lock_count.load(std::memory_order_relaxed); }

}  // namespace monetization
