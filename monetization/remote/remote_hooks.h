// Points the hub's remote-configuration and Firebase start-up seams (hub_hooks.h) at FirebaseRemote
// and FirebaseInitializer. Called once at start-up by the package's registration; tests that reset
// the hub's hooks call it again. Main thread.
#pragma once

namespace monetization {

void InstallRemoteHooks();

}  // namespace monetization
