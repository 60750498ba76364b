// How a front end and the tests drive the ad-network stand-ins: the per-frame pump (the stand-ins'
// clock follows the engine, and the app loses focus while a full-screen ad covers it), the donut-sim
// script actions that decide how the user treats ads and what the networks do, and a reset to a
// fresh process. Main thread.
#pragma once
#include <nlohmann/json.hpp>
#include <string>

#include "platform/sim/ad_network_sim.h"  // AdUserAction

namespace engine {
class Engine;
struct DeviceProfile;
}  // namespace engine

namespace sim {

class ScriptActions;

// After each Engine::Frame: the stand-ins' clock becomes the engine's unscaled time and every
// callback due by then is delivered (on worker threads) before this returns. While a full-screen ad
// is on screen the app is out of focus and paused, as a phone's ad activity makes it; when it goes,
// the app resumes (pause false, then focus true).
void PumpAdNetworks(engine::Engine& engine);

// How the simulated networks behave, as one object for both networks with optional per-network
// objects that override it: {"fill": 0.8, "user": "watch", "max": {"fail": "show"}}. Keys:
//   "user": "watch" | "close_early" | "click"   how the user treats the next full-screen ads
//   "fill": 0..1                               chance that a load fills
//   "fail": "load" | "show" | "none"           failures on demand
//   "reward_order": "reward_then_hidden" | "hidden_then_reward" | "hidden_only" | "duplicate_reward"
//   "latency": seconds, "revenue": USD per impression, "watch_seconds": length of a watched ad
// It is the device profile's "ads" section and the script step {"at": s, "ads": {...}}.
inline constexpr const char* kProfileSection = "ads";
// Empty when the object may be applied, else what is wrong with it.
std::string CheckAdSettings(const nlohmann::json& settings);
// Applies a checked object (an unchecked one that fails the check changes nothing).
void ApplyAdSettings(const nlohmann::json& settings);
// The profile's "ads" section, when it has one; before the engine's first frame.
void ApplyProfileAdSettings(const engine::DeviceProfile& profile);
// Lets device profiles carry the "ads" section (their check then checks it). Idempotent.
void AddAdProfileSection();

// Script steps: {"ads": {...}} above, and what the user does now, for both networks or an object
// naming them ({"ad_act": {"max": "watch"}}):
//   {"ad_act": "watch" | "close_early" | "click"}   the user acts on the full-screen ads up now
//   {"ad_banner": "click" | "collapse"}             the user taps the shown banners and MRECs now
void AddAdScriptActions(ScriptActions& actions);

// What the user does on the full-screen ads a network has up now: the "ad_act" step, and the
// window's ad panel buttons. network_key is "admob" or "max" (the step's keys).
void ActOnFullScreenAds(const std::string& network_key, AdUserAction action);
// The step's key of a network by its name ("AdMob" -> "admob").
std::string NetworkKey(const std::string& network_name);

// Both networks and their delivery back to a fresh process, with default settings (tests).
void ResetAdSimulation();

namespace detail {
// Each stand-in's own records (admob_sim.cpp, applovin_sim.cpp).
void ResetAdmobStandIn();
void ResetMaxStandIn();
}  // namespace detail

}  // namespace sim
