// Tests for engine::Prefs: typed reads and defaults, namespaces, persistence across a restart,
// survival of acknowledged writes when the writer is killed with SIGKILL, refusal to touch
// damaged files, and failed writes leaving memory and disk in agreement.
// Relies on POSIX fork/pipe/kill and on raw SQLite connections to build and inspect files.
#include "platform/engine/prefs.h"
#include "platform/engine/log.h"
#include "support/allocation_counter.h"

#include <gtest/gtest.h>
#include <signal.h>    // kill, SIGKILL
#include <sqlite3.h>   // raw connections to craft files and hold locks
#include <stdlib.h>    // mkdtemp
#include <sys/wait.h>  // waitpid
#include <unistd.h>    // fork, pipe, _exit

#include <algorithm>
#include <bit>
#include <chrono>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <thread>

namespace engine {
namespace {

namespace fs = std::filesystem;

// Sorts after the empty default namespace and before "m", an order the listing test below depends
// on.
constexpr std::string_view kAndroidNs = "android.shared_prefs";

// A fresh folder under the test temp dir, removed with everything in it.
class TempFolder {
 public:
  // mkdtemp replaces the trailing X characters in place and creates the folder, so the pattern has
  // to be a mutable string. When it fails, path_ stays empty.
  TempFolder() {
    std::string pattern = (fs::path(testing::TempDir()) / "prefs_test_XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  // An empty path_ means no folder was made, so nothing is removed. The error_code overload keeps
  // a failed cleanup from throwing out of a destructor.
  ~TempFolder() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  // A copy would own the same folder, and whichever object died first would delete it under the
  // other.
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// A file that does not exist reads as an empty string, which lets the corrupt-file test compare a
// write-ahead log that may be absent.
std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const fs::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A plain SQLite connection, for crafting files and checking them from outside the store.
class RawDb {
 public:
  // sqlite3_open creates a missing file, which the cases that build a database with a foreign
  // schema count on. After a failed open the handle is still kept, because the error text is read
  // from it and the destructor closes it.
  explicit RawDb(const fs::path& file) {
    if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK) ADD_FAILURE() << sqlite3_errmsg(db_);
  }
  // When this is the last connection to a WAL database, closing it normally folds the log into the
  // main file and deletes the log. KeepLogOnClose turns that off.
  ~RawDb() { sqlite3_close(db_); }
  RawDb(const RawDb&) = delete;
  RawDb& operator=(const RawDb&) = delete;

  // Runs all statements in the string in order and stops at the first that fails. The message is
  // allocated by SQLite and must go back through sqlite3_free, which accepts null.
  bool Exec(const std::string& sql) {
    char* message = nullptr;
    int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) ADD_FAILURE() << sql << ": " << (message ? message : "?");
    sqlite3_free(message);
    return rc == SQLITE_OK;
  }
  // Leaves committed changes in the write-ahead log, as a crash would.
  void KeepLogOnClose() { sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr); }
  // Every row of a one-column query joined by newlines.
  std::string Text(const std::string& sql) {
    sqlite3_stmt* stmt = nullptr;
    std::string out;
    // A query that cannot be prepared returns its error text, so the caller's comparison fails and
    // shows the reason.
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) return sqlite3_errmsg(db_);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      if (!out.empty()) out += '\n';
      // The pointer is valid only until the next step or finalize, so the text is copied into the
      // result right away.
      const unsigned char* text = sqlite3_column_text(stmt, 0);
      out += text ? reinterpret_cast<const char*>(text) : "NULL";
    }
    sqlite3_finalize(stmt);
    return out;
  }

 private:
  sqlite3* db_ = nullptr;
};

// ASSERT macros need a function returning void, so this records a failure with EXPECT and still
// returns null. Callers follow with their own ASSERT_NE to stop before using the pointer.
std::unique_ptr<Prefs> OpenOrFail(const fs::path& file) {
  std::string error;
  auto prefs = Prefs::Open(file, &error);
  EXPECT_NE(prefs, nullptr) << error;
  return prefs;
}

// Comparing bits tells 0.f from -0.f, which operator== treats as equal.
uint32_t FloatBits(float f) { return std::bit_cast<uint32_t>(f); }

// Shared behaviour, run against both the file-backed store and the in-memory one.
class PrefsBehaviour : public testing::TestWithParam<bool> {
 protected:
  // The parameter picks the backend: true opens a file, false keeps everything in memory. A fatal
  // failure here makes gtest skip the test body, so tests may use prefs_ without checking it.
  void SetUp() override {
    prefs_ = GetParam() ? OpenOrFail(folder_.path() / "prefs.db") : Prefs::InMemory();
    ASSERT_NE(prefs_, nullptr);
    prefs_->SetErrorHandler([this](const std::string& message) { errors_.push_back(message); });
  }

  // Declared before prefs_ so that it is destroyed after it: the store closes its file before the
  // folder is removed.
  TempFolder folder_;
  std::unique_ptr<Prefs> prefs_;
  std::vector<std::string> errors_;
};

INSTANTIATE_TEST_SUITE_P(Backends, PrefsBehaviour, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& case_info) {
                           return case_info.param ? "File" : "InMemory";
                         });

