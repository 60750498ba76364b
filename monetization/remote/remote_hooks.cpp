// The hub's seams filled with the real remote configuration.
#include "monetization/remote/remote_hooks.h"

#include <string>
#include <utility>

#include "monetization/hub/hub_hooks.h"
#include "monetization/remote/firebase_initializer.h"
#include "monetization/remote/firebase_remote.h"

namespace monetization {

// Fills three slots of the shared hooks record with captureless lambdas that forward to remote
// configuration and Firebase start-up; a repeated call assigns the same slots again.
void InstallRemoteHooks() {
  HubHooks& hooks = GetHubHooks();
  hooks.add_or_update_value = [](const std::string& key, const std::string& value) {
    FirebaseRemote::AddOrUpdateValue(key, value);
  };
  // Only the text is handed on: the source is dropped, so a key found nowhere and one set to empty
  // text look alike.
  hooks.get_value_string = [](const std::string& key) { return FirebaseRemote::GetValueString(key).Value(); };
  hooks.firebase_initialize = [](std::function<void()> on_initialized) {
    FirebaseInitializer::Initialize(std::move(on_initialized));
  };
}

}  // namespace monetization
