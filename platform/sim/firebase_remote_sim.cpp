// Firebase app and Remote Config stand-in. One process-wide service: a state behind a mutex and one
// worker thread that finishes asynchronous calls in due-time order after their simulated latency and
// runs their completions there. The server file is read when a fetch finishes. Outcomes that matter
// to a run (dependency check, fetch, activation) also become lines of the event log (service
// "Firebase"). Latency runs on the engine's clock once a front end ticks the stand-in, else on real
// seconds (tests that wait for it).
#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <fstream>
#include <limits>
#include <map>
#include <mutex>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/engine/number_text.h"
#include "platform/firebase.h"
#include "platform/sim/event_log.h"
#include "platform/sim/firebase_remote_sim.h"
#include "platform/sim/network_sim.h"  // a fetch made offline fails

namespace {

namespace rc = firebase::remote_config;
using Clock = std::chrono::steady_clock;

// Finishes scheduled calls on its own thread, earliest due first (equal times in call order). Its
// clock is real seconds until a front end's first Tick; from then on it is the engine's unscaled time,
// and a call runs only at the Tick that reaches its due time, which waits for it: a seeded run then
// hears each completion in the same frame every time.
class Worker {
 public:
  using Task = std::function<void(bool completed)>;

  ~Worker() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;  // changed under the lock, so the loop cannot miss it between check and wait
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
  }

  void Schedule(double seconds, Task task) {
    {
      std::lock_guard lock(mutex_);
      tasks_.emplace(Key{NowLocked() + std::max(0.0, seconds), next_seq_++}, Entry{true, std::move(task)});
      if (!on_tick_thread_ && !thread_.joinable()) thread_ = std::thread([this] { Loop(); });
    }
    wake_.notify_all();
  }

  // The clock becomes now (engine seconds) and every call due by then has finished when this returns
  // (bounded, so a completion that blocks cannot hang the frame).
  void Tick(double now) {
    std::unique_lock lock(mutex_);
    const bool was_manual = manual_;
    if (!manual_) {
      // Calls made before the first Tick keep the time they had left.
      const double real = RealSeconds();
      std::multimap<Key, Entry> moved;
      for (auto& [key, entry] : tasks_) moved.emplace(Key{now + std::max(0.0, key.first - real), key.second}, std::move(entry));
      tasks_ = std::move(moved);
      manual_now_ = now;
    }
    manual_ = true;
    manual_now_ = std::max(manual_now_, now);
    if (on_tick_thread_) return RunHere(lock, /*everything=*/false);
    // Only when there is something to run (or the loop still waits on real time): most frames have not.
    if (!was_manual || DueLocked()) wake_.notify_all();
    const auto idle = [this] { return stop_ || (!busy_ && !DueLocked()); };
    if (!idle()) idle_.wait_for(lock, std::chrono::seconds(5), idle);  // looked at before reading the clock
  }

  // The clock: engine seconds once ticked, real seconds before.
  double Now() {
    std::lock_guard lock(mutex_);
    return NowLocked();
  }

  // Back to real seconds (a fresh process).
  void UseRealTime() {
    std::lock_guard lock(mutex_);
    manual_ = false;
    manual_now_ = 0;
  }

  // For a process without threads (the web page): no thread is started, and each Tick (and each
  // wait) runs the calls itself. Before the first call.
  void RunOnTickThread() {
    std::lock_guard lock(mutex_);
    on_tick_thread_ = !thread_.joinable();
  }

  void WaitIdle() {
    std::unique_lock lock(mutex_);
    if (on_tick_thread_) return RunHere(lock, /*everything=*/true);
    idle_.wait(lock, [this] { return stop_ || (tasks_.empty() && !busy_); });
  }

  void WaitDue() {
    std::unique_lock lock(mutex_);
    if (on_tick_thread_) return RunHere(lock, /*everything=*/false);
    idle_.wait(lock, [this] { return stop_ || (!busy_ && !DueLocked()); });
  }

  // Every waiting call finishes now, completed or dropped, in its order.
  void FinishAll(bool completed) {
    {
      std::lock_guard lock(mutex_);
      std::multimap<Key, Entry> due;
      for (auto& [key, entry] : tasks_)
        due.emplace(Key{-std::numeric_limits<double>::infinity(), key.second},
                    Entry{completed && entry.completed, std::move(entry.task)});
      tasks_ = std::move(due);
    }
    wake_.notify_all();
    WaitIdle();
  }

 private:
  using Key = std::pair<double, uint64_t>;  // due time, call order
  struct Entry {
    bool completed;
    Task task;
  };