TEST_P(PrefsBehaviour, ReadsReturnTheStoredValueOnlyForItsOwnTypeAndTheDefaultOtherwise) {
  enum class Read { kInt, kFloat, kString };
  struct Case {
    const char* name;
    std::optional<PrefValue> stored;
    Read read;
    PrefValue expected;
  };
  // The defaults differ from what is stored, so a converted value cannot pass for a default.
  // Reading 3.0f as an int must give -7, not 3, and reading "12" as an int must give -7, not 12.
  const Case cases[] = {
      {"absent as int", std::nullopt, Read::kInt, int32_t{-7}},
      {"absent as float", std::nullopt, Read::kFloat, -7.5f},
      {"absent as string", std::nullopt, Read::kString, std::string("dflt")},
      {"int as int", int32_t{42}, Read::kInt, int32_t{42}},
      {"int as float", int32_t{42}, Read::kFloat, -7.5f},
      {"int as string", int32_t{42}, Read::kString, std::string("dflt")},
      {"float as int", 3.0f, Read::kInt, int32_t{-7}},
      {"float as float", 3.0f, Read::kFloat, 3.0f},
      {"float as string", 3.0f, Read::kString, std::string("dflt")},
      {"string as int", std::string("12"), Read::kInt, int32_t{-7}},
      {"string as float", std::string("1.5"), Read::kFloat, -7.5f},
      {"string as string", std::string("12"), Read::kString, std::string("12")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share the key "k", so each has to start from an empty namespace, or an "absent"
    // case would see a value left by an earlier one.
    ASSERT_TRUE(prefs_->DeleteAll());
    if (c.stored) {
      // The visitor picks the setter from the type held in the variant. An ASSERT inside the
      // lambda returns from the lambda only, and the case then goes on to the reads.
      std::visit(
          [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, int32_t>) {
              ASSERT_TRUE(prefs_->SetInt("k", v));
            } else if constexpr (std::is_same_v<T, float>) {
              ASSERT_TRUE(prefs_->SetFloat("k", v));
            } else {
              ASSERT_TRUE(prefs_->SetString("k", v));
            }
          },
          *c.stored);
    }
    switch (c.read) {
      case Read::kInt:
        // Wrapping the result in PrefValue makes the comparison cover the held type as well as the
        // number or text.
        EXPECT_EQ(PrefValue(prefs_->GetInt("k", -7)), c.expected);
        break;
      case Read::kFloat:
        EXPECT_EQ(PrefValue(prefs_->GetFloat("k", -7.5f)), c.expected);
        break;
      case Read::kString:
        EXPECT_EQ(PrefValue(prefs_->GetString("k", "dflt")), c.expected);
        break;
    }
    // Presence does not depend on type: a key read as the wrong type returns the default but still
    // exists.
    EXPECT_EQ(prefs_->HasKey("k"), c.stored.has_value());
  }
}

// Progress stored under the wrong type (cash as text) reads as the default; that must not pass
// unnoticed, yet a value read every frame must not flood the log.
TEST_P(PrefsBehaviour, AReadOfAnotherTypeIsLoggedOnceNamingTheKey) {
  std::vector<std::string> warnings;
  // The hook is process-wide and captures a local vector, so the previous one is kept and put back
  // before this function ends.
  engine::LogHook previous = engine::SetLogHook([&](engine::LogLevel level, std::string_view channel,
                                                    std::string_view message) {
    if (level >= engine::LogLevel::Warning && channel == "prefs") warnings.emplace_back(message);
  });
  ASSERT_TRUE(prefs_->SetString("Coins", "250"));
  ASSERT_TRUE(prefs_->SetInt("Level", 3, "other"));
  ASSERT_TRUE(prefs_->SetInt("Sound", 1));
  // Each round misreads Coins twice and Level once, so three rounds make nine mismatched reads,
  // from which just two warnings may come. The int read of Coins comes first, so the single
  // warning for that key speaks of an int and not a float.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(prefs_->GetInt("Coins", 0), 0);
    EXPECT_EQ(prefs_->GetFloat("Coins", 0.f), 0.f);
    EXPECT_EQ(prefs_->GetString("Level", "", "other"), "");
    EXPECT_EQ(prefs_->GetInt("Sound", 0), 1);
    EXPECT_EQ(prefs_->GetInt("Absent", 4), 4);
  }
  // Restored ahead of the size check, since a failing ASSERT returns at once and would leave a
  // hook pointing at a destroyed vector.
  engine::SetLogHook(previous);
  ASSERT_EQ(warnings.size(), 2u) << "one per key, none for a matching or absent one";
  EXPECT_NE(warnings[0].find("'Coins' holds a string, read as an int"), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[1].find("'Level' in namespace 'other' holds an int, read as a string"), std::string::npos)
      << warnings[1];
  EXPECT_EQ(prefs_->GetString("Coins"), "250") << "reading changes nothing";
}

TEST_P(PrefsBehaviour, SettingAnotherTypeReplacesTheValue) {
  ASSERT_TRUE(prefs_->SetInt("volume", 8));
  ASSERT_TRUE(prefs_->SetString("volume", "loud"));
  EXPECT_EQ(prefs_->GetInt("volume", -1), -1);
  EXPECT_EQ(prefs_->GetString("volume"), "loud");
  ASSERT_TRUE(prefs_->SetFloat("volume", 0.5f));
  EXPECT_EQ(prefs_->GetString("volume", "none"), "none");
  EXPECT_EQ(prefs_->GetFloat("volume"), 0.5f);
  // One entry after three writes shows that a new type takes the place of the old value and is not
  // stored beside it.
  ASSERT_EQ(prefs_->All().size(), 1u);
}

TEST_P(PrefsBehaviour, NamespacesAreSeparateKeySpaces) {
  ASSERT_TRUE(prefs_->SetInt("best", 100));
  ASSERT_TRUE(prefs_->SetString("best", "android", kAndroidNs));
  ASSERT_TRUE(prefs_->SetFloat("only_android", 2.5f, kAndroidNs));

  EXPECT_EQ(prefs_->GetInt("best"), 100);
  EXPECT_EQ(prefs_->GetString("best", {}, kAndroidNs), "android");
  // The android entry is a string, so the int read yields -1. It must not fall back to the 100
  // held under the same key in the default namespace.
  EXPECT_EQ(prefs_->GetInt("best", -1, kAndroidNs), -1);
  EXPECT_TRUE(prefs_->HasKey("only_android", kAndroidNs));
  EXPECT_FALSE(prefs_->HasKey("only_android"));
  EXPECT_FALSE(prefs_->HasKey("best", "other"));
}

