// Typed keys of the game's stored settings. Each key is declared once, with its type and default,
// next to the code that reads it; every read and write goes straight to the running engine's
// Prefs (engine::Engine::Current()), so nothing is cached and a value written by one screen is seen
// at once by every other. Main thread only. With no running engine a read gives the default and a
// write is dropped with a warning (a programmer error, not a player-visible state).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {
class Prefs;
}

namespace game {

// The running engine's stored settings, or null when no engine runs.
engine::Prefs* CurrentPrefs();

// a + b kept within the 32-bit range: a stored counter at the limit stays there instead of wrapping
// round to the most negative value.
constexpr int32_t SaturatingAdd(int32_t a, int64_t b) {
  const int64_t sum = static_cast<int64_t>(a) + b;
  if (sum > INT32_MAX) return INT32_MAX;
  if (sum < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(sum);
}

class StoredInt {
 public:
  using DefaultFn = int32_t (*)();
  StoredInt(std::string key, int32_t def) : key_(std::move(key)), default_(def) {}
  // A default decided at each read (the exit record's absent values read as "now").
  StoredInt(std::string key, DefaultFn def) : key_(std::move(key)), default_fn_(def) {}

  int32_t Get() const { return GetOr(Default()); }
  int32_t GetOr(int32_t def) const;
  void Set(int32_t value) const;
  bool Has() const;
  // A flag: on when the value is exactly 1.
  bool IsOn() const { return Get() == 1; }
  const std::string& Key() const { return key_; }
  int32_t Default() const { return default_fn_ ? default_fn_() : default_; }

 private:
  std::string key_;
  int32_t default_ = 0;
  DefaultFn default_fn_ = nullptr;
};

class StoredString {
 public:
  StoredString(std::string key, std::string def) : key_(std::move(key)), default_(std::move(def)) {}

  std::string Get() const;
  void Set(std::string_view value) const;
  bool Has() const;
  const std::string& Key() const { return key_; }

 private:
  std::string key_;
  std::string default_;
};

}  // namespace game