  static double RealSeconds() { return std::chrono::duration<double>(Clock::now().time_since_epoch()).count(); }
  double NowLocked() const { return manual_ ? manual_now_ : RealSeconds(); }
  bool DueLocked() const { return !tasks_.empty() && tasks_.begin()->first.first <= NowLocked(); }

  // The calls due now (or all of them), earliest first, on the calling thread; the lock is released
  // while each runs, so a completion may make more calls.
  void RunHere(std::unique_lock<std::mutex>& lock, bool everything) {
    while (!tasks_.empty() && (everything || DueLocked())) {
      auto first = tasks_.begin();
      Entry entry = std::move(first->second);
      tasks_.erase(first);
      lock.unlock();
      entry.task(entry.completed);
      lock.lock();
    }
  }

  void Loop() {
    std::unique_lock lock(mutex_);
    while (!stop_) {
      if (tasks_.empty()) {
        idle_.notify_all();
        wake_.wait(lock);
        continue;
      }
      auto first = tasks_.begin();
      // A copy: the entry may be gone (finished early) while the lock is released in the wait.
      const double due = first->first.first;
      if (due > NowLocked()) {
        idle_.notify_all();  // nothing is due: WaitDue and Tick may return
        if (manual_)
          wake_.wait(lock);
        else
          wake_.wait_for(lock, std::chrono::duration<double>(due - NowLocked()));
        continue;
      }
      Entry entry = std::move(first->second);
      tasks_.erase(first);
      busy_ = true;
      lock.unlock();
      entry.task(entry.completed);
      lock.lock();
      busy_ = false;
    }
    idle_.notify_all();
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::multimap<Key, Entry> tasks_;
  uint64_t next_seq_ = 0;
  bool busy_ = false;
  bool stop_ = false;
  bool manual_ = false;
  bool on_tick_thread_ = false;
  double manual_now_ = 0;
  std::thread thread_;
};

using ValueMap = std::map<std::string, std::string, std::less<>>;

// Everything a fresh install starts with.
struct Data {
  firebase::LogLevel log_level = firebase::LogLevel::Info;
  firebase::DependencyStatus dependency = firebase::DependencyStatus::Available;
  std::filesystem::path server_file;
  sim::FetchOutcome outcome = sim::FetchOutcome::Succeed;
  sim::RemoteTiming timing;
  std::mt19937_64 rng{1};
  ValueMap defaults;
  ValueMap fetched;
  ValueMap active;
  bool fetched_unactivated = false;
  rc::ConfigInfo info;
  // The device's clock (seconds since 1970) less the worker's, as of the last tick that gave it:
  // fetch times, the cache's age and throttling go by the device's clock, as on a phone.
  std::optional<double> device_offset;
  int server_fetches = 0;
};

// Throttling lasts this long once the server has started refusing.
constexpr int64_t kThrottleMs = 60 * 1000;

struct Service {
  std::mutex mutex;
  Data data;
  Worker worker;  // last: destroyed first, so no completion runs against a destroyed state
};

Service& TheService() {
  // The event log, which completions write to, is made first so that it is destroyed after the worker.
  static const bool log_first = (sim::EventLog::Instance(), true);
  static Service service;
  (void)log_first;
  return service;
}

// The device's clock in milliseconds since 1970, for a completion running now; the system's clock
// until a front end ticks with the device's. Under s.mutex.
int64_t DeviceMs(Service& s) {
  if (s.data.device_offset) return std::llround((s.worker.Now() + *s.data.device_offset) * 1000.0);
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::string DefaultText(const rc::DefaultValue& value) {
  return std::visit(
      [](const auto& v) -> std::string {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, bool>) {
          return v ? "true" : "false";
        } else if constexpr (std::is_same_v<T, int64_t>) {
          return std::to_string(v);
        } else if constexpr (std::is_same_v<T, double>) {
          return engine::ShortestText(v);
        } else {
          return v;
        }
      },
      value);
}

// A server member as Remote Config keeps it: text.
std::string ServerText(const nlohmann::json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_boolean()) return v.get<bool>() ? "true" : "false";
  return v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Writing a value out as text recurses once per level of nesting; a deeper member is refused so
// that a hostile file cannot exhaust the service thread's stack.
constexpr size_t kMaxValueDepth = 64;

// Levels of arrays and objects in v (0 for a string, number or boolean), counted without recursion.
size_t NestingDepth(const nlohmann::json& v) {
  size_t deepest = 0;
  std::vector<std::pair<const nlohmann::json*, size_t>> pending{{&v, 0}};
  while (!pending.empty()) {
    const auto [node, depth] = pending.back();
    pending.pop_back();
    if (!node->is_structured()) continue;
    deepest = std::max(deepest, depth + 1);
    if (deepest > kMaxValueDepth) break;
    for (const auto& child : *node) pending.emplace_back(&child, depth + 1);
  }
  return deepest;
}

// The server's answer: its values, or why it has none.
std::optional<ValueMap> ReadServer(const std::filesystem::path& file, std::string* error) {
  ValueMap values;
  std::error_code ec;
  if (file.empty() || !std::filesystem::exists(file, ec)) return values;
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded() || !doc.is_object()) {
    *error = "the server's configuration " + file.filename().string() + " is not a JSON object";
    return std::nullopt;
  }
  for (const auto& [key, value] : doc.items()) {
    if (NestingDepth(value) > kMaxValueDepth) {
      *error = "the server's configuration " + file.filename().string() + ": \"" + key + "\" is nested more than " +
               std::to_string(kMaxValueDepth) + " levels deep";
      return std::nullopt;
    }
    values[key] = ServerText(value);
  }
  return values;
}

