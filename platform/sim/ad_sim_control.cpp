// The stand-ins' pump, script actions and reset.
#include "platform/sim/ad_sim_control.h"

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/sim/ad_network_sim.h"
#include "platform/sim/ad_sim_scheduler.h"
#include "platform/sim/script.h"

namespace sim {
namespace {

using nlohmann::json;

// The app was covered by a full-screen ad at the last pump.
bool g_covered = false;

std::vector<AdNetworkSim*> Networks() { return {&AdNetworkSim::Admob(), &AdNetworkSim::Max()}; }

AdNetworkSim* NetworkNamed(const std::string& key) {
  if (key == "admob") return &AdNetworkSim::Admob();
  if (key == "max") return &AdNetworkSim::Max();
  return nullptr;
}

// A step value is one value for both networks, or {"admob": v, "max": v} (either or both).
std::string ValidatePerNetwork(const json& value, const std::function<std::string(const json&)>& check) {
  if (!value.is_object()) return check(value);
  if (value.empty()) return "names no network (\"admob\", \"max\")";
  for (const auto& [key, v] : value.items()) {
    if (!NetworkNamed(key)) return "unknown network \"" + key + "\" (\"admob\", \"max\")";
    if (std::string problem = check(v); !problem.empty()) return problem;
  }
  return "";
}

void ApplyPerNetwork(const json& value, const std::function<void(AdNetworkSim&, const json&)>& apply) {
  if (!value.is_object()) {
    for (AdNetworkSim* n : Networks()) apply(*n, value);
    return;
  }
  for (const auto& [key, v] : value.items())
    if (AdNetworkSim* n = NetworkNamed(key)) apply(*n, v);
}

template <class Parse>
std::function<std::string(const json&)> OneOf(Parse parse, std::string choices) {
  return [parse, choices](const json& v) -> std::string {
    return v.is_string() && parse(v.get<std::string>()) ? "" : "expected one of " + choices;
  };
}

std::function<std::string(const json&)> NumberIn(double low, double high, std::string what) {
  return [=](const json& v) -> std::string {
    return v.is_number() && v.get<double>() >= low && v.get<double>() <= high ? "" : "expected " + what;
  };
}

// Registers an action whose value sets or does something per network.
void AddPerNetwork(ScriptActions& actions, const std::string& name, std::function<std::string(const json&)> check,
                   std::function<void(AdNetworkSim&, const json&)> apply) {
  actions.Add(
      name, [name, check](const json& step) { return ValidatePerNetwork(step[name], check); },
      [name, apply](engine::Engine&, const json& step) { ApplyPerNetwork(step[name], apply); });
}

const char* kUserChoices = "\"watch\", \"close_early\", \"click\"";

}  // namespace

void PumpAdNetworks(engine::Engine& engine) {
  AdSimScheduler::Instance().Tick(engine.GetTime().unscaled_time);
  const bool covered = AdNetworkSim::FullScreenAdUp();
  if (covered == g_covered) return;
  g_covered = covered;
  if (covered) {
    engine.SetFocus(false);
    engine.SetPaused(true);
  } else {
    engine.SetPaused(false);
    engine.SetFocus(true);
  }
}

void AddAdScriptActions(ScriptActions& actions) {
  AddPerNetwork(actions, "ad_user", OneOf(ParseAdUserAction, kUserChoices), [](AdNetworkSim& n, const json& v) {
    n.Update([&](AdSimSettings& s) { s.user = *ParseAdUserAction(v.get<std::string>()); });
  });
  AddPerNetwork(actions, "ad_fill", NumberIn(0, 1, "a fill rate 0..1"), [](AdNetworkSim& n, const json& v) {
    n.Update([&](AdSimSettings& s) { s.fill = v.get<double>(); });
  });
  AddPerNetwork(actions, "ad_fail", OneOf(ParseAdFailMode, "\"load\", \"show\", \"none\""),
                [](AdNetworkSim& n, const json& v) {
                  n.Update([&](AdSimSettings& s) { s.fail = *ParseAdFailMode(v.get<std::string>()); });
                });
  AddPerNetwork(actions, "ad_reward_order",
                OneOf(ParseRewardOrder,
                      "\"reward_then_hidden\", \"hidden_then_reward\", \"hidden_only\", \"duplicate_reward\""),
                [](AdNetworkSim& n, const json& v) {
                  n.Update([&](AdSimSettings& s) { s.reward_order = *ParseRewardOrder(v.get<std::string>()); });
                });
  AddPerNetwork(actions, "ad_latency", NumberIn(0, 600, "a latency in seconds, 0..600"),
                [](AdNetworkSim& n, const json& v) {
                  n.Update([&](AdSimSettings& s) { s.latency = v.get<double>(); });
                });
  AddPerNetwork(actions, "ad_revenue", NumberIn(0, 1000, "a revenue in USD, 0..1000"),
                [](AdNetworkSim& n, const json& v) {
                  n.Update([&](AdSimSettings& s) { s.revenue = v.get<double>(); });
                });
  AddPerNetwork(actions, "ad_act", OneOf(ParseAdUserAction, kUserChoices), [](AdNetworkSim& n, const json& v) {
    const AdUserAction action = *ParseAdUserAction(v.get<std::string>());
    for (const ShownAd& a : AdNetworkSim::Screen())
      if (a.full_screen && a.network == n.Name()) n.Act(a.id, action);
  });
  AddPerNetwork(actions, "ad_banner",
                OneOf([](const std::string& t) { return t == "click" || t == "collapse"; }, "\"click\", \"collapse\""),
                [](AdNetworkSim& n, const json& v) {
                  const bool click = v.get<std::string>() == "click";
                  for (const ShownAd& a : AdNetworkSim::Screen()) {
                    if (a.full_screen || a.network != n.Name()) continue;
                    if (click)
                      n.ClickView(a.id);
                    else
                      n.CollapseView(a.id);
                  }
                });
}

void ResetAdSimulation() {
  // Delivery first, so that nothing still running touches the records being cleared.
  AdSimScheduler::Instance().Reset();
  detail::ResetAdmobStandIn();
  detail::ResetMaxStandIn();
  AdNetworkSim::Admob().Reset(DefaultAdmobSimSettings());
  AdNetworkSim::Max().Reset(DefaultMaxSimSettings());
  g_covered = false;
}

}  // namespace sim