TEST_P(PrefsBehaviour, DeletesOnlyAffectTheirNamespace) {
  ASSERT_TRUE(prefs_->SetInt("a", 1));
  ASSERT_TRUE(prefs_->SetInt("b", 2));
  ASSERT_TRUE(prefs_->SetInt("a", 10, kAndroidNs));
  ASSERT_TRUE(prefs_->SetInt("b", 20, kAndroidNs));

  ASSERT_TRUE(prefs_->DeleteKey("a"));
  EXPECT_FALSE(prefs_->HasKey("a"));
  EXPECT_EQ(prefs_->GetInt("a", -1, kAndroidNs), 10);
  EXPECT_TRUE(prefs_->DeleteKey("never_set")) << "deleting an absent key is not a failure";

  ASSERT_TRUE(prefs_->DeleteAll(kAndroidNs));
  EXPECT_FALSE(prefs_->HasKey("a", kAndroidNs));
  EXPECT_FALSE(prefs_->HasKey("b", kAndroidNs));
  EXPECT_EQ(prefs_->GetInt("b"), 2);

  ASSERT_TRUE(prefs_->SetInt("c", 3, kAndroidNs));
  // Without an argument DeleteAll clears the default namespace alone, not the whole store, so "c"
  // in the other namespace has to remain.
  ASSERT_TRUE(prefs_->DeleteAll());
  EXPECT_FALSE(prefs_->HasKey("b"));
  EXPECT_EQ(prefs_->GetInt("c", -1, kAndroidNs), 3);
  EXPECT_TRUE(errors_.empty());
}

// Entries are inserted out of order, and "alpha" exists in two namespaces, so the test can tell
// sorting by namespace first from sorting by key first.
TEST_P(PrefsBehaviour, AllListsEveryEntrySortedByNamespaceThenKey) {
  ASSERT_TRUE(prefs_->SetInt("zeta", 1, kAndroidNs));
  ASSERT_TRUE(prefs_->SetString("beta", "b"));
  ASSERT_TRUE(prefs_->SetFloat("alpha", 0.25f, kAndroidNs));
  ASSERT_TRUE(prefs_->SetInt("alpha", 5));
  ASSERT_TRUE(prefs_->SetInt("mid", 7, "m"));

  std::vector<std::pair<std::string, std::string>> order;
  for (const PrefEntry& e : prefs_->All()) order.emplace_back(e.ns, e.key);
  const std::vector<std::pair<std::string, std::string>> expected = {{"", "alpha"},
                                                                     {"", "beta"},
                                                                     {std::string(kAndroidNs), "alpha"},
                                                                     {std::string(kAndroidNs), "zeta"},
                                                                     {"m", "mid"}};
  EXPECT_EQ(order, expected);
  // Index 2 is the android "alpha", after the two default entries. Its 0.25f shows that the value
  // travels with its own namespace and is not the 5 stored under the same key in the default one.
  EXPECT_EQ(prefs_->All()[2].value, PrefValue(0.25f));
}

TEST_P(PrefsBehaviour, FirstWritesOfNewKeysTakeEntriesMadeAtOpen) {
  // The first writes of new keys in the default namespace take entries made when the store was
  // opened (no allocation); once those are used up, and for long keys, new ones are made. Either
  // way each key reads back, and nothing of the entries made ahead shows in the listing.
  std::vector<std::string> keys;
  // Keys 6, 13 and 20 get sixty extra characters, the long-key case. "key6", for example, becomes
  // 64 characters.
  for (int i = 0; i < 24; ++i) keys.push_back("key" + std::to_string(i) + (i % 7 == 6 ? std::string(60, 'x') : ""));
  for (size_t i = 0; i < keys.size(); ++i) {
    SCOPED_TRACE(keys[i]);
    // Created inside the loop and after the trace message is built, so each count covers one write
    // and not the strings made for the test itself.
    testing_support::AllocationCounter count;
    ASSERT_TRUE(prefs_->SetInt(keys[i], static_cast<int32_t>(i)));
    // Only short keys among the first ten must not allocate, which is nine keys because number 6
    // is long. The check is dropped where the counter is unavailable, but the write itself still
    // runs.
    if (testing_support::AllocationCounter::Available() && i < 10 && keys[i].size() < 10) {
      EXPECT_EQ(count.Count(), 0);
    }
  }
  ASSERT_TRUE(prefs_->SetInt("other", 1, kAndroidNs));
  ASSERT_TRUE(prefs_->DeleteKey(keys[3]));
  std::vector<std::string> listed;
  for (const PrefEntry& e : prefs_->All()) {
    if (!e.ns.empty()) continue;
    listed.push_back(e.key);
    EXPECT_EQ(e.value, PrefValue(prefs_->GetInt(e.key, -1))) << e.key;
  }
  std::vector<std::string> expected = keys;
  // Erased before sorting, while position 3 still belongs to keys[3]. Sorting is by text, so
  // "key10" then comes before "key2".
  expected.erase(expected.begin() + 3);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(listed, expected);
  for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(prefs_->GetInt(keys[i], -1), i == 3 ? -1 : static_cast<int32_t>(i));
  EXPECT_TRUE(errors_.empty());
  // The in-memory store has nothing to reopen, so the restart part runs for the file backend
  // alone.
  if (!GetParam()) return;
  // What reaches the file is the same keys, read back after a restart.
  prefs_.reset();
  prefs_ = OpenOrFail(folder_.path() / "prefs.db");
  ASSERT_NE(prefs_, nullptr);
  listed.clear();
  for (const PrefEntry& e : prefs_->All())
    if (e.ns.empty()) listed.push_back(e.key);
  EXPECT_EQ(listed, expected);
}

// SQLite stores a NaN as NULL, which could not be read back as a float. The write must return
// false, report one error naming the key and leave 1.5 in place.
TEST_P(PrefsBehaviour, NanIsRefusedAndTheOldValueKept) {
  ASSERT_TRUE(prefs_->SetFloat("speed", 1.5f));
  EXPECT_FALSE(prefs_->SetFloat("speed", std::numeric_limits<float>::quiet_NaN()));
  EXPECT_EQ(prefs_->GetFloat("speed"), 1.5f);
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_NE(errors_[0].find("speed"), std::string::npos) << errors_[0];
}

TEST(PrefsInMemory, HasNoFile) {
  auto prefs = Prefs::InMemory();
  ASSERT_NE(prefs, nullptr);
  EXPECT_TRUE(prefs->File().empty());
}