void WriteEvent(nlohmann::ordered_json fields) { sim::EventLog::Instance().Write("Firebase", std::move(fields)); }

std::string_view LogLevelName(firebase::LogLevel level) {
  switch (level) {
    case firebase::LogLevel::Verbose: return "Verbose";
    case firebase::LogLevel::Debug: return "Debug";
    case firebase::LogLevel::Info: return "Info";
    case firebase::LogLevel::Warning: return "Warning";
    case firebase::LogLevel::Error: return "Error";
    case firebase::LogLevel::Assert: return "Assert";
  }
  return "Unknown";
}

void Fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

}  // namespace

namespace firebase {

void SetLogLevel(LogLevel level) {
  Service& s = TheService();
  {
    std::lock_guard lock(s.mutex);
    s.data.log_level = level;
  }
  nlohmann::ordered_json f;
  f["kind"] = "log_level";
  f["level"] = LogLevelName(level);
  WriteEvent(std::move(f));
}

LogLevel GetLogLevel() {
  Service& s = TheService();
  std::lock_guard lock(s.mutex);
  return s.data.log_level;
}

std::string_view DependencyStatusName(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available: return "Available";
    case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissingPermission: return "UnavailableMissingPermission";
    case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
    case DependencyStatus::UnavailableUpdateRequired: return "UnavailableUpdateRequired";
    case DependencyStatus::UnavailableOther: return "UnavailableOther";
  }
  return "Unknown";
}

void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> on_complete) {
  Service& s = TheService();
  double latency;
  {
    std::lock_guard lock(s.mutex);
    latency = s.data.timing.dependency_check;
  }
  s.worker.Schedule(latency, [&s, on_complete = std::move(on_complete)](bool completed) {
    DependencyStatus status = DependencyStatus::UnavailableOther;
    if (completed) {
      std::lock_guard lock(s.mutex);
      status = s.data.dependency;
    }
    nlohmann::ordered_json f;
    f["kind"] = "dependencies";
    f["status"] = DependencyStatusName(status);
    WriteEvent(std::move(f));
    if (on_complete) on_complete(status);
  });
}

}  // namespace firebase

