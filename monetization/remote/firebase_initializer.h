// FirebaseInitializer: starts Firebase for the package. Checks Firebase's dependencies, then turns on
// analytics collection and remote configuration, and calls the hub back on the main thread whatever
// the outcome. Relies on platform/firebase.h and ThreadDispatcher (the check finishes on a service
// thread). Initialize: main thread; the flag is read from ad SDK threads too, hence atomic.
#pragma once
#include <atomic>
#include <functional>

namespace monetization {

class FirebaseInitializer {
 public:
  // True once the dependency check has found Firebase available and analytics and remote
  // configuration have been started; read before every Firebase call.
  static inline std::atomic<bool> hasInitialized{false};

  // Sets Firebase's log level from AdConstants::UseLogs, clears the flag and starts the dependency
  // check; onInitialized (may be empty) runs afterwards on the main thread, available or not.
  static void Initialize(std::function<void()> onInitialized);
};

}  // namespace monetization
