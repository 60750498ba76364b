// The simulated network behind the device's reachability and the HTTP stand-in (platform/http.h):
// online or offline (the device's reachability), flapping between the two every N seconds of
// unscaled time, and what an ad-blocking DNS does to requests. Set from the device profile's
// "network" section and from donut-sim script steps; no request ever leaves the process.
// Main thread, except that HTTP requests are recorded under a lock.
#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace engine {
class Engine;
struct DeviceProfile;
}  // namespace engine

namespace sim {

class ScriptActions;

// How the probe server answers when the request gets through to it.
enum class ProbeAnswer { Ok, ServerError, Timeout };

// The network object, as the profile's "network" section and the script step {"network": {...}}:
//   "ad_block_dns": bool        ad hosts do not resolve (every request fails with a request error)
//   "probe": "ok" | "server_error" | "timeout"   what the server does with requests that reach it
//   "flap_seconds": seconds     reachability flips every so many unscaled seconds (0: steady)
inline constexpr const char* kNetworkProfileSection = "network";
// Empty when the object may be applied, else what is wrong with it.
std::string CheckNetworkSettings(const nlohmann::json& settings);
// Applies a checked object; keys it does not name keep their values.
void ApplyNetworkSettings(const nlohmann::json& settings);
void ApplyProfileNetworkSettings(const engine::DeviceProfile& profile);
// Lets device profiles carry the "network" section. Idempotent.
void AddNetworkProfileSection();

// Script steps: {"online": bool} (the device's reachability now; back online restores the kind of
// connection it had) and {"network": {...}} above.
void AddNetworkScriptActions(ScriptActions& actions);

// Sets the device's reachability the way the "online" step does.
void SetOnline(engine::Engine& engine, bool online);
// Whether the device can reach the network, for the stand-ins of online services (ads, remote
// configuration), which may ask from their own threads: the engine's reachability as last noted
// (by SetOnline, and by NoteReachability before the stand-ins answer each frame). A service asked
// while offline fails as the real one does; coming back online changes only what is asked next.
bool DeviceReachable();
void NoteReachability(engine::Engine& engine);
void SetAdBlockingDns(bool on);
void SetProbeAnswer(ProbeAnswer answer);
// 0 stops flapping.
void SetFlapSeconds(double seconds);

// Once per frame after Engine::Frame: applies due flaps.
void PumpNetworkSim(engine::Engine& engine);

// Addresses requested through http::Get so far.
std::vector<std::string> HttpRequests();

// Steady, online, no ad blocking, probe answered, no requests recorded (tests).
void ResetNetworkSim();

}  // namespace sim
