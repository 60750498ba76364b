// The app's default shared preferences on this machine: a namespace of the running engine's stored
// settings, so they persist with the rest of an install's data folder and print apart from the
// game's keys. Main thread only (the store is).
#include "platform/android.h"
#include "platform/engine/engine.h"
#include "platform/engine/prefs.h"

namespace android::default_shared_preferences {
namespace {

engine::Prefs* Store() {
  engine::Engine* eng = engine::Engine::Current();
  return eng ? &eng->GetPrefs() : nullptr;
}

}  // namespace

std::optional<std::string> GetString(std::string_view key) {
  const engine::Prefs* prefs = Store();
  if (!prefs || !prefs->HasKey(key, kNamespace)) return std::nullopt;
  // A value of another type reads as the default: two different defaults tell it from a string.
  std::string value = prefs->GetString(key, "0", kNamespace);
  if (value == "0" && prefs->GetString(key, "1", kNamespace) == "1") return std::nullopt;
  return value;
}

int32_t GetInt(std::string_view key, int32_t def) {
  const engine::Prefs* prefs = Store();
  return prefs ? prefs->GetInt(key, def, kNamespace) : def;
}

bool Contains(std::string_view key) {
  const engine::Prefs* prefs = Store();
  return prefs && prefs->HasKey(key, kNamespace);
}

bool PutString(std::string_view key, std::string_view value) {
  engine::Prefs* prefs = Store();
  return prefs && prefs->SetString(key, value, kNamespace);
}

bool PutInt(std::string_view key, int32_t value) {
  engine::Prefs* prefs = Store();
  return prefs && prefs->SetInt(key, value, kNamespace);
}

bool Remove(std::string_view key) {
  engine::Prefs* prefs = Store();
  return prefs && prefs->DeleteKey(key, kNamespace);
}

}  // namespace android::default_shared_preferences
