// Stored keys over the running engine's Prefs.
#include "game/core/stored_value.h"

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/prefs.h"

namespace game {
namespace {

// Reads and writes typed settings by asking CurrentPrefs() afresh on each call, so no accessor
// holds a pointer that could outlive the engine. Both setters share this warning.
void WarnNoEngine(const std::string& key) {
  engine::LogWarning("game", "no running engine: the write of stored key " + key + " is dropped");
}

}  // namespace

// The engine keeps ownership; callers must test for null and not delete the result.
engine::Prefs* CurrentPrefs() {
  engine::Engine* e = engine::Engine::Current();
  return e ? &e->GetPrefs() : nullptr;
}

// Get() works out Default() before calling this, so a default function runs even when the key is
// stored.
int32_t StoredInt::GetOr(int32_t def) const {
  const engine::Prefs* prefs = CurrentPrefs();
  return prefs ? prefs->GetInt(key_, def) : def;
}

void StoredInt::Set(int32_t value) const {
  if (engine::Prefs* prefs = CurrentPrefs()) prefs->SetInt(key_, value);
  else WarnNoEngine(key_);
}

// Without an engine this gives false, the same answer as for a key that isn't stored.
bool StoredInt::Has() const {
  const engine::Prefs* prefs = CurrentPrefs();
  return prefs && prefs->HasKey(key_);
}

std::string StoredString::Get() const {
  const engine::Prefs* prefs = CurrentPrefs();
  return prefs ? prefs->GetString(key_, default_) : default_;
}

void StoredString::Set(std::string_view value) const {
  if (engine::Prefs* prefs = CurrentPrefs()) prefs->SetString(key_, value);
  else WarnNoEngine(key_);
}

bool StoredString::Has() const {
  const engine::Prefs* prefs = CurrentPrefs();
  return prefs && prefs->HasKey(key_);
}

}  // namespace game
