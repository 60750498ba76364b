// Remote configuration: defaults, the fetch chain and the three-step lookup. Every service completion
// is queued on the main-thread dispatcher before it touches anything of the package.
#include "monetization/remote/firebase_remote.h"

#include <cmath>
#include <ctime>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "monetization/analytics/analytics_manager.h"
#include "monetization/core/ad_constants.h"
#include "monetization/core/debug_ads.h"
#include "monetization/core/thread_dispatcher.h"
#include "monetization/hub/ads_manager.h"
#include "monetization/hub/ads_remote_settings.h"
#include "monetization/remote/firebase_initializer.h"
#include "platform/engine/log.h"
#include "platform/engine/number_text.h"
#include "platform/firebase.h"

namespace monetization {
namespace {

namespace rc = firebase::remote_config;

// The engine console's channel for the fetch chain's lines.
constexpr const char* kConsole = "remote";

// A function-local static is built on first use, so defaults can be registered even while other
// files' globals are still being initialised. The map has no lock, which is why callers must stay
// on the main thread.
std::unordered_map<std::string, RemoteDefault>& DefaultsMap() {
  static std::unordered_map<std::string, RemoteDefault> map = [] {
    std::unordered_map<std::string, RemoteDefault> m;
    m.reserve(16);
    return m;
  }();
  return map;
}

// The service has taken the local defaults. Until then its answers would miss keys the defaults
// hold, so lookups skip it. Main thread.
bool g_defaults_pushed = false;

// The mutex guards both the list and next_id. Ids start at 1, so a caller can keep 0 to mean not
// subscribed.
struct Handlers {
  std::mutex mutex;
  std::vector<std::pair<FirebaseRemote::HandlerId, FirebaseRemote::Handler>> list;
  FirebaseRemote::HandlerId next_id = 1;
};

Handlers& TheHandlers() {
  static Handlers handlers;
  return handlers;
}

// Copies the handlers under the lock and calls them after releasing it. std::mutex is not
// recursive, so a handler that unsubscribed while the lock was held would deadlock. A handler
// removed during a round therefore still runs in that round if its turn had not come yet.
void RaiseFetchComplete() {
  std::vector<FirebaseRemote::Handler> round;
  {
    Handlers& h = TheHandlers();
    std::lock_guard lock(h.mutex);
    for (const auto& entry : h.list) round.push_back(entry.second);
  }
  for (const auto& handler : round) {
    // Caught per handler, so one that throws does not stop those after it. An empty std::function
    // lands here too, as std::bad_function_call.
    try {
      handler();
    } catch (const std::exception& e) {
      DebugAds::LogException(DebugTag::Firebase, e);
    } catch (...) {
      DebugAds::LogException(DebugTag::Firebase, "unknown exception");
    }
  }
}

// ---- Typed pieces of the lookup ----

std::string Text(int v) { return std::to_string(v); }
std::string Text(bool v) { return v ? "True" : "False"; }
std::string Text(float v) { return engine::ShortestText(v); }
std::string Text(const std::string& v) { return v; }

const char* TypeName(const RemoteDefault& v) {
  // The names follow the order of RemoteDefault's alternatives, since index() picks them: a float
  // has index 2. A new alternative needs a name at the same position, or the read runs past the
  // array.
  static constexpr const char* kNames[] = {"int", "bool", "float", "string"};
  return kNames[v.index()];
}

// The service's value read as the requested type, or why it cannot be.
std::optional<int> Read(const rc::ConfigValue& v, int*, std::string* error) {
  // Read as 64 bits first so that an overflow can be seen: 3000000000 fits here but is above
  // 2147483647, so it gives an error instead of a wrapped int.
  const std::optional<int64_t> wide = rc::AsLong(v, error);
  if (!wide) return std::nullopt;
  if (*wide < std::numeric_limits<int>::min() || *wide > std::numeric_limits<int>::max()) {
    *error = "'" + v.data + "' is out of range for a 32-bit integer";
    return std::nullopt;
  }
  return static_cast<int>(*wide);
}
std::optional<bool> Read(const rc::ConfigValue& v, bool*, std::string* error) { return rc::AsBoolean(v, error); }
std::optional<float> Read(const rc::ConfigValue& v, float*, std::string* error) {
  const std::optional<double> wide = rc::AsDouble(v, error);
  if (!wide) return std::nullopt;
  // fabs covers both signs: 1e39 and -1e39 are beyond a float's limit of about 3.4e38 and are
  // refused, as is infinity.
  if (std::fabs(*wide) > std::numeric_limits<float>::max()) {
    *error = "'" + v.data + "' is out of range for a float";
    return std::nullopt;
  }
  return static_cast<float>(*wide);
}
// Any data is a valid string, so this read cannot fail: a string lookup that asks the service ends
// there.
std::optional<std::string> Read(const rc::ConfigValue& v, std::string*, std::string*) { return v.data; }

std::string Line(const char* step, const std::string& key, const std::string& value, FetchSource source) {
  return std::string(step) + " RemoteValue of key '" + key + "' is '" + value + "' with source '" +
         FetchSourceName(source) + "'";
}

// Each step returns as soon as it has an answer, and the source tells the caller which kind it
// was. T must be one of RemoteDefault's alternatives, or std::get_if does not compile.
template <typename T>
RemoteValue<T> Lookup(const std::string& key) {
  // First step: the service, once Firebase is up and knows the defaults, outside the editor.
  if (!AdConstants::IsEditor() && FirebaseInitializer::hasInitialized.load() && g_defaults_pushed) {
    const rc::ConfigValue value = rc::GetValue(key);
    std::string error;
    // The null pointer is never read; its type alone selects the Read overload, as overloads
    // cannot differ by return type only.
    if (std::optional<T> read = Read(value, static_cast<T*>(nullptr), &error)) {
      const auto source = static_cast<FetchSource>(value.source);
      DebugAds::Log(DebugTag::Firebase, Line("1st", key, Text(*read), source));
      return RemoteValue<T>(std::move(*read), source);
    }
    DebugAds::LogError(DebugTag::Firebase, "1st RemoteValue of key '" + key + "' failed!");
    DebugAds::LogException(DebugTag::Firebase, error);
  }
  // Second step: the local default of the same type.
  const auto& defaults = DefaultsMap();
  if (auto it = defaults.find(key); it != defaults.end()) {
    // get_if matches the exact type and converts nothing: a default of int 30 looked up as a float
    // falls through to the third step and gives 0, not 30.
    if (const T* value = std::get_if<T>(&it->second)) {
      DebugAds::Log(DebugTag::Firebase, Line("2nd", key, Text(*value), FetchSource::DefaultValue));
      return RemoteValue<T>(*value, FetchSource::DefaultValue);
    }
    // A default registered with another type is a fault of the registering code; the lookup
    // reports it and answers as if there were none.
    DebugAds::LogError(DebugTag::Firebase, "2nd RemoteValue of key '" + key + "' failed! The default is a " +
                                               TypeName(it->second) + ", not a " + TypeName(RemoteDefault(T{})));
  }
  // Third step: the type's zero.
  T zero{};
  DebugAds::Log(DebugTag::Firebase, Line("3rd", key, Text(zero), FetchSource::StaticValue));
  return RemoteValue<T>(std::move(zero), FetchSource::StaticValue);
}

// ---- The fetch chain ----

rc::DefaultValue ToService(const RemoteDefault& v) {
  return std::visit(
      [](const auto& x) -> rc::DefaultValue {
        using X = std::decay_t<decltype(x)>;
        // Numbers are widened to the service's types, while bool and string pass as they are. A
        // float keeps its own rounding: 0.1f becomes about 0.10000000149 as a double.
        if constexpr (std::is_same_v<X, int>) return static_cast<int64_t>(x);
        else if constexpr (std::is_same_v<X, float>) return static_cast<double>(x);
        else return x;
      },
      v);
}

// "yyyy-mm-dd hh:mm:ss" in UTC.
std::string FetchTimeText(int64_t unix_ms) {
  // Whole seconds only, the rest is cut off: 1999 ms becomes 1 and prints as 1970-01-01 00:00:01.
  const std::time_t seconds = static_cast<std::time_t>(unix_ms / 1000);
  std::tm tm{};
  gmtime_r(&seconds, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
  return buf;
}

std::string Join(const std::vector<std::string>& names) {
  std::string out;
  for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
  return out;
}

// The fetched "AdsSettings" becomes the hub's settings record.
void ParseData() {
  // Goes through the ordinary lookup, so the text may also be a default and not a fetched one.
  const std::string text = FirebaseRemote::GetValueString(AdsRemoteSettings::RemoteKey).Value();
  if (text.size() <= 2) return;  // nothing, or "{}": the current settings stay
  std::string error;
  std::vector<std::string> kept;
  const AdsRemoteSettings settings = ParseAdsRemoteSettings(text, &error, &kept);
  if (!error.empty()) {
    // Not a record at all: keep what the hub has rather than the bare record defaults.
    DebugAds::LogError(DebugTag::Firebase, "AdsSettings could not be read (" + error + "); the settings stay as they were");
    return;
  }
  // Unlike an error, unusable single fields only warn: the record is still applied below.
  if (!kept.empty())
    DebugAds::LogWarning(DebugTag::Firebase, "AdsSettings gives no usable " + Join(kept) + "; their defaults stand");
  AdsManager::SetRemoteSettings(settings);
  AnalyticsManager::ReportAdsRemoteConfig(text);
}

void Activated(const rc::TaskResult& result) {
  if (!result.completed) {
    engine::LogError(kConsole, "RemoteConfig activation hasn't finished.");
    return;
  }
  engine::LogInfo(kConsole, "RemoteConfig data loaded and ready for use. Last fetch time " +
                                FetchTimeText(rc::GetInfo().fetch_time_ms) + ".");
  // The hub's record is replaced before the handlers run, so a handler that reads the settings
  // sees the new ones.
  ParseData();
  RaiseFetchComplete();
}

void FetchComplete(const rc::TaskResult& result) {
  if (!result.completed) {
    engine::LogError(kConsole, "RemoteConfig Retrieval hasn't finished.");
    return;
  }
  // A completed task only says that the fetch ended; the status says whether it succeeded. On
  // failure the chain stops here, with no activation and no handlers called.
  const rc::ConfigInfo info = rc::GetInfo();
  if (info.last_fetch_status != rc::LastFetchStatus::Success) {
    engine::LogError(kConsole, "RemoteConfig FetchComplete was unsuccessful info.LastFetchStatus : " +
                                   std::string(rc::LastFetchStatusName(info.last_fetch_status)));
    return;
  }
  // The hub's record is taken from the defaults before activation, so that a fetched text that
  // ParseData turns down cannot become the record through the hub's first read later.
  if (AdsManager::Instance()) AdsManager::RemoteSettings();
  // The bool is ignored, so parsing and handlers follow whatever it says. The result is captured
  // by value because the queued task runs after this callback has returned.
  rc::ActivateAsync([](const rc::TaskResult& activation, bool) {
    ThreadDispatcher::Enqueue([activation] { Activated(activation); });
  });
}

void Fetch() {
  engine::LogInfo(kConsole, "RemoteConfig Fetching remote data...");
  rc::FetchAsync(/*cache_expiration_seconds=*/0, [](const rc::TaskResult& result) {
    ThreadDispatcher::Enqueue([result] { FetchComplete(result); });
  });
}

}  // namespace

std::string FetchSourceName(FetchSource source) {
  switch (source) {
    case FetchSource::StaticValue: return "StaticValue";
    case FetchSource::RemoteValue: return "RemoteValue";
    case FetchSource::DefaultValue: return "DefaultValue";
  }
  // Reached when Lookup has cast a service number that has no member here: 7 gives "7".
  return std::to_string(static_cast<int>(source));
}

void FirebaseRemote::InitRemoteConfig() {
  engine::LogInfo(kConsole, "Enabling firebase RemoteConfig");
  std::map<std::string, rc::DefaultValue> pushed;
  // A snapshot: a default added or changed after this loop is not part of this push.
  for (const auto& [key, value] : DefaultsMap()) pushed.emplace(key, ToService(value));
  rc::SetDefaultsAsync(std::move(pushed), [](const rc::TaskResult& result) {
    ThreadDispatcher::Enqueue([completed = result.completed] {
      // Set before Fetch, so the lookups made after activation may ask the service. If the push
      // did not complete, the fetch still goes ahead but the flag stays as it was.
      if (completed) g_defaults_pushed = true;
      Fetch();
    });
  });
}

void FirebaseRemote::AddOrUpdateValue(const std::string& key, RemoteDefault value) {
  auto& defaults = DefaultsMap();
  if (auto it = defaults.find(key); it != defaults.end()) {
    DebugAds::LogWarning(DebugTag::Firebase, "RemoteKey Updated : " + key);
    // The new value may have another type than the old one; from then on only the getter of the
    // new type finds it.
    it->second = std::move(value);
    return;
  }
  DebugAds::Log(DebugTag::Firebase, "RemoteKey Added : " + key);
  defaults.emplace(key, std::move(value));
}

void FirebaseRemote::AddOrUpdateValue(const std::string& key, const char* value) {
  // A null pointer is stored as an empty string, since building a std::string from null is
  // undefined. The explicit std::string also keeps the pointer from being taken as a bool.
  AddOrUpdateValue(key, RemoteDefault(std::string(value ? value : "")));
}

RemoteValue<int> FirebaseRemote::GetValueInteger(const std::string& key) { return Lookup<int>(key); }
RemoteValue<bool> FirebaseRemote::GetValueBoolean(const std::string& key) { return Lookup<bool>(key); }
RemoteValue<float> FirebaseRemote::GetValueFloat(const std::string& key) { return Lookup<float>(key); }
RemoteValue<std::string> FirebaseRemote::GetValueString(const std::string& key) { return Lookup<std::string>(key); }

FirebaseRemote::HandlerId FirebaseRemote::AddOnFetchComplete(Handler handler) {
  Handlers& h = TheHandlers();
  std::lock_guard lock(h.mutex);
  // Taken under the same lock as the append, so two threads cannot get the same id. The id is
  // needed for removal because std::function objects cannot be compared with each other.
  const HandlerId id = h.next_id++;
  h.list.emplace_back(id, std::move(handler));
  return id;
}

bool FirebaseRemote::RemoveOnFetchComplete(HandlerId id) {
  Handlers& h = TheHandlers();
  std::lock_guard lock(h.mutex);
  for (auto it = h.list.begin(); it != h.list.end(); ++it)
    if (it->first == id) {
      h.list.erase(it);
      // Leaves at once, as erase has invalidated the iterator; ids are unique, so there is no
      // second match to look for.
      return true;
    }
  return false;
}

// Returns the live map, not a copy: a later registration or Clear shows through the reference, and
// an insertion may invalidate iterators into it.
const std::unordered_map<std::string, RemoteDefault>& FirebaseRemote::Defaults() { return DefaultsMap(); }

void FirebaseRemote::Clear() {
  DefaultsMap().clear();
  // Lookups skip the service again until another push completes. next_id is not reset, so an id
  // from before the clear cannot remove a later subscription.
  g_defaults_pushed = false;
  Handlers& h = TheHandlers();
  std::lock_guard lock(h.mutex);
  h.list.clear();
}

}  // namespace monetization
