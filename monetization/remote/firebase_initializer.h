// Firebase start-up state. Minimal version: only the flag that analytics reads; the remote
// configuration work completes this class later. The flag is read from ad SDK threads, hence atomic.
#pragma once
#include <atomic>

namespace monetization {

class FirebaseInitializer {
 public:
  // True once the Firebase dependency check has succeeded and Firebase may be called.
  static inline std::atomic<bool> hasInitialized{false};
};

}  // namespace monetization
