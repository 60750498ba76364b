// Firebase start-up: the dependency check's answer is handled on the main thread.
#include "monetization/remote/firebase_initializer.h"

#include <string>
#include <utility>

#include "monetization/analytics/firebase_analytics_x.h"
#include "monetization/core/ad_constants.h"
#include "monetization/core/debug_ads.h"
#include "monetization/core/thread_dispatcher.h"
#include "monetization/remote/firebase_remote.h"
#include "platform/firebase.h"

namespace monetization {

// Runs the Firebase start-up as one chain: the dependency check answers on the service's thread,
// and its callback only queues a task, so the services are started, the flag raised and the caller
// notified on the main thread.
void FirebaseInitializer::Initialize(std::function<void()> onInitialized) {
  firebase::SetLogLevel(AdConstants::UseLogs() ? firebase::LogLevel::Info : firebase::LogLevel::Error);
  DebugAds::Log(DebugTag::Firebase, "Initializing...");
  hasInitialized = false;

  firebase::CheckAndFixDependenciesAsync([done = std::move(onInitialized)](firebase::DependencyStatus status) mutable {
    ThreadDispatcher::Enqueue([status, done = std::move(done)] {
      if (status == firebase::DependencyStatus::Available) {
        DebugAds::Log(DebugTag::Firebase, "Successfully initialized");
        FirebaseAnalyticsX::InitAnalytics();
        FirebaseRemote::InitRemoteConfig();
        // Raised only after both services have been started, because remote lookups test it before
        // they ask Firebase.
        hasInitialized = true;
      } else {
        // Remote values then come from the defaults for the whole process.
        DebugAds::LogError(DebugTag::Firebase, "Could not resolve all Firebase dependencies: " +
                                                   std::string(firebase::DependencyStatusName(status)));
      }
      // Outside the branch, so the caller's start-up goes on after a failed check too.
      if (done) done();
    });
  });
}

}  // namespace monetization
