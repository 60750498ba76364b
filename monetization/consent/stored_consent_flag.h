// One consent flag of the package's stored settings: an integer key with its default, on when the
// stored value is exactly 1, read from the running engine's store at every access (no cache). Reads
// and writes go to the store, so the object itself holds no value. Main thread only (the store is);
// with no running engine a read gives the default and a write is dropped.
#pragma once
#include <cstdint>

namespace monetization {

class StoredConsentFlag {
 public:
  constexpr StoredConsentFlag(const char* key, int32_t def) : key_(key), default_(def) {}

  bool load() const;
  operator bool() const { return load(); }  // NOLINT: reads like the flag it stands for
  // Writes 1 or 0.
  void store(bool on) const;
  StoredConsentFlag& operator=(bool on) {
    store(on);
    return *this;
  }

  const char* Key() const { return key_; }
  int32_t Default() const { return default_; }

 private:
  const char* key_;
  int32_t default_;
};

}  // namespace monetization
