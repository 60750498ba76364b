// Stored settings on SQLite: validates the file at open (integrity, schema, row types), keeps
// every row in memory for reads, and writes each change through one prepared statement in
// autocommit mode, so a change that returned true is committed in the write-ahead log.
// Relies on libsqlite3 3.28+ (SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE). A file that fails
// validation is only read, never written, so it stays available for inspection.
#include "platform/engine/prefs.h"

#include <sqlite3.h>

#include <algorithm>
#include <cassert>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <system_error>
#include <unordered_map>
#include <utility>

#include "platform/engine/log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr int kFormatVersion = 1;
// Only another process holding the write lock makes a write wait; keep the main thread's
// stall short and report the write as failed instead.
constexpr int kBusyTimeoutMs = 100;
constexpr const char* kCreateSchema =
    "BEGIN IMMEDIATE;"
    "CREATE TABLE prefs(ns TEXT NOT NULL, key TEXT NOT NULL, value NOT NULL,"
    " PRIMARY KEY (ns, key)) WITHOUT ROWID;"
    "PRAGMA user_version = 1;"  // kFormatVersion
    "COMMIT;";

struct Column {
  const char* name;
  const char* type;
  int pk;  // position in the primary key, 0 when not part of it
};
// "value" is declared without a type so SQLite keeps each value's own storage class
// (INTEGER, REAL, TEXT), which is what tells the three setting types apart.
constexpr Column kColumns[] = {{"ns", "TEXT", 1}, {"key", "TEXT", 2}, {"value", "", 0}};

// Transparent hash so Get can look up a string_view without building a std::string.
struct StringHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};
using KeyMap = std::unordered_map<std::string, PrefValue, StringHash, std::equal_to<>>;
using NamespaceMap = std::map<std::string, KeyMap, std::less<>>;

// Value to write, borrowed from the caller until the statement has run.
using PendingValue = std::variant<int32_t, float, std::string_view>;

std::string OneLine(std::string text) {
  std::replace_if(
      text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
  return text;
}

std::string NameKey(std::string_view key, std::string_view ns) {
  std::string out = "key '" + std::string(key) + "'";
  if (!ns.empty()) out += " in namespace '" + std::string(ns) + "'";
  return out;
}

// Resets a statement after use so it holds no borrowed bindings and no open read.
class StatementUse {
 public:
  explicit StatementUse(sqlite3_stmt* stmt) : stmt_(stmt) {}
  ~StatementUse() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;

 private:
  sqlite3_stmt* stmt_;
};

class Statement {
 public:
  Statement() = default;
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  void Finalize() {
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
  }
  bool Prepare(sqlite3* db, const char* sql, unsigned flags = 0) {
    Finalize();
    return sqlite3_prepare_v3(db, sql, -1, flags, &stmt_, nullptr) == SQLITE_OK;
  }
  sqlite3_stmt* get() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

std::string ColumnText(sqlite3_stmt* stmt, int col) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
  return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, col))) : std::string();
}

// An empty string_view may carry a null pointer, which SQLite would store as NULL.
void BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
  sqlite3_bind_text(stmt, index, text.empty() ? "" : text.data(), static_cast<int>(text.size()),
                    SQLITE_STATIC);
}

void PrintToStderr(const std::string& message) { std::fprintf(stderr, "%s\n", message.c_str()); }

}  // namespace

struct Prefs::Impl {
  class Opener;

  fs::path path;
  sqlite3* db = nullptr;
  // Prepared once and kept for the connection's life.
  Statement upsert;
  Statement delete_key;
  Statement delete_ns;
  NamespaceMap values;
  // Entries made at open for keys of the default namespace written for the first time later, so
  // that a first write in the middle of play (a balance's first coin) takes one instead of the
  // heap. Each key has room for kSpareKeyRoom characters; a longer key's text still allocates.
  static constexpr size_t kSpareEntries = 16, kSpareKeyRoom = 48;
  KeyMap spare;
  std::function<void(const std::string&)> on_error = PrintToStderr;
  // Keys already reported as read with another type than stored, so a value read every frame
  // is reported once.
  mutable std::set<std::pair<std::string, std::string>> type_reported;

  ~Impl() {
    upsert.Finalize();
    delete_key.Finalize();
    delete_ns.Finalize();
    sqlite3_close_v2(db);
  }

  std::string Label() const {
    return path.empty() ? std::string("in-memory settings") : "settings file " + path.string();
  }

  void Report(const std::string& message) const { on_error(OneLine(message)); }

