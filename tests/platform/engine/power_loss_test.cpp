// Stored settings through a cut in power, not just a killed process. A test file system wraps the
// default one: it passes every call through, and remembers for each file what the disk held at
// its last sync and which writes came since. At a chosen call it "loses power": that call and
// every later one fail, and each file goes back to its synced image with some of the writes since
// put back (none, or any subset in any order, some of them torn at a 512-byte boundary), as a
// disk that had not flushed its cache would leave it. Then the file is opened again as the next
// launch would: it must open, pass SQLite's integrity check, and hold every write acknowledged
// before the last sync; a later write may be there or not. Every call of the workload is a cut
// point, from the fresh install's set-up to its last write.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "platform/engine/prefs.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// What the disk may lose of one file: its image at the last sync, and the writes since.
struct FileModel {
  std::string synced;
  struct Write {
    int64_t offset;
    std::string bytes;
  };
  std::vector<Write> unsynced;
};

// The file system. One per test; registered as the default while it lives.
class PowerCutVfs {
 public:
  PowerCutVfs() {
    real_ = sqlite3_vfs_find(nullptr);
    vfs_ = *real_;
    vfs_.zName = "powercut";
    vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
    vfs_.pAppData = this;
    vfs_.xOpen = &Open;
    vfs_.xDelete = &Delete;
    sqlite3_vfs_register(&vfs_, /*makeDflt=*/1);
  }
  ~PowerCutVfs() { sqlite3_vfs_unregister(&vfs_); }

  // The cut comes at the n-th write, sync or truncate (counted from 1); 0: never.
  void CutAt(int64_t n) { cut_at_ = n; }
  bool Cut() const { return cut_; }
  int64_t Calls() const { return calls_; }
  int64_t Syncs() const { return syncs_; }

