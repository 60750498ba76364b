// Stored consent flags through the running engine's store.
#include "monetization/consent/stored_consent_flag.h"

#include "platform/engine/engine.h"
#include "platform/engine/prefs.h"

namespace monetization {

bool StoredConsentFlag::load() const {
  engine::Engine* eng = engine::Engine::Current();
  return (eng ? eng->GetPrefs().GetInt(key_, default_) : default_) == 1;
}

void StoredConsentFlag::store(bool on) const {
  if (engine::Engine* eng = engine::Engine::Current()) eng->GetPrefs().SetInt(key_, on ? 1 : 0);
}

}  // namespace monetization