  void MakeSpares() {
    KeyMap& space = values[std::string()];
    space.reserve(space.size() + kSpareEntries);
    for (size_t i = 0; i < kSpareEntries; ++i) {
      std::string placeholder;
      placeholder.reserve(kSpareKeyRoom);
      placeholder.assign(1, static_cast<char>(i));  // distinct until each is given its key
      spare.emplace(std::move(placeholder), PrefValue{});
    }
  }

  void Insert(KeyMap& space, std::string_view key, std::string_view ns, PrefValue&& value) {
    if (ns.empty() && !spare.empty()) {
      auto entry = spare.extract(spare.begin());
      entry.key().assign(key);
      entry.mapped() = std::move(value);
      space.insert(std::move(entry));
    } else {
      space.emplace(std::string(key), std::move(value));
    }
  }

  const PrefValue* Find(std::string_view key, std::string_view ns) const {
    auto space = values.find(ns);
    if (space == values.end()) return nullptr;
    auto entry = space->second.find(key);
    return entry == space->second.end() ? nullptr : &entry->second;
  }

  // The value under the key when it is stored as a T. A value of another type reads as absent, as
  // the callers expect, but silently it would look like lost progress once the default is written
  // back over it, so it is logged (once per key).
  template <typename T>
  const T* FindAs(std::string_view key, std::string_view ns) const {
    const PrefValue* v = Find(key, ns);
    if (!v) return nullptr;
    if (const T* typed = std::get_if<T>(v)) return typed;
    if (type_reported.emplace(std::string(ns), std::string(key)).second) {
      static constexpr const char* kTypeNames[] = {"an int", "a float", "a string"};
      LogWarning("prefs", Label() + ": " + NameKey(key, ns) + " holds " + kTypeNames[v->index()] + ", read as " +
                              kTypeNames[PrefValue(T{}).index()] + ": the default is used, and a write replaces it");
    }
    return nullptr;
  }

  // Runs a bound write statement and resets it; on failure reports what DESCRIBE() names and
  // returns false. The description is built only then, keeping the common path allocation-free.
  template <typename Describe>
  bool Run(sqlite3_stmt* stmt, Describe describe) {
    StatementUse use(stmt);
    int rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE) return true;
    Report(Label() + ": could not " + describe() + " (" + sqlite3_errmsg(db) +
           "); the previous value is kept");
    return false;
  }

  bool Write(std::string_view key, std::string_view ns, PendingValue value) {
    if (const float* f = std::get_if<float>(&value); f && std::isnan(*f)) {
      Report(Label() + ": refused to store NaN under " + NameKey(key, ns) + "; the previous value is kept");
      return false;
    }
    sqlite3_stmt* stmt = upsert.get();
    BindText(stmt, 1, ns);
    BindText(stmt, 2, key);
    if (const auto* i = std::get_if<int32_t>(&value)) {
      sqlite3_bind_int64(stmt, 3, *i);
    } else if (const auto* f = std::get_if<float>(&value)) {
      // Every float is exactly representable as a double, so the REAL reads back bit-exact.
      sqlite3_bind_double(stmt, 3, static_cast<double>(*f));
    } else {
      const auto& s = std::get<std::string_view>(value);
      BindText(stmt, 3, s);
    }
    if (!Run(stmt, [&] { return "store " + NameKey(key, ns); })) return false;

    PrefValue stored = std::visit(
        [](const auto& v) -> PrefValue {
          if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::string_view>) {
            return std::string(v);
          } else {
            return v;
          }
        },
        value);
    auto space = values.find(ns);
    if (space == values.end()) space = values.emplace(std::string(ns), KeyMap{}).first;
    auto entry = space->second.find(key);
    if (entry == space->second.end()) {
      Insert(space->second, key, ns, std::move(stored));
    } else {
      entry->second = std::move(stored);
    }
    return true;
  }
};

// Opening steps share one way of failing: nullptr plus a one-line reason.
class Prefs::Impl::Opener {
 public:
  Opener(Prefs::Impl& impl, std::string* error) : impl_(impl), error_(error) {}

  bool Fail(const std::string& message) {
    if (error_) *error_ = OneLine(message);
    return false;
  }
  bool FailUntouched(const std::string& fault) {
    return Fail(impl_.Label() + " " + fault + "; it was left as it is");
  }
  std::string Errmsg() const { return sqlite3_errmsg(impl_.db); }

  // Reads a one-row, one-column query as an integer.
  bool QueryInt(const char* sql, int64_t* out) {
    Statement stmt;
    if (!stmt.Prepare(impl_.db, sql) || sqlite3_step(stmt.get()) != SQLITE_ROW) return false;
    *out = sqlite3_column_int64(stmt.get(), 0);
    return true;
  }