// Unlike PrefsBehaviour this opens nothing itself, so each test can prepare the file first. Every
// test gets a new fixture object and with it a new folder.
class PrefsFile : public testing::Test {
 protected:
  fs::path File() const { return folder_.path() / "prefs.db"; }
  TempFolder folder_;
};

TEST_F(PrefsFile, ValuesOfEveryTypeAndNamespaceSurviveARestart) {
  // Far larger than a 4096-byte page, so SQLite has to spread this value over overflow pages.
  const std::string long_text(20000, 'q');
  // The explicit length keeps all three characters; built from the literal alone, the string would
  // end at the NUL and hold just "a".
  const std::string with_nul("a\0b", 3);
  // Holds both zeros, both infinities, the smallest denormal and the extremes, where a detour
  // through text or a loose comparison would show. 16777217 has no float representation and is
  // already 16777216 when stored.
  const float kFloats[] = {0.f,
                           -0.f,
                           0.1f,
                           -3.14159274f,
                           std::numeric_limits<float>::max(),
                           std::numeric_limits<float>::lowest(),
                           std::numeric_limits<float>::min(),
                           std::numeric_limits<float>::denorm_min(),
                           std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity(),
                           16777217.f};
  const int32_t kInts[] = {0, -1, 1, std::numeric_limits<int32_t>::min(),
                           std::numeric_limits<int32_t>::max()};
  const std::string kStrings[] = {"", "plain", "ünïcødé 🍩", with_nul, long_text};
  const std::string_view kNamespaces[] = {"", kAndroidNs};

  {
    auto prefs = OpenOrFail(File());
    ASSERT_NE(prefs, nullptr);
    EXPECT_EQ(prefs->File(), File());
    for (std::string_view ns : kNamespaces) {
      for (size_t i = 0; i < std::size(kInts); ++i) {
        ASSERT_TRUE(prefs->SetInt("i" + std::to_string(i), kInts[i], ns));
      }
      for (size_t i = 0; i < std::size(kFloats); ++i) {
        ASSERT_TRUE(prefs->SetFloat("f" + std::to_string(i), kFloats[i], ns));
      }
      for (size_t i = 0; i < std::size(kStrings); ++i) {
        ASSERT_TRUE(prefs->SetString("s" + std::to_string(i), kStrings[i], ns));
      }
    }
    // The NUL is used inside a key as well as a value. The later check that "a" is absent proves
    // that the key was not cut at the NUL.
    ASSERT_TRUE(prefs->SetString(with_nul, "nul in key"));
  }

  auto prefs = OpenOrFail(File());
  ASSERT_NE(prefs, nullptr);
  for (std::string_view ns : kNamespaces) {
    SCOPED_TRACE("namespace '" + std::string(ns) + "'");
    for (size_t i = 0; i < std::size(kInts); ++i) {
      EXPECT_EQ(prefs->GetInt("i" + std::to_string(i), 99, ns), kInts[i]);
    }
    for (size_t i = 0; i < std::size(kFloats); ++i) {
      // Compared by bits so that a -0.f coming back as 0.f counts as a failure.
      EXPECT_EQ(FloatBits(prefs->GetFloat("f" + std::to_string(i), 99.f, ns)), FloatBits(kFloats[i]))
          << kFloats[i];
    }
    for (size_t i = 0; i < std::size(kStrings); ++i) {
      EXPECT_EQ(prefs->GetString("s" + std::to_string(i), "?", ns), kStrings[i]);
    }
  }
  EXPECT_EQ(prefs->GetString(with_nul), "nul in key");
  EXPECT_FALSE(prefs->HasKey(std::string_view("a")));
  // Two namespaces with 5 ints, 11 floats and 5 strings each make 42, and the key containing a NUL
  // makes 43. A larger total would mean stray or duplicate entries.
  EXPECT_EQ(prefs->All().size(), 2 * (std::size(kInts) + std::size(kFloats) + std::size(kStrings)) + 1);
}

TEST_F(PrefsFile, DeletionsAndReplacementsSurviveARestart) {
  {
    // The inner scope closes this store before the second open, so the checks below read what
    // reached the file.
    auto prefs = OpenOrFail(File());
    ASSERT_NE(prefs, nullptr);
    ASSERT_TRUE(prefs->SetInt("gone", 1));
    ASSERT_TRUE(prefs->SetInt("kept", 2));
    ASSERT_TRUE(prefs->SetInt("retyped", 3));
    ASSERT_TRUE(prefs->SetString("retyped", "three"));
    ASSERT_TRUE(prefs->SetInt("x", 4, kAndroidNs));
    ASSERT_TRUE(prefs->SetInt("y", 5, "wiped"));
    ASSERT_TRUE(prefs->DeleteKey("gone"));
    ASSERT_TRUE(prefs->DeleteAll("wiped"));
  }
  auto prefs = OpenOrFail(File());
  ASSERT_NE(prefs, nullptr);
  EXPECT_FALSE(prefs->HasKey("gone"));
  EXPECT_EQ(prefs->GetInt("kept"), 2);
  EXPECT_EQ(prefs->GetString("retyped"), "three");
  EXPECT_FALSE(prefs->HasKey("retyped", kAndroidNs));
  EXPECT_EQ(prefs->GetInt("x", 0, kAndroidNs), 4);
  EXPECT_FALSE(prefs->HasKey("y", "wiped"));
  // The three left are "kept", "retyped" and "x". The replaced int under "retyped" must not come
  // back as an entry of its own.
  EXPECT_EQ(prefs->All().size(), 3u);
}

TEST_F(PrefsFile, OpenCreatesMissingFoldersAndUsesWriteAheadLogging) {
  const fs::path nested = folder_.path() / "a" / "b" / "prefs.db";
  auto prefs = OpenOrFail(nested);
  ASSERT_NE(prefs, nullptr);
  ASSERT_TRUE(prefs->SetInt("k", 1));
  EXPECT_TRUE(fs::is_regular_file(nested));
  RawDb raw(nested);
  // WAL mode is recorded in the database file, so an independent connection reports it too.
  EXPECT_EQ(raw.Text("PRAGMA journal_mode"), "wal");
}