  // After the cut: every file as the disk left it, choosing what of the unsynced writes survives.
  void LoseUnsynced(std::mt19937& rng, bool keep_some) {
    for (auto& [path, model] : files_) {
      std::string image = model.synced;
      if (keep_some) {
        std::vector<size_t> order(model.unsynced.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::shuffle(order.begin(), order.end(), rng);
        for (size_t i : order) {
          const FileModel::Write& w = model.unsynced[i];
          const int fate = static_cast<int>(rng() % 3);  // dropped, whole, torn
          if (fate == 0) continue;
          size_t length = w.bytes.size();
          if (fate == 2) length = std::min(length, static_cast<size_t>(rng() % (length / 512 + 1)) * 512);
          const size_t end = static_cast<size_t>(w.offset) + length;
          if (image.size() < end) image.resize(end, '\0');
          std::memcpy(image.data() + w.offset, w.bytes.data(), length);
        }
      }
      std::ofstream(path, std::ios::binary | std::ios::trunc).write(image.data(), static_cast<std::streamsize>(image.size()));
    }
  }

 private:
  struct File {
    sqlite3_file base;
    PowerCutVfs* vfs;
    std::string* path;  // null for files without a name (SQLite's temporaries)
    sqlite3_file* Real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
  };

  static PowerCutVfs& Of(sqlite3_vfs* v) { return *static_cast<PowerCutVfs*>(v->pAppData); }
  static File& Of(sqlite3_file* f) { return *reinterpret_cast<File*>(f); }

  // Counts a call that changes the disk; false once the power is gone.
  bool Alive() {
    if (cut_) return false;
    if (++calls_ == cut_at_) cut_ = true;
    return !cut_;
  }

  static int Open(sqlite3_vfs* v, sqlite3_filename name, sqlite3_file* f, int flags, int* out_flags) {
    PowerCutVfs& self = Of(v);
    File& file = Of(f);
    file.vfs = &self;
    file.path = nullptr;
    file.base.pMethods = nullptr;
    const int rc = self.real_->xOpen(self.real_, name, file.Real(), flags, out_flags);
    if (rc != SQLITE_OK) return rc;
    if (name) {
      auto [it, added] = self.files_.try_emplace(name);
      if (added) it->second.synced = ReadWhole(name);  // what was there before this run is synced
      file.path = new std::string(name);
    }
    file.base.pMethods = &kMethods;
    return SQLITE_OK;
  }
  static int Delete(sqlite3_vfs* v, const char* name, int sync_dir) {
    PowerCutVfs& self = Of(v);
    if (!self.Alive()) return SQLITE_IOERR_DELETE;
    self.files_.erase(name);  // a deleted file stays deleted (SQLite syncs the folder when it cares)
    return self.real_->xDelete(self.real_, name, sync_dir);
  }

  static int Close(sqlite3_file* f) {
    File& file = Of(f);
    delete file.path;
    file.path = nullptr;
    return file.Real()->pMethods->xClose(file.Real());
  }
  static int Read(sqlite3_file* f, void* buf, int amount, sqlite3_int64 offset) {
    return Of(f).Real()->pMethods->xRead(Of(f).Real(), buf, amount, offset);
  }
  static int Write(sqlite3_file* f, const void* buf, int amount, sqlite3_int64 offset) {
    File& file = Of(f);
    if (!file.vfs->Alive()) return SQLITE_IOERR_WRITE;
    const int rc = file.Real()->pMethods->xWrite(file.Real(), buf, amount, offset);
    if (rc == SQLITE_OK && file.path)
      file.vfs->files_[*file.path].unsynced.push_back({offset, std::string(static_cast<const char*>(buf), amount)});
    return rc;
  }
  static int Truncate(sqlite3_file* f, sqlite3_int64 size) {
    File& file = Of(f);
    if (!file.vfs->Alive()) return SQLITE_IOERR_TRUNCATE;
    return file.Real()->pMethods->xTruncate(file.Real(), size);
  }
  static int Sync(sqlite3_file* f, int flags) {
    File& file = Of(f);
    if (!file.vfs->Alive()) return SQLITE_IOERR_FSYNC;
    const int rc = file.Real()->pMethods->xSync(file.Real(), flags);
    if (rc == SQLITE_OK && file.path) {
      FileModel& model = file.vfs->files_[*file.path];
      model.synced = ReadWhole(*file.path);
      model.unsynced.clear();
      ++file.vfs->syncs_;
    }
    return rc;
  }
  static int FileSize(sqlite3_file* f, sqlite3_int64* size) { return Of(f).Real()->pMethods->xFileSize(Of(f).Real(), size); }
  static int Lock(sqlite3_file* f, int level) { return Of(f).Real()->pMethods->xLock(Of(f).Real(), level); }
  static int Unlock(sqlite3_file* f, int level) { return Of(f).Real()->pMethods->xUnlock(Of(f).Real(), level); }
  static int CheckReservedLock(sqlite3_file* f, int* out) {
    return Of(f).Real()->pMethods->xCheckReservedLock(Of(f).Real(), out);
  }
  static int FileControl(sqlite3_file* f, int op, void* arg) {
    return Of(f).Real()->pMethods->xFileControl(Of(f).Real(), op, arg);
  }
  static int SectorSize(sqlite3_file* f) { return Of(f).Real()->pMethods->xSectorSize(Of(f).Real()); }
  static int DeviceCharacteristics(sqlite3_file* f) {
    return Of(f).Real()->pMethods->xDeviceCharacteristics(Of(f).Real());
  }
  // The shared-memory index is no durable data (rebuilt from the log after a crash): passed through.
  static int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    return Of(f).Real()->pMethods->xShmMap(Of(f).Real(), region, size, extend, out);
  }
  static int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return Of(f).Real()->pMethods->xShmLock(Of(f).Real(), offset, n, flags);
  }
  static void ShmBarrier(sqlite3_file* f) { Of(f).Real()->pMethods->xShmBarrier(Of(f).Real()); }
  static int ShmUnmap(sqlite3_file* f, int delete_flag) {
    return Of(f).Real()->pMethods->xShmUnmap(Of(f).Real(), delete_flag);
  }
  // No memory-mapped reads: every read goes through Read.
  static int Fetch(sqlite3_file*, sqlite3_int64, int, void** out) {
    *out = nullptr;
    return SQLITE_OK;
  }
  static int Unfetch(sqlite3_file*, sqlite3_int64, void*) { return SQLITE_OK; }

  static constexpr sqlite3_io_methods kMethods = {
      3,        &Close,           &Read,        &Write,        &Truncate,  &Sync,      &FileSize,
      &Lock,    &Unlock,          &CheckReservedLock, &FileControl, &SectorSize, &DeviceCharacteristics,
      &ShmMap,  &ShmLock,         &ShmBarrier,  &ShmUnmap,     &Fetch,     &Unfetch};

  sqlite3_vfs* real_ = nullptr;
  sqlite3_vfs vfs_{};
  std::map<std::string, FileModel> files_;
  int64_t calls_ = 0;
  int64_t cut_at_ = 0;
  int64_t syncs_ = 0;
  bool cut_ = false;
};

// One change of the workload and what became of it.
struct Change {
  std::string key;
  std::optional<PrefValue> value;  // none: deleted
  bool acknowledged = false;
  int64_t syncs_at_ack = 0;
};

