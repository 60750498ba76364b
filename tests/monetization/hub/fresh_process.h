// The process-wide state of the package's remote configuration and connectivity watch, put back as a
// fresh process has it, for fixtures that run many cases in one process.
#pragma once
#include "monetization/connectivity/check_internet_over_time.h"
#include "monetization/core/thread_dispatcher.h"
#include "monetization/remote/firebase_initializer.h"
#include "monetization/remote/firebase_remote.h"
#include "platform/sim/firebase_remote_sim.h"

namespace monetization::test {

// The package's process-wide remote configuration, Firebase stand-in and connectivity poller as a
// fresh process has them. Firebase calls still in flight finish as dropped, and their continuations
// run here rather than in the next test's hub. The stand-in's clock then holds still, so a call
// (the hub's dependency check) answers only when the test ticks it or finishes it.
inline void FreshRemoteAndConnectivity() {
  sim::ResetFirebaseRemote();
  sim::TickFirebase(0);
  ThreadDispatcher().ExecuteEvents();
  FirebaseRemote::Clear();
  FirebaseInitializer::hasInitialized = false;
  ResetHubInternetChecker();
}

}  // namespace monetization::test