TEST_F(PrefsFile, ZeroLengthFileIsSetUpAsANewStore) {
  // An empty file is a valid empty database to SQLite and is set up as new. The ZeroFilled case
  // below, with 4096 zero bytes, must be refused instead.
  WriteBytes(File(), "");
  {
    auto prefs = OpenOrFail(File());
    ASSERT_NE(prefs, nullptr);
    EXPECT_TRUE(prefs->All().empty());
    ASSERT_TRUE(prefs->SetInt("k", 5));
  }
  auto prefs = OpenOrFail(File());
  ASSERT_NE(prefs, nullptr);
  EXPECT_EQ(prefs->GetInt("k"), 5);
}

TEST_F(PrefsFile, SaveFoldsTheLogIntoTheMainFile) {
  auto prefs = OpenOrFail(File());
  ASSERT_NE(prefs, nullptr);
  for (int i = 0; i < 50; ++i) ASSERT_TRUE(prefs->SetInt("k" + std::to_string(i), i));
  const fs::path wal = File().string() + "-wal";
  // Checked while the store is still open, because closing the last connection would remove the
  // log. Without this check the later comparison with zero could pass without Save doing anything.
  ASSERT_GT(fs::file_size(wal), 0u);
  prefs->Save();
  // A size of zero means the log was truncated. A plain checkpoint copies the pages but leaves the
  // log file at its old length.
  EXPECT_EQ(fs::file_size(wal), 0u);
  // A second connection reading only the main file sees the data.
  RawDb raw(File());
  EXPECT_EQ(raw.Text("SELECT count(*) FROM prefs"), "50");
}

TEST_F(PrefsFile, OpeningAFolderFailsWithOneLineNamingIt) {
  // A folder now sits at the database path, so the open must fail, report one line naming the path
  // and leave the folder there.
  fs::create_directory(File());
  std::string error;
  EXPECT_EQ(Prefs::Open(File(), &error), nullptr);
  EXPECT_NE(error.find(File().string()), std::string::npos) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  EXPECT_TRUE(fs::is_directory(File()));
}