// A first launch and its play: setting up, many small writes and deletions, and a save (the log
// folded into the file) now and then, as the game does when a scene closes.
std::vector<Change> Play(Prefs& prefs, PowerCutVfs& vfs) {
  std::vector<Change> changes;
  for (int i = 0; i < 48; ++i) {
    Change c;
    bool ok = false;
    if (i % 11 == 10) {
      c.key = "Coins";
      ok = prefs.DeleteKey("Coins");
    } else if (i % 3 == 0) {
      c.key = "LvlDif" + std::to_string(i % 4);
      c.value = std::string(40 + i * 13, static_cast<char>('a' + i % 26));
      ok = prefs.SetString(c.key, std::get<std::string>(*c.value));
    } else {
      c.key = i % 2 ? "Coins" : "LevelNo";
      c.value = int32_t{i * 7};
      ok = prefs.SetInt(c.key, i * 7);
    }
    c.acknowledged = ok;
    c.syncs_at_ack = vfs.Syncs();
    changes.push_back(c);
    if (i % 16 == 15) prefs.Save();
    if (vfs.Cut()) break;
  }
  return changes;
}

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "powercut-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~TempFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

std::string Show(const std::optional<PrefValue>& v) {
  if (!v) return "nothing";
  return std::visit(
      [](const auto& x) -> std::string {
        if constexpr (std::is_same_v<std::decay_t<decltype(x)>, std::string>) return "\"" + x.substr(0, 12) + "...\"";
        else return std::to_string(x);
      },
      *v);
}

std::string Dump(Prefs& p) {
  std::string out;
  for (const PrefEntry& e : p.All()) out += " " + e.key + "=" + Show(e.value);
  return out;
}

struct CutOutcome {
  std::string problem;  // empty when the reopened file kept its promises
};

CutOutcome CutAndReopen(int64_t cut_at, bool keep_some, uint32_t seed, int64_t* calls_without_cut = nullptr) {
  TempFolder folder;
  const fs::path file = folder.path() / "prefs.db";
  std::vector<Change> changes;
  int64_t syncs_at_cut = 0;
  {
    PowerCutVfs vfs;
    vfs.CutAt(cut_at);
    {
      auto prefs = Prefs::Open(file, nullptr);
      if (prefs) {
        prefs->SetErrorHandler([](const std::string&) {});  // failed writes after the cut are expected
        changes = Play(*prefs, vfs);
      }
      syncs_at_cut = vfs.Syncs();
    }  // closing after the cut writes nothing: the power is gone
    if (calls_without_cut) *calls_without_cut = vfs.Calls();
    std::mt19937 rng(seed);
    if (vfs.Cut()) vfs.LoseUnsynced(rng, keep_some);
  }

  // The next launch, on the ordinary file system.
  std::string error;
  auto reopened = Prefs::Open(file, &error);
  if (!reopened) return {"the file does not open: " + error};
  sqlite3* db = nullptr;
  sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  std::string integrity;
  sqlite3_exec(
      db, "PRAGMA integrity_check",
      [](void* out, int, char** values, char**) {
        *static_cast<std::string*>(out) += values[0] ? values[0] : "";
        return 0;
      },
      &integrity, nullptr);
  sqlite3_close(db);
  if (integrity != "ok") return {"integrity check: " + integrity};

  // Per key: the value it must hold (the last change acknowledged before the last sync), and the
  // values any later change may have left.
  std::map<std::string, std::optional<PrefValue>> durable;
  std::map<std::string, std::vector<std::optional<PrefValue>>> later;
  for (const Change& c : changes) {
    if (c.acknowledged && c.syncs_at_ack < syncs_at_cut) {
      durable[c.key] = c.value;
      later[c.key].clear();
    } else {
      later[c.key].push_back(c.value);
    }
  }
  for (const auto& [key, options] : later) {
    std::optional<PrefValue> found;
    if (reopened->HasKey(key)) {
      for (const PrefEntry& e : reopened->All())
        if (e.key == key) found = e.value;
    }
    std::vector<std::optional<PrefValue>> allowed = options;
    allowed.push_back(durable.count(key) ? durable[key] : std::nullopt);
    if (std::find(allowed.begin(), allowed.end(), found) == allowed.end())
      return {"key " + key + " holds " + Show(found) + ", not " + Show(allowed.back()) +
              " (made durable before the cut) or a later value" + Dump(*reopened)};
  }
  return {};
}

TEST(PowerLoss, EveryCutPointKeepsTheFileSoundAndEveryWriteBeforeTheLastSync) {
  int64_t calls = 0;
  ASSERT_EQ(CutAndReopen(0, false, 1, &calls).problem, "");
  ASSERT_GT(calls, 48) << "the workload writes through the test file system";
  for (int64_t cut = 1; cut <= calls; ++cut) {
    for (const bool keep_some : {false, true}) {
      for (uint32_t seed = 1; seed <= (keep_some ? 3u : 1u); ++seed) {
        const CutOutcome outcome = CutAndReopen(cut, keep_some, seed);
        EXPECT_EQ(outcome.problem, "") << "power cut at call " << cut << " of " << calls
                                       << (keep_some ? ", some unsynced writes kept, seed " : ", unsynced writes lost")
                                       << (keep_some ? std::to_string(seed) : "");
      }
    }
  }
}

}  // namespace
}  // namespace engine