namespace firebase::remote_config {

std::string_view ValueSourceName(ValueSource source) {
  switch (source) {
    case ValueSource::StaticValue: return "StaticValue";
    case ValueSource::RemoteValue: return "RemoteValue";
    case ValueSource::DefaultValue: return "DefaultValue";
  }
  return "Unknown";
}

std::string_view LastFetchStatusName(LastFetchStatus status) {
  switch (status) {
    case LastFetchStatus::Success: return "Success";
    case LastFetchStatus::Failure: return "Failure";
    case LastFetchStatus::Pending: return "Pending";
  }
  return "Unknown";
}

std::optional<bool> AsBoolean(const ConfigValue& value, std::string* error) {
  std::string lower = value.data;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  for (const char* t : {"1", "true", "t", "yes", "y", "on"})
    if (lower == t) return true;
  for (const char* f : {"", "0", "false", "f", "no", "n", "off"})
    if (lower == f) return false;
  Fail(error, "'" + value.data + "' is not a boolean");
  return std::nullopt;
}

std::optional<int64_t> AsLong(const ConfigValue& value, std::string* error) {
  const std::string& d = value.data;
  if (d.empty()) return 0;
  int64_t out = 0;
  const auto [ptr, ec] = std::from_chars(d.data(), d.data() + d.size(), out);
  if (ec == std::errc::result_out_of_range) {
    Fail(error, "'" + d + "' is out of range for a 64-bit integer");
    return std::nullopt;
  }
  if (ec != std::errc() || ptr != d.data() + d.size()) {
    Fail(error, "'" + d + "' is not an integer");
    return std::nullopt;
  }
  return out;
}

std::optional<double> AsDouble(const ConfigValue& value, std::string* error) {
  const std::string& d = value.data;
  if (d.empty()) return 0.0;
  double out = 0;
  if (!engine::ParseDouble(d, out) || !std::isfinite(out)) {
    Fail(error, "'" + d + "' is not a finite number");
    return std::nullopt;
  }
  return out;
}

void SetDefaultsAsync(std::map<std::string, DefaultValue> defaults,
                      std::function<void(const TaskResult&)> on_complete) {
  Service& s = TheService();
  ValueMap texts;
  for (const auto& [key, value] : defaults) texts[key] = DefaultText(value);
  double latency;
  {
    std::lock_guard lock(s.mutex);
    latency = s.data.timing.set_defaults;
  }
  s.worker.Schedule(latency, [&s, texts = std::move(texts), on_complete = std::move(on_complete)](bool completed) mutable {
    TaskResult result;
    result.completed = completed;
    if (completed) {
      std::lock_guard lock(s.mutex);
      s.data.defaults = std::move(texts);
    }
    if (on_complete) on_complete(result);
  });
}

void FetchAsync(uint64_t cache_expiration_seconds, std::function<void(const TaskResult&)> on_complete) {
  Service& s = TheService();
  double latency;
  {
    std::lock_guard lock(s.mutex);
    const sim::RemoteTiming& t = s.data.timing;
    std::uniform_real_distribution<double> jitter(0.0, std::max(0.0, t.fetch_jitter));
    latency = t.fetch + jitter(s.data.rng);
    s.data.info.last_fetch_status = LastFetchStatus::Pending;
  }
  // Whether the request can leave the device is settled when it is made.
  const bool offline = !sim::DeviceReachable();
  s.worker.Schedule(latency, [&s, offline, cache_expiration_seconds, on_complete = std::move(on_complete)](bool completed) {
    TaskResult result;
    result.completed = completed;
    if (!completed) {
      if (on_complete) on_complete(result);
      return;
    }
    std::filesystem::path file;
    sim::FetchOutcome outcome;
    bool cached = false;
    int64_t now_ms = 0;
    {
      std::lock_guard lock(s.mutex);
      file = s.data.server_file;
      outcome = s.data.outcome;
      now_ms = DeviceMs(s);
      if (now_ms < s.data.info.throttled_end_time_ms) outcome = sim::FetchOutcome::Throttle;
      if (offline) {
        outcome = sim::FetchOutcome::Fail;
        result.error = "the fetch failed: the device has no network connection";
      }
      const int64_t last_success_ms = s.data.info.fetch_time_ms;
      cached = outcome == sim::FetchOutcome::Succeed && cache_expiration_seconds > 0 && last_success_ms > 0 &&
               now_ms - last_success_ms < static_cast<int64_t>(cache_expiration_seconds) * 1000;
    }
    std::optional<ValueMap> values;
    if (outcome == sim::FetchOutcome::Succeed && !cached) {
      values = ReadServer(file, &result.error);
      if (!values) outcome = sim::FetchOutcome::Fail;
    }
    {
      std::lock_guard lock(s.mutex);
      ConfigInfo& info = s.data.info;
      switch (outcome) {
        case sim::FetchOutcome::Succeed:
          info.last_fetch_status = LastFetchStatus::Success;
          info.last_fetch_failure_reason = FetchFailureReason::None;
          if (!cached) {
            info.fetch_time_ms = now_ms;
            s.data.fetched = std::move(*values);
            s.data.fetched_unactivated = true;
            ++s.data.server_fetches;
          }
          break;
        case sim::FetchOutcome::Fail:
          info.last_fetch_status = LastFetchStatus::Failure;
          info.last_fetch_failure_reason = FetchFailureReason::Error;
          if (result.error.empty()) result.error = "the fetch failed: no answer from the server";
          break;
        case sim::FetchOutcome::Throttle:
          info.last_fetch_status = LastFetchStatus::Failure;
          info.last_fetch_failure_reason = FetchFailureReason::Throttled;
          if (info.throttled_end_time_ms <= now_ms) info.throttled_end_time_ms = now_ms + kThrottleMs;
          result.error = "the fetch was throttled";
          break;
      }
    }
    nlohmann::ordered_json f;
    f["kind"] = "remote_fetch";
    f["status"] = outcome == sim::FetchOutcome::Succeed ? "Success" : "Failure";
    f["reason"] = outcome == sim::FetchOutcome::Succeed ? (cached ? "cached" : "")
                  : outcome == sim::FetchOutcome::Throttle ? "throttled" : result.error;
    WriteEvent(std::move(f));
    if (on_complete) on_complete(result);
  });
}

void ActivateAsync(std::function<void(const TaskResult&, bool activated)> on_complete) {
  Service& s = TheService();
  double latency;
  {
    std::lock_guard lock(s.mutex);
    latency = s.data.timing.activate;
  }
  s.worker.Schedule(latency, [&s, on_complete = std::move(on_complete)](bool completed) {
    TaskResult result;
    result.completed = completed;
    bool activated = false;
    if (completed) {
      std::lock_guard lock(s.mutex);
      if (s.data.fetched_unactivated) {
        s.data.active = s.data.fetched;
        s.data.fetched_unactivated = false;
        activated = true;
      }
    }
    if (completed) {
      nlohmann::ordered_json f;
      f["kind"] = "remote_activate";
      f["activated"] = activated;
      WriteEvent(std::move(f));
    }
    if (on_complete) on_complete(result, activated);
  });
}

ConfigInfo GetInfo() {
  Service& s = TheService();
  std::lock_guard lock(s.mutex);
  return s.data.info;
}

ConfigValue GetValue(std::string_view key) {
  Service& s = TheService();
  std::lock_guard lock(s.mutex);
  if (auto it = s.data.active.find(key); it != s.data.active.end()) return {it->second, ValueSource::RemoteValue};
  if (auto it = s.data.defaults.find(key); it != s.data.defaults.end()) return {it->second, ValueSource::DefaultValue};
  return {};
}

}  // namespace firebase::remote_config