TEST_F(PrefsFile, UnreadableFileIsRefusedAndLeftUntouched) {
  // Root ignores permission bits, so the open would succeed and the test would prove nothing.
  if (geteuid() == 0) GTEST_SKIP() << "file permissions do not bind root";
  { ASSERT_NE(OpenOrFail(File()), nullptr); }
  const std::string before = ReadBytes(File());
  fs::permissions(File(), fs::perms::none);
  std::string error;
  EXPECT_EQ(Prefs::Open(File(), &error), nullptr);
  EXPECT_NE(error.find(File().string()), std::string::npos) << error;
  EXPECT_NE(error.find("left as it is"), std::string::npos) << error;
  // Read access has to come back before the contents can be compared. The comparison uses
  // EXPECT_TRUE so that a mismatch does not print the binary file.
  fs::permissions(File(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_TRUE(ReadBytes(File()) == before);
}

// ---- Files that must be refused and left byte-for-byte as they were ----

// Writes a closed, fully checkpointed store with enough rows to span many pages.
void WriteValidStore(const fs::path& file) {
  auto prefs = OpenOrFail(file);
  ASSERT_NE(prefs, nullptr);
  for (int i = 0; i < 300; ++i) {
    ASSERT_TRUE(prefs->SetString("key" + std::to_string(i), std::string(200, 'v')));
  }
}

// The fixed seed gives the same bytes on each run, so a failure can be repeated. Each output is
// cut to its low byte.
std::string RandomBytes(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  std::string out(n, '\0');
  for (char& c : out) c = static_cast<char>(rng());
  return out;
}

struct CorruptCase {
  const char* name;
  std::function<void(const fs::path&)> make;
  const char* fault;  // phrase the error must contain
};

// gtest finds this overload by argument lookup and prints the case name in place of a raw byte
// dump of the struct.
void PrintTo(const CorruptCase& c, std::ostream* os) { *os << c.name; }

class PrefsCorruptFile : public PrefsFile, public testing::WithParamInterface<CorruptCase> {};

TEST_P(PrefsCorruptFile, IsRefusedWithOneLineAndLeftUntouched) {
  GetParam().make(File());
  ASSERT_TRUE(fs::exists(File()));
  const fs::path wal = File().string() + "-wal";
  // Records whether the case left a log behind, since the open must neither create one nor remove
  // one. With no log, both reads of it give an empty string and compare equal.
  const bool had_wal = fs::exists(wal);
  const std::string before = ReadBytes(File());
  const std::string wal_before = ReadBytes(wal);

  std::string error;
  EXPECT_EQ(Prefs::Open(File(), &error), nullptr);
  EXPECT_NE(error.find(File().string()), std::string::npos) << error;
  EXPECT_NE(error.find(GetParam().fault), std::string::npos) << error;
  EXPECT_NE(error.find("left as it is"), std::string::npos) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  EXPECT_TRUE(ReadBytes(File()) == before) << "the file was modified";
  EXPECT_EQ(fs::exists(wal), had_wal);
  EXPECT_TRUE(ReadBytes(wal) == wal_before) << "the write-ahead log was modified";
}

const CorruptCase kCorruptCases[] = {
    {"TruncatedDatabase",
     [](const fs::path& f) {
       WriteValidStore(f);
       fs::resize_file(f, fs::file_size(f) / 2);
     },
     "damaged"},
    {"TruncatedInsideTheHeader",
     [](const fs::path& f) {
       WriteValidStore(f);
       // Sixty bytes is less than SQLite's 100-byte header but keeps its opening signature, so the
       // file is still recognised as a database and reported as damaged, not as something else.
       fs::resize_file(f, 60);
     },
     "damaged"},
    {"DamagedPage",
     [](const fs::path& f) {
       WriteValidStore(f);
       // Pages count from 1, so the third starts at byte 8192. The loop overwrites bytes 8256 to
       // 8703 and leaves the file length and the database header as they were.
       std::string bytes = ReadBytes(f);
       // Scribble over the middle of the third page, a b-tree page of the table.
       for (size_t i = 2 * 4096 + 64; i < 2 * 4096 + 512; ++i) bytes[i] = static_cast<char>(0xA5);
       WriteBytes(f, bytes);
     },
     "damaged"},
    {"FreelistCountWrong",
     [](const fs::path& f) {
       WriteValidStore(f);
       // The count is stored big-endian, so byte 39 is its lowest byte and setting it to 5 makes
       // the header claim five free pages.
       std::string bytes = ReadBytes(f);
       // Header bytes 36..39 count the free pages; every row still reads back, only the
       // integrity check at open can notice.
       bytes[39] = 5;
       WriteBytes(f, bytes);
     },
     "damaged (integrity check: "},
    {"RandomBytes", [](const fs::path& f) { WriteBytes(f, RandomBytes(16384, 7)); },
     "not a valid settings database"},
    {"ZeroFilled", [](const fs::path& f) { WriteBytes(f, std::string(4096, '\0')); },
     "not a valid settings database"},
    {"ShortText", [](const fs::path& f) { WriteBytes(f, "garbage\n"); }, "not a valid settings database"},
    {"OtherSchemaForPrefsTable",
     [](const fs::path& f) {
       // The file does not exist yet, so opening it creates a sound SQLite database. The refusal
       // must come from the columns of the table, not from damage.
       RawDb raw(f);
       raw.Exec(
           "CREATE TABLE prefs(name TEXT PRIMARY KEY, amount INTEGER); INSERT INTO prefs VALUES('a', 1)");
     },
     "table prefs has columns"},
    {"UnrelatedTablesOnly",
     [](const fs::path& f) {
       RawDb raw(f);
       raw.Exec("CREATE TABLE scores(who TEXT, points INTEGER); INSERT INTO scores VALUES('x', 3)");
     },
     "no prefs table"},
    {"NewerFormatVersion",
     [](const fs::path& f) {
       WriteValidStore(f);
       RawDb raw(f);
       // Leaving WAL mode puts everything into the main file, so the case has no log. user_version
       // is a header number that SQLite leaves to the application.
       raw.Exec("PRAGMA journal_mode = DELETE; PRAGMA user_version = 9");
     },
     "format version 9"},
    {"BlobValue",
     [](const fs::path& f) {
       WriteValidStore(f);
       RawDb raw(f);
       // A blob is none of the three types a value may have, so the row is refused although the
       // database itself is intact.
       raw.Exec("PRAGMA journal_mode = DELETE; INSERT INTO prefs VALUES('', 'odd', x'00ff')");
     },
     "key 'odd' holds"},
    {"BlobValueStillInTheWriteAheadLog",
     [](const fs::path& f) {
       WriteValidStore(f);
       RawDb raw(f);
       // Must be set before the connection closes. The bad row then exists only in the log, and
       // the open can find it only by reading the log as well as the main file, while leaving both
       // unchanged.
       raw.KeepLogOnClose();
       raw.Exec("INSERT INTO prefs VALUES('', 'odd', x'00ff')");
     },
     "key 'odd' holds"},
    {"IntegerBeyond32Bits",
     [](const fs::path& f) {
       WriteValidStore(f);
       RawDb raw(f);
       // 4294967296 is 2 to the power 32, whose low 32 bits are all zero. A plain narrowing cast
       // would read it as 0 and hide the problem. The non-empty namespace also checks that the
       // message names it.
       raw.Exec("PRAGMA journal_mode = DELETE; INSERT INTO prefs VALUES('ns', 'big', 4294967296)");
     },
     "in namespace 'ns' holds an integer out of 32-bit range"},
    {"IntegerOnePastTheTopOf32Bits",
     [](const fs::path& f) {
       WriteValidStore(f);
       RawDb raw(f);
       // 2147483648 is one above the largest int32_t, so a check that is off by one at the top
       // fails here.
       raw.Exec("PRAGMA journal_mode = DELETE; INSERT INTO prefs VALUES('', 'big', 2147483648)");
     },
     "key 'big' holds an integer out of 32-bit range"},
    {"IntegerOnePastTheBottomOf32Bits",
     [](const fs::path& f) {
       WriteValidStore(f);
       RawDb raw(f);
       // -2147483649 is one below the smallest int32_t, the matching check at the bottom.
       raw.Exec("PRAGMA journal_mode = DELETE; INSERT INTO prefs VALUES('', 'low', -2147483649)");
     },
     "key 'low' holds an integer out of 32-bit range"},
};

// gtest builds test names from these strings, so each must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Cases, PrefsCorruptFile, testing::ValuesIn(kCorruptCases),
                         [](const testing::TestParamInfo<CorruptCase>& case_info) {
                           return case_info.param.name;
                         });

// The ends of the 32-bit range are values like any other.
TEST_F(PrefsFile, IntegersAtTheEndsOf32BitsOpenAndReadBack) {
  WriteValidStore(File());
  {
    RawDb raw(File());
    raw.Exec("PRAGMA journal_mode = DELETE; INSERT INTO prefs VALUES('', 'top', 2147483647), ('', 'bottom', -2147483648)");
  }
  auto prefs = OpenOrFail(File());
  ASSERT_NE(prefs, nullptr);
  EXPECT_EQ(prefs->GetInt("top"), 2147483647);
  // Written as a subtraction because 2147483648 does not fit an int, so the negated literal would
  // have a wider type.
  EXPECT_EQ(prefs->GetInt("bottom"), -2147483647 - 1);
}

// ---- Writes that fail at run time ----

// Another connection holds the write lock, so the store's writes fail once the busy wait
// runs out, exactly as when a second process is writing the file.
struct FailedWriteCase {
  const char* name;
  std::function<bool(Prefs&)> change;
};

void PrintTo(const FailedWriteCase& c, std::ostream* os) { *os << c.name; }

class PrefsFailedWrite : public PrefsFile, public testing::WithParamInterface<FailedWriteCase> {
 protected:
  // The handler goes in after the setup writes, so errors_ records only what happens in the test.
  // "lives" is set in both namespaces so that clearing the android one has something to remove.
  void SetUp() override {
    prefs_ = OpenOrFail(File());
    ASSERT_NE(prefs_, nullptr);
    ASSERT_TRUE(prefs_->SetInt("lives", 3));
    ASSERT_TRUE(prefs_->SetFloat("volume", 0.75f));
    ASSERT_TRUE(prefs_->SetString("name", "ada"));
    ASSERT_TRUE(prefs_->SetInt("lives", 9, kAndroidNs));
    prefs_->SetErrorHandler([this](const std::string& message) { errors_.push_back(message); });
  }

  std::unique_ptr<Prefs> prefs_;
  std::vector<std::string> errors_;
};

// The four-iterator form of std::equal also compares lengths, so a missing or extra entry counts
// as a difference. It compares by position, which works because All returns a sorted list.
bool SameEntries(const std::vector<PrefEntry>& a, const std::vector<PrefEntry>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const PrefEntry& x, const PrefEntry& y) {
    return x.ns == y.ns && x.key == y.key && x.value == y.value;
  });
}

