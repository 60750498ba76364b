// Stored settings: a persistent key-value store of ints, floats and strings, split into
// namespaces ("" is the game's own settings). Backed by one SQLite file in WAL mode; every
// change is written through as its own committed statement, reads come from memory.
// Limits: single-threaded (main thread only, no locking); a committed change survives a
// process crash, and a power cut once the log has been synced (at Save, closing, or a fold of a
// long log; synchronous=NORMAL): a cut loses at most the changes since then.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

using PrefValue = std::variant<int32_t, float, std::string>;

struct PrefEntry {
  std::string ns;
  std::string key;
  PrefValue value;
};

class Prefs {
 public:
  // Opens FILE, creating it (and its folder) when absent. A file that exists but is not a
  // sound settings database is never modified: the result is nullptr and *error (if given)
  // gets one line naming the file and the fault.
  static std::unique_ptr<Prefs> Open(const std::filesystem::path& file, std::string* error);
  // Same behaviour without a file; nothing outlives the object. Fails (nullptr) only when
  // SQLite cannot allocate memory.
  static std::unique_ptr<Prefs> InMemory();

  ~Prefs();
  Prefs(const Prefs&) = delete;
  Prefs& operator=(const Prefs&) = delete;

  // Absent keys and keys stored with another type yield DEF.
  int32_t GetInt(std::string_view key, int32_t def = 0, std::string_view ns = {}) const;
  float GetFloat(std::string_view key, float def = 0.f, std::string_view ns = {}) const;
  std::string GetString(std::string_view key, std::string_view def = {}, std::string_view ns = {}) const;

  // Each returns true once the value is committed to disk; on failure the error handler is
  // called and the previous value stays in place, in memory and on disk. A value of another
  // type under the same key is replaced. NaN cannot be stored and is refused.
  bool SetInt(std::string_view key, int32_t v, std::string_view ns = {});
  bool SetFloat(std::string_view key, float v, std::string_view ns = {});
  bool SetString(std::string_view key, std::string_view v, std::string_view ns = {});

  bool HasKey(std::string_view key, std::string_view ns = {}) const;
  // True when the key (or every key of NS) is gone, also when there was nothing to delete;
  // false only when the change could not be written.
  bool DeleteKey(std::string_view key, std::string_view ns = {});
  bool DeleteAll(std::string_view ns = {});

  // Changes are already on disk; this folds the write-ahead log into the main file.
  void Save();
  // Every entry, sorted by (ns, key).
  std::vector<PrefEntry> All() const;
  // Empty for the in-memory variant.
  const std::filesystem::path& File() const;
  // Receives one line per failed write. The default prints to stderr; an empty handler
  // restores the default.
  void SetErrorHandler(std::function<void(const std::string&)> handler);

 private:
  struct Impl;
  explicit Prefs(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
