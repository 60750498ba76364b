// The network stand-in and the HTTP stand-in that answers from it. Requests are answered at once,
// on the caller's thread, so a seeded run hears every answer at the same point of the same frame.
#include "platform/sim/network_sim.h"

#include <atomic>
#include <mutex>
#include <optional>

#include "platform/engine/device.h"
#include "platform/engine/device_profile.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/http.h"
#include "platform/sim/script.h"

namespace sim {
namespace {

using nlohmann::json;

// Setters, PumpNetworkSim and http::Get share this one state and touch it only while holding
// state_mutex. ResetNetworkSim assigns a fresh object, so each default here is also the reset
// value.
struct NetworkState {
  bool ad_block_dns = false;
  ProbeAnswer probe = ProbeAnswer::Ok;
  double flap_seconds = 0;
  double next_flap_at = -1;  // unscaled time of the next flip; -1 until the first pump after a change
  // The kind of connection SetOnline saved when it last went offline and puts back later. The
  // default serves a device that was already unreachable at the first "online" step.
  engine::Reachability online_kind = engine::Reachability::ViaLocalAreaNetwork;
  std::vector<std::string> requests;
};

std::mutex state_mutex;
// A copy of the engine's reachability that other threads can read without the engine or the lock.
std::atomic<bool> g_reachable{true};
NetworkState& State() {
  static NetworkState state;
  return state;
}

// A JSON value that is not a string compares unequal to each name, so a number or null gives
// nullopt instead of throwing.
std::optional<ProbeAnswer> ParseProbe(const json& v) {
  if (v == "ok") return ProbeAnswer::Ok;
  if (v == "server_error") return ProbeAnswer::ServerError;
  if (v == "timeout") return ProbeAnswer::Timeout;
  return std::nullopt;
}

}  // namespace

std::string CheckNetworkSettings(const json& s) {
  if (!s.is_object()) return "the network settings are an object";
  for (const auto& [key, value] : s.items()) {
    if (key == "ad_block_dns") {
      if (!value.is_boolean()) return "\"ad_block_dns\" is true or false";
    } else if (key == "probe") {
      if (!ParseProbe(value)) return "\"probe\" is \"ok\", \"server_error\" or \"timeout\"";
    } else if (key == "flap_seconds") {
      if (!value.is_number() || value.get<double>() < 0) return "\"flap_seconds\" is a number of seconds, 0 or more";
    } else {
      return "unknown network setting \"" + key + "\"";
    }
  }
  return "";
}

// One bad key rejects the whole object, so nothing is half applied, and the reads and the
// optional's dereference below cannot fail. Each setter takes the lock itself, so it must not be
// held here.
void ApplyNetworkSettings(const json& s) {
  if (!CheckNetworkSettings(s).empty()) return;
  if (s.contains("ad_block_dns")) SetAdBlockingDns(s["ad_block_dns"].get<bool>());
  if (s.contains("probe")) SetProbeAnswer(*ParseProbe(s["probe"]));
  if (s.contains("flap_seconds")) SetFlapSeconds(s["flap_seconds"].get<double>());
}

void ApplyProfileNetworkSettings(const engine::DeviceProfile& profile) {
  if (profile.doc.contains(kNetworkProfileSection)) ApplyNetworkSettings(profile.doc[kNetworkProfileSection]);
}

void AddNetworkProfileSection() { engine::AddDeviceProfileSection(kNetworkProfileSection, CheckNetworkSettings); }

void AddNetworkScriptActions(ScriptActions& actions) {
  actions.Add(
      "online", [](const json& s) -> std::string { return s["online"].is_boolean() ? "" : "\"online\" is true or false"; },
      [](engine::Engine& e, const json& s) { SetOnline(e, s["online"].get<bool>()); });
  actions.Add(
      "network", [](const json& s) { return CheckNetworkSettings(s["network"]); },
      [](engine::Engine&, const json& s) { ApplyNetworkSettings(s["network"]); });
}

// Repeating a state changes nothing: a second "offline" finds NotReachable and leaves the saved
// kind alone.
void SetOnline(engine::Engine& engine, bool online) {
  engine::Reachability& reach = engine.GetDevice().reachability;
  std::lock_guard lock(state_mutex);
  if (online) {
    if (reach == engine::Reachability::NotReachable) reach = State().online_kind;
  } else if (reach != engine::Reachability::NotReachable) {
    State().online_kind = reach;
    reach = engine::Reachability::NotReachable;
  }
  NoteReachability(engine);
}

void SetAdBlockingDns(bool on) {
  std::lock_guard lock(state_mutex);
  State().ad_block_dns = on;
}

void SetProbeAnswer(ProbeAnswer answer) {
  std::lock_guard lock(state_mutex);
  State().probe = answer;
}

void SetFlapSeconds(double seconds) {
  std::lock_guard lock(state_mutex);
  State().flap_seconds = seconds > 0 ? seconds : 0;
  // Setting the period again, even to the same value, restarts the wait from the next pump.
  State().next_flap_at = -1;
}

// With a period of 5 and a first pump at 2.0, the flip is due at 7.0 and the next at 12.0. Due
// times advance from the due time, not from the frame's, so late frames add no drift. A call flips
// at most once.
void PumpNetworkSim(engine::Engine& engine) {
  const double now = engine.GetTime().unscaled_time;
  bool flip = false;
  {
    std::lock_guard lock(state_mutex);
    NetworkState& st = State();
    if (st.flap_seconds <= 0) return;
    if (st.next_flap_at < 0) st.next_flap_at = now + st.flap_seconds;
    // The small tolerance keeps rounding in the summed frame times from delaying a flip by a
    // frame.
    if (now + 1e-9 >= st.next_flap_at) {
      flip = true;
      st.next_flap_at += st.flap_seconds;
    }
  }
  // Called after the lock is released, because SetOnline takes the same non-recursive mutex. The
  // flip inverts the device's present state, so an "online" step in between changes which way it
  // goes.
  if (flip) SetOnline(engine, engine.GetDevice().reachability == engine::Reachability::NotReachable);
}

std::vector<std::string> HttpRequests() {
  std::lock_guard lock(state_mutex);
  return State().requests;
}

void ResetNetworkSim() {
  std::lock_guard lock(state_mutex);
  State() = NetworkState{};
  g_reachable = true;
}

bool DeviceReachable() { return g_reachable.load(); }

void NoteReachability(engine::Engine& engine) {
  g_reachable = engine.GetDevice().reachability != engine::Reachability::NotReachable;
}

}  // namespace sim