TEST_P(PrefsFailedWrite, ReturnsFalseReportsAndKeepsMemoryAndDiskInAgreement) {
  const std::vector<PrefEntry> before = prefs_->All();
  {
    RawDb other(File());
    // BEGIN IMMEDIATE takes the write lock at once, where a plain BEGIN would wait for the first
    // write. In WAL mode readers are not blocked by it.
    ASSERT_TRUE(other.Exec("BEGIN IMMEDIATE"));
    EXPECT_FALSE(GetParam().change(*prefs_));
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_NE(errors_[0].find(File().string()), std::string::npos) << errors_[0];
    EXPECT_EQ(errors_[0].find('\n'), std::string::npos) << errors_[0];
    EXPECT_TRUE(SameEntries(prefs_->All(), before)) << "memory changed although the write failed";
    other.Exec("ROLLBACK");
  }
  {
    // A second store on the same file shows what is on disk, independent of the memory held by
    // prefs_, which stays open.
    auto reopened = OpenOrFail(File());
    ASSERT_NE(reopened, nullptr);
    EXPECT_TRUE(SameEntries(reopened->All(), before)) << "disk changed although the write failed";
  }
  // Once the lock is gone the same change goes through.
  EXPECT_TRUE(GetParam().change(*prefs_));
  // Every change in the list must alter the contents, or this fails. A case that writes the value
  // already stored could not be told from one that did nothing.
  EXPECT_FALSE(SameEntries(prefs_->All(), before));
  EXPECT_EQ(errors_.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, PrefsFailedWrite,
    testing::Values(
        FailedWriteCase{"SetIntOnExistingKey", [](Prefs& p) { return p.SetInt("lives", 4); }},
        FailedWriteCase{"SetIntOnNewKey", [](Prefs& p) { return p.SetInt("fresh", 1); }},
        FailedWriteCase{"SetFloat", [](Prefs& p) { return p.SetFloat("volume", 0.25f); }},
        FailedWriteCase{"SetStringReplacingAnInt", [](Prefs& p) { return p.SetString("lives", "many"); }},
        FailedWriteCase{"DeleteKey", [](Prefs& p) { return p.DeleteKey("name"); }},
        FailedWriteCase{"DeleteAllOfANamespace", [](Prefs& p) { return p.DeleteAll(kAndroidNs); }}),
    [](const testing::TestParamInfo<FailedWriteCase>& case_info) { return case_info.param.name; });

// ---- Abrupt kill of a writing process ----

// Write number I of the child: distinct keys of each type across both namespaces, plus a
// counter that is overwritten again and again, and now and then a checkpoint.
enum class Slot { kInt, kFloat, kString, kCounter };
// The slots repeat in enum order: 0 int, 1 float, 2 string, 3 counter. Number 1000005 leaves 1 and
// is therefore a float. Each round starts at a multiple of 4, so its first write is an int.
Slot SlotOf(int32_t i) { return static_cast<Slot>(i % 4); }
// The number is part of the key, so the parent can work back from a stored entry to the write that
// made it. Counter writes share one key and overwrite each other.
std::string KeyOf(int32_t i) { return (SlotOf(i) == Slot::kCounter ? "counter" : "k" + std::to_string(i)); }
std::string_view NsOf(int32_t i) { return SlotOf(i) == Slot::kFloat ? kAndroidNs : std::string_view(); }
// Depends on nothing but the number, so the parent can compute the exact value expected after the
// child is gone.
PrefValue ValueOf(int32_t i) {
  switch (SlotOf(i)) {
    case Slot::kInt:
      // Multiplied as unsigned because that wraps by definition, while a signed product could
      // overflow. For i = 4 the product 10617743044 wraps to 2027808452.
      return static_cast<int32_t>(static_cast<uint32_t>(i) * 2654435761u);
    case Slot::kFloat:
      return static_cast<float>(i) * 0.37f + 0.001f;
    case Slot::kString:
      // Between 0 and 96 extra characters vary the record size: number 2 gives "value-2xx".
      return "value-" + std::to_string(i) + std::string(static_cast<size_t>(i % 97), 'x');
    case Slot::kCounter:
      return i;
  }
  return 0;
}

bool WriteNumber(Prefs& prefs, int32_t i) {
  PrefValue v = ValueOf(i);
  // Save runs before writes 49, 99, 149 and so on, so a kill can also land in the middle of a
  // checkpoint.
  if (i % 50 == 49) prefs.Save();
  if (auto* n = std::get_if<int32_t>(&v)) return prefs.SetInt(KeyOf(i), *n, NsOf(i));
  if (auto* f = std::get_if<float>(&v)) return prefs.SetFloat(KeyOf(i), *f, NsOf(i));
  return prefs.SetString(KeyOf(i), std::get<std::string>(v), NsOf(i));
}

// Write numbers start at 0, so -1 cannot be mistaken for an acknowledgement.
constexpr int32_t kReady = -1;

// Child: open the store, then write and acknowledge each write through FD until killed.
[[noreturn]] void RunWriter(const fs::path& file, int fd, int32_t first) {
  std::string error;
  auto prefs = Prefs::Open(file, &error);
  // _exit ends the child without running exit handlers or static destructors inherited from the
  // test process. The codes tell causes apart: 3 for a failed open, 4 for a failed write, 5 for a
  // failed pipe write.
  if (!prefs) _exit(3);
  prefs->SetErrorHandler([](const std::string&) { _exit(4); });
  if (write(fd, &kReady, sizeof kReady) != sizeof kReady) _exit(5);
  for (int32_t i = first;; ++i) {
    // The order matters: the number is sent only after the store has returned true, so whatever
    // the parent reads was already accepted. A write this small to a pipe is atomic, so no partial
    // number arrives.
    if (!WriteNumber(*prefs, i)) _exit(4);
    if (write(fd, &i, sizeof i) != sizeof i) _exit(5);
  }
}

TEST(PrefsCrash, AcknowledgedWritesSurviveSigkill) {
  constexpr uint32_t kSeed = 20240611;
  constexpr int kFiles = 10;
  constexpr int kKillsPerFile = 25;
  std::mt19937 rng(kSeed);
  TempFolder folder;
  int kills = 0;

  for (int file_index = 0; file_index < kFiles; ++file_index) {
    const fs::path file = folder.path() / ("crash" + std::to_string(file_index) + ".db");
    // Kept across all rounds on one file, so later rounds also check that older writes survive
    // repeated kills and reopenings.
    std::vector<int32_t> acked;
    std::optional<int32_t> last_counter;

    for (int round = 0; round < kKillsPerFile; ++round) {
      SCOPED_TRACE("seed " + std::to_string(kSeed) + ", file " + std::to_string(file_index) + ", round " +
                   std::to_string(round));
      // Gives each round its own range of numbers, and so its own keys. Round 3 starts at
      // 3,000,000, and the last start, 24,000,000, is well within int32_t.
      const int32_t first = round * 1'000'000;
      int fds[2];
      ASSERT_EQ(pipe(fds), 0);
      pid_t pid = fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        close(fds[0]);
        RunWriter(file, fds[1], first);
      }
      // The parent must give up its copy of the write end, or the read loop below would never
      // reach end of file.
      close(fds[1]);

      // Mostly kill mid-writing; now and then while the child is still opening the store.
      const bool during_open = rng() % 8 == 0;
      if (!during_open) {
        int32_t ready = 0;
        // Blocks until the child reports that the store is open, so the delay that follows counts
        // from the start of writing.
        ASSERT_EQ(read(fds[0], &ready, sizeof ready), static_cast<ssize_t>(sizeof ready))
            << "child did not open";
        ASSERT_EQ(ready, kReady);
      }
      std::uniform_int_distribution<int> delay_us(during_open ? 0 : 200, during_open ? 1500 : 3000);
      std::this_thread::sleep_for(std::chrono::microseconds(delay_us(rng)));
      ASSERT_EQ(kill(pid, SIGKILL), 0);
      int status = 0;
      // Waiting here ensures that the child is gone, its file locks are released and its pipe end
      // is closed before the file is examined.
      ASSERT_EQ(waitpid(pid, &status, 0), pid);
      // Rejects a child that ended through one of its own exit codes, since such a round would not
      // have tested a kill.
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
          << "child ended by itself with status " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
      ++kills;

      std::optional<int32_t> last_this_round;
      int32_t got;
      // Acknowledgements sent before the kill are still buffered in the pipe. The loop drains them
      // until read returns 0 at end of file.
      while (read(fds[0], &got, sizeof got) == static_cast<ssize_t>(sizeof got)) {
        // The ready marker is still in the pipe when the kill was aimed at the opening phase,
        // because the parent did not wait for it.
        if (got == kReady) continue;
        last_this_round = got;
        // The counter key keeps only its latest value, so it is tracked as one number. Other
        // writes have their own keys and must all be found.
        if (SlotOf(got) == Slot::kCounter) {
          last_counter = got;
        } else {
          acked.push_back(got);
        }
      }
      close(fds[0]);

      // The kill can come before the child has created the file. That is acceptable only if
      // nothing was acknowledged in any round so far.
      if (!fs::exists(file)) {
        ASSERT_TRUE(acked.empty());
        continue;
      }
      {
        // SQLite checks the structure through a separate connection, which is closed before the
        // store opens the file.
        RawDb raw(file);
        ASSERT_EQ(raw.Text("PRAGMA integrity_check"), "ok");
      }
      std::string error;
      // Closed at the end of the round, before the next fork, since an SQLite connection must not
      // be carried into a child process.
      auto prefs = Prefs::Open(file, &error);
      ASSERT_NE(prefs, nullptr) << error;
      for (int32_t i : acked) {
        ASSERT_TRUE(prefs->HasKey(KeyOf(i), NsOf(i))) << "acknowledged write " << i << " lost";
      }
      // Every stored entry is a whole value that some write put there: the old or the new.
      const int32_t next = last_this_round ? *last_this_round + 1 : first;
      for (const PrefEntry& e : prefs->All()) {
        if (e.key == "counter") {
          const bool is_last_acked = last_counter && e.value == PrefValue(*last_counter);
          const bool is_in_flight = SlotOf(next) == Slot::kCounter && e.value == PrefValue(next);
          EXPECT_TRUE(is_last_acked || is_in_flight) << "counter " << std::get<int32_t>(e.value);
          // A write that landed just before the kill is on disk now; later rounds start from it.
          if (const auto* n = std::get_if<int32_t>(&e.value)) last_counter = *n;
          continue;
        }
        // Removes the leading "k", so "k1000005" gives 1000005. Namespace and value are then
        // recomputed from the number, which also accepts an unacknowledged last write if it is
        // complete.
        const int32_t i = std::stoi(e.key.substr(1));
        EXPECT_EQ(e.ns, NsOf(i)) << e.key;
        EXPECT_TRUE(e.value == ValueOf(i)) << "key " << e.key << " holds a value no write produced";
      }
      // The loop above checks the counter's value only if the entry exists, so its loss needs this
      // separate check.
      if (last_counter) {
        EXPECT_TRUE(prefs->HasKey("counter")) << "acknowledged counter " << *last_counter << " lost";
      }
    }
  }
  // A full run makes 10 × 25 = 250 kills. The lower bound guards against the loops being cut down
  // until they prove little.
  EXPECT_GE(kills, 200);
}

}  // namespace
}  // namespace engine
