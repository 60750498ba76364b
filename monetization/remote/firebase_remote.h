// FirebaseRemote: the package's and the game's typed access to remote configuration. Keeps the local
// defaults (pushed to the service as its in-app defaults), runs the one fetch and activation of the
// process, turns the fetched "AdsSettings" text into the hub's settings record, and answers lookups
// in a fixed, logged order: the service, then the local defaults, then the type's zero. Relies on
// platform/firebase.h; service completions reach the main thread through ThreadDispatcher.
// Main thread only, except the OnFetchComplete subscription calls (any thread).
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <variant>

#include "monetization/remote/remote_value.h"

namespace monetization {

// A registered default: its type must be the type of the getter that reads the key.
using RemoteDefault = std::variant<int, bool, float, std::string>;

class FirebaseRemote {
 public:
  using Handler = std::function<void()>;
  using HandlerId = uint64_t;

  // Pushes the defaults to the service, then fetches (always from the server) and activates; the
  // steps continue on the main thread as the service finishes each. Called once Firebase is up.
  static void InitRemoteConfig();

  // Registers or replaces a default (logged "RemoteKey Added : key" / warning "RemoteKey Updated : key").
  // Registered before the defaults are pushed, the service knows it too; later it still answers the
  // second lookup step.
  static void AddOrUpdateValue(const std::string& key, RemoteDefault value);
  static void AddOrUpdateValue(const std::string& key, const char* value);

  // Typed lookups. Never fail: a value the service cannot give as the type falls back to the default,
  // and a missing or differently typed default to the type's zero with source StaticValue. The
  // service is asked once Firebase is up and has taken the defaults (not in the editor).
  static RemoteValue<int> GetValueInteger(const std::string& key);
  static RemoteValue<bool> GetValueBoolean(const std::string& key);
  static RemoteValue<float> GetValueFloat(const std::string& key);
  static RemoteValue<std::string> GetValueString(const std::string& key);

  // Handlers run on the main thread after each successful fetch and activation. Any thread. A round
  // calls the handlers subscribed when it began, so a handler may remove itself (or another) while
  // handlers run. Remove answers whether id was subscribed.
  static HandlerId AddOnFetchComplete(Handler handler);
  static bool RemoveOnFetchComplete(HandlerId id);

  // The registered defaults.
  static const std::unordered_map<std::string, RemoteDefault>& Defaults();
  // Forgets the defaults, that they were pushed, and the handlers (tests; a process otherwise keeps
  // them for its life).
  static void Clear();
};

}  // namespace monetization
