// How a front end and the tests drive the ad-network stand-ins: the per-frame pump (the stand-ins'
// clock follows the engine, and the app loses focus while a full-screen ad covers it), the donut-sim
// script actions that decide how the user treats ads and what the networks do, and a reset to a
// fresh process. Main thread.
#pragma once

namespace engine {
class Engine;
}

namespace sim {

class ScriptActions;

// After each Engine::Frame: the stand-ins' clock becomes the engine's unscaled time and every
// callback due by then is delivered (on worker threads) before this returns. While a full-screen ad
// is on screen the app is out of focus and paused, as a phone's ad activity makes it; when it goes,
// the app resumes (pause false, then focus true).
void PumpAdNetworks(engine::Engine& engine);

// Script steps. Each value is for both networks, or an object naming them: {"ad_fill": {"max": 0}}.
//   {"ad_user": "watch" | "close_early" | "click"}   how the user treats the next full-screen ads
//   {"ad_fill": 0..1}                               chance that a load fills
//   {"ad_fail": "load" | "show" | "none"}           failures on demand
//   {"ad_reward_order": "reward_then_hidden" | "hidden_then_reward" | "hidden_only" | "duplicate_reward"}
//   {"ad_latency": seconds}, {"ad_revenue": USD per impression}
//   {"ad_act": "watch" | "close_early" | "click"}   the user acts on the full-screen ads up now
//   {"ad_banner": "click" | "collapse"}             the user taps the shown banners and MRECs now
void AddAdScriptActions(ScriptActions& actions);

// Both networks and their delivery back to a fresh process, with default settings (tests).
void ResetAdSimulation();

namespace detail {
// Each stand-in's own records (admob_sim.cpp, applovin_sim.cpp).
void ResetAdmobStandIn();
void ResetMaxStandIn();
}  // namespace detail

}  // namespace sim
