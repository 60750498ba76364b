// One launch of the shipped game inside the test's process, as donut-sim runs it, with a probe
// component of the test's own kept across the splash-to-game load. The stand-ins start as in a
// fresh process, whatever ran before in this one. Game tests only (it registers the game's types).
#pragma once
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>

#include "game/register.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/registry.h"
#include "platform/engine/wall_clock.h"
#include "platform/sim/ad_sim_control.h"
#include "platform/sim/headless.h"
#include "platform/sim/network_sim.h"
#include "platform/sim/ump_sim.h"

namespace testing_support {

struct ShippedRun {
  std::filesystem::path data_dir;
  std::filesystem::path script;
  double seconds = 0;
  std::optional<std::string> clock;  // the device clock at the start; unset: the system clock
  std::string profile = "default";   // the phone (content/profiles/NAME.json)
};

// The run's exit code; `err` gets what it printed there. `set_up` fills in the probe's fields.
template <class Probe>
int RunShipped(const ShippedRun& run, const std::function<void(Probe&)>& set_up, std::string* err) {
  static const bool registered = (game::RegisterAllComponents(engine::ComponentRegistry::Global()), true);
  (void)registered;
  sim::ResetAdSimulation();
  sim::ResetConsentSimulation();
  sim::ResetNetworkSim();
  sim::RunOptions options;
  options.data_dir = run.data_dir;
  options.content_dir = std::filesystem::path(DONUT_SOURCE_DIR) / "content";
  options.script = run.script;
  options.seconds = run.seconds;
  options.profile = run.profile;
  if (run.clock) options.clock = engine::ParseClockText(*run.clock);
  sim::RunHooks hooks;
  hooks.on_engine_ready = [&](engine::Engine& e) {
    engine::GameObject& o = e.CreateObject("Probe");
    set_up(o.AddComponent<Probe>());
    e.DontDestroyOnLoad(o);
  };
  std::ostringstream out, errors;
  const int code = sim::RunGame(options, hooks, out, errors);
  if (err) *err = errors.str();
  return code;
}

}  // namespace testing_support
