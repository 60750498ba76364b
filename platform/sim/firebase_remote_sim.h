// Control and inspection of the Firebase app and Remote Config stand-in (firebase_remote_sim.cpp).
// The "server" is a JSON file {"key": value, ...} read at each fetch; asynchronous calls finish on one
// background thread after a latency (with jitter from the stand-in's own seeded generator), and
// fetches can be made to fail or be throttled. Settings hold for the calls that finish after them.
// The latency is real seconds until a front end ticks the stand-in with the engine's clock.
// Any thread.
#pragma once
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/field_codec.h"  // ContentError, for the content check
#include "platform/firebase.h"

namespace sim {

// Seconds before each kind of call finishes; a fetch adds up to fetch_jitter more.
struct RemoteTiming {
  double dependency_check = 0.02;
  double set_defaults = 0.005;
  double fetch = 0.15;
  double fetch_jitter = 0.1;
  double activate = 0.005;
};

// What the server does with the fetches that finish from now on.
enum class FetchOutcome { Succeed, Fail, Throttle };

// content/remote/NAME.json.
std::filesystem::path RemoteServerFile(const std::filesystem::path& content_dir, const std::string& name);
// The server's file. Empty path, or a file that does not exist: a server with no values. A file that is
// not a JSON object makes fetches fail.
void SetRemoteServerFile(std::filesystem::path file);
void SetRemoteFetchOutcome(FetchOutcome outcome);
void SetRemoteTiming(const RemoteTiming& timing);
// Seeds the latency jitter (never the game's generator).
void SetRemoteSeed(uint64_t seed);
// The next dependency checks' answer (default Available).
void SetFirebaseDependencyStatus(firebase::DependencyStatus status);

// Main thread, after each frame: the stand-in's clock becomes the engine's unscaled time and every call
// due by then has run its completion when this returns. device_seconds: the device's clock at that
// moment (seconds since 1970), which fetch times, the cache's age and throttling follow; without it,
// the system's clock.
void TickFirebase(double now, std::optional<double> device_seconds = std::nullopt);
// For a process without threads (the web page): calls finish on the thread that ticks (or waits),
// none is started. Before the first call.
void RunRemoteConfigOnTickThread();
// Blocks until every call made so far has run its completion (tests).
void WaitForFirebaseIdle();
// Blocks until every call whose latency has run out has run its completion; calls still waiting out
// their latency are left waiting (tests).
void WaitForFirebaseDue();
// Calls still waiting out their latency finish now, as they would have (tests).
void FinishFirebaseCallsNow();
// A fresh install: calls still waiting finish at once as not completed, then the defaults, fetched and
// active values, the fetch status and every setting above go back to their start.
void ResetFirebaseRemote();
// Fetches that reached the server (not served from the cache, not refused).
int RemoteServerFetchCount();

// The content check of remote/*.json: one object whose members are strings, numbers or booleans.
void ValidateRemoteServerFile(const std::filesystem::path& relative, const nlohmann::json& doc,
                              std::vector<engine::ContentError>& errors);

}  // namespace sim