  // The first read of the file: also where SQLite notices that it is no database at all.
  bool CheckIntegrity() {
    Statement stmt;
    if (!stmt.Prepare(impl_.db, "PRAGMA quick_check")) return FailRead();
    std::string first_problem;
    int problems = 0;
    int rc;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
      std::string line = ColumnText(stmt.get(), 0);
      if (line == "ok") continue;
      if (problems++ == 0) first_problem = line;
    }
    if (rc != SQLITE_DONE) return FailRead();
    if (problems == 0) return true;
    std::string detail = "integrity check: " + first_problem;
    if (problems > 1) detail += "; " + std::to_string(problems - 1) + " more problems";
    return FailUntouched("is damaged (" + detail + ")");
  }

  bool FailRead() {
    int rc = sqlite3_extended_errcode(impl_.db) & 0xff;
    if (rc == SQLITE_NOTADB) return FailUntouched("is not a valid settings database (" + Errmsg() + ")");
    if (rc == SQLITE_CORRUPT) return FailUntouched("is damaged (" + Errmsg() + ")");
    return FailUntouched("cannot be read (" + Errmsg() + ")");
  }

  // Sets *fresh when the database holds nothing yet (a new or zero-length file).
  bool CheckSchema(bool* fresh) {
    int64_t objects = 0;
    int64_t version = 0;
    if (!QueryInt("SELECT count(*) FROM sqlite_master", &objects) ||
        !QueryInt("PRAGMA user_version", &version)) {
      return FailRead();
    }
    *fresh = objects == 0 && version == 0;
    if (*fresh) return true;

    Statement info;
    if (!info.Prepare(impl_.db, "PRAGMA table_info(prefs)")) return FailRead();
    std::string found;
    bool matches = true;
    size_t count = 0;
    int rc;
    while ((rc = sqlite3_step(info.get())) == SQLITE_ROW) {
      std::string name = ColumnText(info.get(), 1);
      std::string type = ColumnText(info.get(), 2);
      int pk = sqlite3_column_int(info.get(), 5);
      found += (found.empty() ? "" : ", ") + name + (type.empty() ? "" : " " + type);
      if (count >= std::size(kColumns) || name != kColumns[count].name ||
          sqlite3_stricmp(type.c_str(), kColumns[count].type) != 0 || pk != kColumns[count].pk) {
        matches = false;
      }
      ++count;
    }
    if (rc != SQLITE_DONE) return FailRead();
    if (count == 0) return FailUntouched("is not a valid settings database (it has no prefs table)");
    if (!matches || count != std::size(kColumns)) {
      return FailUntouched("is not a valid settings database (table prefs has columns (" + found +
                           ") instead of (ns TEXT, key TEXT, value))");
    }
    if (version != kFormatVersion) {
      return FailUntouched("is not a valid settings database (format version " + std::to_string(version) +
                           ", expected " + std::to_string(kFormatVersion) + ")");
    }
    return true;
  }

  bool UseWal() {
    Statement stmt;
    if (!stmt.Prepare(impl_.db, "PRAGMA journal_mode = WAL") || sqlite3_step(stmt.get()) != SQLITE_ROW) {
      return Fail(impl_.Label() + " cannot switch to write-ahead logging (" + Errmsg() + ")");
    }
    std::string mode = ColumnText(stmt.get(), 0);
    if (sqlite3_stricmp(mode.c_str(), "wal") != 0) {
      return Fail(impl_.Label() + " cannot switch to write-ahead logging (journal mode stays " + mode + ")");
    }
    return true;
  }

  bool Configure(bool fresh) {
    // A file that holds nothing yet is set up without waiting for the disk (six syncs on a new
    // install), then folded into the file once with syncs: until the file's header on disk says
    // it keeps a write-ahead log, SQLite would open it after a cut in power without reading the
    // log, and every setting written since (even the log synced) would be gone.
    const auto synchronous = [this](const char* sql) {
      return sqlite3_exec(impl_.db, sql, nullptr, nullptr, nullptr) == SQLITE_OK ||
             Fail(impl_.Label() + " cannot be configured (" + Errmsg() + ")");
    };
    if (fresh && !synchronous("PRAGMA synchronous = OFF")) return false;
    if (!impl_.path.empty() && !UseWal()) return false;
    if (fresh && sqlite3_exec(impl_.db, kCreateSchema, nullptr, nullptr, nullptr) != SQLITE_OK) {
      std::string why = Errmsg();
      sqlite3_exec(impl_.db, "ROLLBACK", nullptr, nullptr, nullptr);
      return Fail(impl_.Label() + " could not be set up (" + why + ")");
    }
    if (!synchronous("PRAGMA synchronous = NORMAL")) return false;
    if (fresh && !impl_.path.empty() &&
        sqlite3_wal_checkpoint_v2(impl_.db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) != SQLITE_OK)
      return Fail(impl_.Label() + " could not be set up (" + Errmsg() + ")");
    constexpr unsigned kKeep = SQLITE_PREPARE_PERSISTENT;
    if (!impl_.upsert.Prepare(impl_.db, "INSERT OR REPLACE INTO prefs(ns, key, value) VALUES (?1, ?2, ?3)",
                              kKeep) ||
        !impl_.delete_key.Prepare(impl_.db, "DELETE FROM prefs WHERE ns = ?1 AND key = ?2", kKeep) ||
        !impl_.delete_ns.Prepare(impl_.db, "DELETE FROM prefs WHERE ns = ?1", kKeep)) {
      return Fail(impl_.Label() + " cannot be used (" + Errmsg() + ")");
    }
    return true;
  }

  bool Load() {
    Statement stmt;
    if (!stmt.Prepare(impl_.db, "SELECT ns, key, value FROM prefs")) return FailRead();
    int rc;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
      sqlite3_stmt* row = stmt.get();
      std::string ns = ColumnText(row, 0);
      std::string key = ColumnText(row, 1);
      if (sqlite3_column_type(row, 0) != SQLITE_TEXT || sqlite3_column_type(row, 1) != SQLITE_TEXT) {
        return FailUntouched("is not a valid settings database (a row has a key that is not text)");
      }
      PrefValue value;
      switch (sqlite3_column_type(row, 2)) {
        case SQLITE_INTEGER: {
          int64_t v = sqlite3_column_int64(row, 2);
          if (v < INT32_MIN || v > INT32_MAX) return FailValue(key, ns, "an integer out of 32-bit range");
          value = static_cast<int32_t>(v);
          break;
        }
        case SQLITE_FLOAT: {
          double v = sqlite3_column_double(row, 2);
          if (std::isfinite(v) && std::fabs(v) > FLT_MAX) {
            return FailValue(key, ns, "a number out of float range");
          }
          value = static_cast<float>(v);
          break;
        }
        case SQLITE_TEXT:
          value = ColumnText(row, 2);
          break;
        default:
          return FailValue(key, ns, "a value that is neither number nor text");
      }
      impl_.values[std::move(ns)].insert_or_assign(std::move(key), std::move(value));
    }
    return rc == SQLITE_DONE || FailRead();
  }

  bool FailValue(std::string_view key, std::string_view ns, const std::string& what) {
    return FailUntouched("is not a valid settings database (" + NameKey(key, ns) + " holds " + what + ")");
  }

 private:
  Prefs::Impl& impl_;
  std::string* error_;
};

