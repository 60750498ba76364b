// What the game needs of Firebase. The app: log level and the dependency check. Analytics: the
// collection switch, events with ordered string and double parameters, and consent per consent type.
// Remote Config: in-app defaults, fetch, activate, values with their source, the fetch status.
// Implementation-neutral; this machine links platform/sim/firebase_sim.cpp (analytics) and
// platform/sim/firebase_remote_sim.cpp (app, Remote Config). Every call is safe from any thread;
// asynchronous calls run their completion once, on a thread of the service, never the caller's.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace firebase {

enum class LogLevel { Verbose, Debug, Info, Warning, Error, Assert };
void SetLogLevel(LogLevel level);
LogLevel GetLogLevel();

enum class DependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissingPermission,
  UnavailableUpdating,
  UnavailableUpdateRequired,
  UnavailableOther,
};
// "Available", "UnavailableDisabled", ...
std::string_view DependencyStatusName(DependencyStatus status);

// Checks, and where it can fixes, what Firebase needs on the device.
void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> on_complete);

}  // namespace firebase

namespace firebase::analytics {

struct Parameter {
  std::string name;
  std::variant<std::string, double> value;
};

enum class ConsentType { AdStorage, AnalyticsStorage, AdUserData, AdPersonalization };
enum class ConsentStatus { Granted, Denied };

// "ad_storage", "analytics_storage", "ad_user_data", "ad_personalization".
std::string_view ConsentTypeName(ConsentType type);
// "granted", "denied".
std::string_view ConsentStatusName(ConsentStatus status);

void SetAnalyticsCollectionEnabled(bool enabled);
void LogEvent(std::string_view name, const std::vector<Parameter>& params);
// Types not listed keep their state.
void SetConsent(const std::vector<std::pair<ConsentType, ConsentStatus>>& consent);

}  // namespace firebase::analytics

namespace firebase::remote_config {

// Where a value came from. The numbers are part of the interface.
enum class ValueSource { StaticValue = 0, RemoteValue = 1, DefaultValue = 2 };
// "StaticValue", "RemoteValue", "DefaultValue".
std::string_view ValueSourceName(ValueSource source);

// A value as Remote Config keeps it: text, read by type on request. A key known nowhere has the
// static value: empty text, which every reading below takes as the type's zero.
struct ConfigValue {
  std::string data;
  ValueSource source = ValueSource::StaticValue;
};

// Typed readings; nullopt, with the reason in *error, when the text is not of the type.
// Boolean: "1", "true", "t", "yes", "y", "on" / "0", "false", "f", "no", "n", "off" (any case).
// Long: an optional '-' and decimal digits within 64 bits. Double: a finite decimal number.
std::optional<bool> AsBoolean(const ConfigValue& value, std::string* error = nullptr);
std::optional<int64_t> AsLong(const ConfigValue& value, std::string* error = nullptr);
std::optional<double> AsDouble(const ConfigValue& value, std::string* error = nullptr);

enum class LastFetchStatus { Success, Failure, Pending };
// "Success", "Failure", "Pending".
std::string_view LastFetchStatusName(LastFetchStatus status);
enum class FetchFailureReason { None, Error, Throttled };

struct ConfigInfo {
  int64_t fetch_time_ms = 0;  // Unix time of the last successful fetch; 0 before the first
  // Pending before the first fetch has finished and while one is in flight.
  LastFetchStatus last_fetch_status = LastFetchStatus::Pending;
  FetchFailureReason last_fetch_failure_reason = FetchFailureReason::None;
  int64_t throttled_end_time_ms = 0;  // Unix time before which fetches are refused
};

// How an asynchronous call ended.
struct TaskResult {
  bool completed = true;  // false: the service dropped the call unfinished (it was shut down)
  std::string error;      // empty unless the call completed with an error
};

using DefaultValue = std::variant<bool, int64_t, double, std::string>;

// Replaces the in-app defaults.
void SetDefaultsAsync(std::map<std::string, DefaultValue> defaults,
                      std::function<void(const TaskResult&)> on_complete);
// Fetches the server's configuration into the fetched set; a copy younger than cache_expiration_seconds
// is reused (0: always the server). Fetched values are not visible before ActivateAsync. A failed or
// throttled fetch completes with an error; GetInfo tells which.
void FetchAsync(uint64_t cache_expiration_seconds, std::function<void(const TaskResult&)> on_complete);
// Makes the fetched set the active one; activated is false when there was nothing new to activate.
void ActivateAsync(std::function<void(const TaskResult&, bool activated)> on_complete);
ConfigInfo GetInfo();
// The active value of the key, else its in-app default, else the static value.
ConfigValue GetValue(std::string_view key);

}  // namespace firebase::remote_config