namespace http {

void Get(std::string url, float timeout_seconds, std::function<void(Response)> on_done) {
  engine::Engine* eng = engine::Engine::Current();
  const bool reachable = eng && eng->GetDevice().reachability != engine::Reachability::NotReachable;
  Response r;
  {
    std::lock_guard lock(sim::state_mutex);
    sim::NetworkState& st = sim::State();
    // Recorded before the outcome is decided, so failed requests are listed too.
    st.requests.push_back(url);
    // The first obstacle wins: offline hides the DNS setting, which hides the probe answer. Having
    // no current engine counts as offline.
    if (!reachable) {
      r.error = "network is unreachable";
    } else if (st.ad_block_dns) {
      r.error = "could not resolve host";
    } else if (st.probe == sim::ProbeAnswer::Timeout) {
      r.timed_out = true;
      r.error = "timed out after " + std::to_string(timeout_seconds) + " s";
    } else {
      // A 503 is still a completed request, since the server answered; only the other branches
      // leave an error text.
      r.completed = true;
      r.status = st.probe == sim::ProbeAnswer::ServerError ? 503 : 200;
    }
  }
  engine::LogInfo("http", "GET " + url + ": " + (r.completed ? std::to_string(r.status) : r.error));
  // Runs before Get returns but outside the lock, so the callback may itself call Get or the
  // setters without deadlock.
  if (on_done) on_done(std::move(r));
}

}  // namespace http