Prefs::Prefs(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) { impl_->MakeSpares(); }
Prefs::~Prefs() = default;

std::unique_ptr<Prefs> Prefs::Open(const std::filesystem::path& file, std::string* error) {
  auto impl = std::make_unique<Impl>();
  impl->path = file;
  Impl::Opener opener(*impl, error);

  std::error_code ec;
  fs::file_status status = fs::status(file, ec);
  bool exists = status.type() != fs::file_type::not_found;
  if (exists && ec) {
    opener.FailUntouched("cannot be inspected (" + ec.message() + ")");
    return nullptr;
  }
  if (exists && status.type() != fs::file_type::regular) {
    opener.FailUntouched("is not a regular file");
    return nullptr;
  }
  if (!exists && file.has_parent_path()) {
    fs::create_directories(file.parent_path(), ec);
    if (ec) {
      opener.Fail("cannot create the folder for " + impl->Label() + " (" + ec.message() + ")");
      return nullptr;
    }
  }

  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (exists ? 0 : SQLITE_OPEN_CREATE);
  int rc = sqlite3_open_v2(file.c_str(), &impl->db, flags, nullptr);
  if (rc != SQLITE_OK) {
    std::string why = impl->db ? opener.Errmsg() : sqlite3_errstr(rc);
    if (exists) {
      opener.FailUntouched("cannot be opened (" + why + ")");
    } else {
      opener.Fail(impl->Label() + " cannot be created (" + why + ")");
    }
    return nullptr;
  }
  sqlite3_extended_result_codes(impl->db, 1);
  sqlite3_busy_timeout(impl->db, kBusyTimeoutMs);
  // SQLite silently falls back to read-only when the file is not writable.
  if (sqlite3_db_readonly(impl->db, "main") == 1) {
    opener.FailUntouched("is read-only, so settings could not be saved");
    return nullptr;
  }

  // Everything up to Configure only reads. Closing would fold a write-ahead log left by a
  // crash into the main file, so that stays off until the file has proved sound. Without
  // such a log, closing only removes the empty one SQLite made, so it may stay on.
  if (exists && fs::exists(fs::path(file).concat("-wal"), ec)) {
    sqlite3_db_config(impl->db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  }
  bool fresh = false;
  if (!opener.CheckIntegrity() || !opener.CheckSchema(&fresh) || (!fresh && !opener.Load()) ||
      !opener.Configure(fresh)) {
    return nullptr;
  }
  sqlite3_db_config(impl->db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  return std::unique_ptr<Prefs>(new Prefs(std::move(impl)));
}

std::unique_ptr<Prefs> Prefs::InMemory() {
  auto impl = std::make_unique<Impl>();
  Impl::Opener opener(*impl, nullptr);
  // Only an out-of-memory condition can make these fail.
  bool ok = sqlite3_open_v2(":memory:", &impl->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) ==
                SQLITE_OK &&
            opener.Configure(/*fresh=*/true);
  assert(ok && "SQLite could not start an in-memory database");
  if (!ok) return nullptr;
  return std::unique_ptr<Prefs>(new Prefs(std::move(impl)));
}

int32_t Prefs::GetInt(std::string_view key, int32_t def, std::string_view ns) const {
  const auto* i = impl_->FindAs<int32_t>(key, ns);
  return i ? *i : def;
}

float Prefs::GetFloat(std::string_view key, float def, std::string_view ns) const {
  const auto* f = impl_->FindAs<float>(key, ns);
  return f ? *f : def;
}

std::string Prefs::GetString(std::string_view key, std::string_view def, std::string_view ns) const {
  const auto* s = impl_->FindAs<std::string>(key, ns);
  return s ? *s : std::string(def);
}

bool Prefs::SetInt(std::string_view key, int32_t v, std::string_view ns) { return impl_->Write(key, ns, v); }
bool Prefs::SetFloat(std::string_view key, float v, std::string_view ns) { return impl_->Write(key, ns, v); }
bool Prefs::SetString(std::string_view key, std::string_view v, std::string_view ns) {
  return impl_->Write(key, ns, v);
}

bool Prefs::HasKey(std::string_view key, std::string_view ns) const {
  return impl_->Find(key, ns) != nullptr;
}

bool Prefs::DeleteKey(std::string_view key, std::string_view ns) {
  sqlite3_stmt* stmt = impl_->delete_key.get();
  BindText(stmt, 1, ns);
  BindText(stmt, 2, key);
  if (!impl_->Run(stmt, [&] { return "delete " + NameKey(key, ns); })) return false;
  auto space = impl_->values.find(ns);
  if (space != impl_->values.end()) {
    auto entry = space->second.find(key);
    if (entry != space->second.end()) space->second.erase(entry);
  }
  return true;
}

bool Prefs::DeleteAll(std::string_view ns) {
  sqlite3_stmt* stmt = impl_->delete_ns.get();
  BindText(stmt, 1, ns);
  auto describe = [&] {
    return ns.empty() ? std::string("delete the default namespace")
                      : "delete namespace '" + std::string(ns) + "'";
  };
  if (!impl_->Run(stmt, describe)) return false;
  auto space = impl_->values.find(ns);
  if (space != impl_->values.end()) impl_->values.erase(space);
  return true;
}

void Prefs::Save() {
  if (impl_->path.empty()) return;
  int rc = sqlite3_wal_checkpoint_v2(impl_->db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    impl_->Report(impl_->Label() + ": could not fold the write-ahead log into the file (" +
                  sqlite3_errmsg(impl_->db) + "); the settings are safe in the log");
  }
}

std::vector<PrefEntry> Prefs::All() const {
  std::vector<PrefEntry> out;
  for (const auto& [ns, keys] : impl_->values) {
    size_t first = out.size();
    for (const auto& [key, value] : keys) out.push_back(PrefEntry{ns, key, value});
    std::sort(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(),
              [](const PrefEntry& a, const PrefEntry& b) { return a.key < b.key; });
  }
  return out;
}

const std::filesystem::path& Prefs::File() const { return impl_->path; }

void Prefs::SetErrorHandler(std::function<void(const std::string&)> handler) {
  impl_->on_error = handler ? std::move(handler) : PrintToStderr;
}

}  // namespace engine
