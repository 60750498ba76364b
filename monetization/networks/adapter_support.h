// Pieces both network adapters use: moving an SDK callback's work onto the main thread for an adapter
// that may be gone by then, the click handling, and the record of a load in flight (one per ad unit).
// The SDK-side lambdas capture only values made on the main thread (checked references, copies), so
// a late callback never touches a destroyed adapter.
#pragma once
#include <utility>

#include "monetization/core/thread_dispatcher.h"
#include "monetization/hub/ads_manager.h"
#include "platform/engine/object.h"

namespace monetization {

// Any thread: runs fn(adapter) in the hub's next drain, if the adapter still exists then.
template <class T, class Fn>
void QueueFor(const engine::Ref<T>& self, Fn fn) {
  ThreadDispatcher::Enqueue([self, fn = std::move(fn)]() mutable {
    if (T* adapter = self.Get()) fn(*adapter);
  });
}

// Any thread: an ad was clicked. The user is leaving for the advertiser's page, so the return must
// not bring an app-open ad; the hub's timer is moved on the main thread, where it lives.
inline void OnAdClicked() {
  ThreadDispatcher::Enqueue([] {
    if (AdsManager* hub = AdsManager::Instance()) hub->ExtendAppOpenTime();
  });
}

// A load that has been asked of the SDK and not answered yet. An answer that never comes stops
// blocking new loads after kTimeout seconds.
struct LoadInFlight {
  static constexpr double kTimeout = 60;
  bool loading = false;
  double since = 0;

  bool Busy(double now) const { return loading && now - since < kTimeout; }
  void Start(double now) {
    loading = true;
    since = now;
  }
  void Done() { loading = false; }
};

}  // namespace monetization