namespace sim {

std::filesystem::path RemoteServerFile(const std::filesystem::path& content_dir, const std::string& name) {
  return content_dir / "remote" / (name + ".json");
}

void SetRemoteServerFile(std::filesystem::path file) {
  Service& s = TheService();
  std::lock_guard lock(s.mutex);
  s.data.server_file = std::move(file);
}

void SetRemoteFetchOutcome(FetchOutcome outcome) {
  Service& s = TheService();
  std::lock_guard lock(s.mutex);
  s.data.outcome = outcome;
}

void SetRemoteTiming(const RemoteTiming& timing) {
  Service& s = TheService();
  std::lock_guard lock(s.mutex);
  s.data.timing = timing;
}

void SetRemoteSeed(uint64_t seed) {
  Service& s = TheService();
  std::lock_guard lock(s.mutex);
  s.data.rng.seed(seed);
}

void SetFirebaseDependencyStatus(firebase::DependencyStatus status) {
  Service& s = TheService();
  std::lock_guard lock(s.mutex);
  s.data.dependency = status;
}

void WaitForFirebaseIdle() { TheService().worker.WaitIdle(); }
void WaitForFirebaseDue() { TheService().worker.WaitDue(); }

void FinishFirebaseCallsNow() { TheService().worker.FinishAll(/*completed=*/true); }

void TickFirebase(double now, std::optional<double> device_seconds) {
  Service& s = TheService();
  if (device_seconds) {
    std::lock_guard lock(s.mutex);
    s.data.device_offset = *device_seconds - now;
  }
  s.worker.Tick(now);
}

void RunRemoteConfigOnTickThread() { TheService().worker.RunOnTickThread(); }

void ResetFirebaseRemote() {
  Service& s = TheService();
  s.worker.FinishAll(/*completed=*/false);
  s.worker.UseRealTime();
  std::lock_guard lock(s.mutex);
  s.data = Data{};
}

int RemoteServerFetchCount() {
  Service& s = TheService();
  std::lock_guard lock(s.mutex);
  return s.data.server_fetches;
}

void ValidateRemoteServerFile(const std::filesystem::path& relative, const nlohmann::json& doc,
                              std::vector<engine::ContentError>& errors) {
  const std::string file = relative.generic_string();
  if (!doc.is_object()) {
    errors.push_back({file, "", "", "a remote configuration is one object of key: value"});
    return;
  }
  for (const auto& [key, value] : doc.items())
    if (!value.is_string() && !value.is_number() && !value.is_boolean())
      errors.push_back({file, "", key, "a remote value is a string, a number or a boolean"});
}

}  // namespace sim
