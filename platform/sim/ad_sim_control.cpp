// The stand-ins' pump, script actions and reset.
#include "platform/sim/ad_sim_control.h"

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/engine/device_profile.h"
#include "platform/engine/engine.h"
#include "platform/sim/ad_network_sim.h"
#include "platform/sim/ad_sim_scheduler.h"
#include "platform/sim/script.h"

namespace sim {
namespace {

using nlohmann::json;

// The app was covered by a full-screen ad at the last pump.
bool g_covered = false;

// Admob comes first and Max second, so a step aimed at both networks reaches them in the same
// order on each run.
std::vector<AdNetworkSim*> Networks() { return {&AdNetworkSim::Admob(), &AdNetworkSim::Max()}; }

// Null means the key names no network. CheckSettings and ApplyAdSettings rely on that to tell a
// per-network object from an ordinary setting, so a setting must never share a name with a
// network.
AdNetworkSim* NetworkNamed(const std::string& key) {
  if (key == "admob") return &AdNetworkSim::Admob();
  if (key == "max") return &AdNetworkSim::Max();
  return nullptr;
}

template <class Parse>
std::string OneOf(const json& v, Parse parse, const char* choices) {
  // The type test has to come first, because get<std::string>() throws on a value that is not a
  // string. An empty result means accepted, the convention of each check in this file.
  return v.is_string() && parse(v.get<std::string>()) ? "" : std::string("expected one of ") + choices;
}

const char* kUserChoices = "\"watch\", \"close_early\", \"click\"";

// The settings an "ads" object may set. A reader is called only on a value its check accepted.
struct SettingKey {
  const char* name;
  // Returns an empty string to accept the value, else the text of the problem without the key's
  // name, which CheckSettings puts in front.
  std::string (*check)(const json&);
  void (*set)(AdSimSettings&, const json&);
};

// Each check and set pair must agree on type and range. The set functions dereference the parser's
// result without testing it, which holds only because the check ran the same parser on the same
// value first.
const SettingKey kSettingKeys[] = {
    {"user", [](const json& v) { return OneOf(v, ParseAdUserAction, kUserChoices); },
     [](AdSimSettings& s, const json& v) { s.user = *ParseAdUserAction(v.get<std::string>()); }},
    {"fill", [](const json& v) { return ExpectNumberIn(v, 0, 1, "a fill rate 0..1"); },
     [](AdSimSettings& s, const json& v) { s.fill = v.get<double>(); }},
    {"fail", [](const json& v) { return OneOf(v, ParseAdFailMode, "\"load\", \"show\", \"none\""); },
     [](AdSimSettings& s, const json& v) { s.fail = *ParseAdFailMode(v.get<std::string>()); }},
    {"reward_order",
     [](const json& v) {
       return OneOf(v, ParseRewardOrder,
                    "\"reward_then_hidden\", \"hidden_then_reward\", \"hidden_only\", \"duplicate_reward\"");
     },
     [](AdSimSettings& s, const json& v) { s.reward_order = *ParseRewardOrder(v.get<std::string>()); }},
    {"latency", [](const json& v) { return ExpectNumberIn(v, 0, 600, "a latency in seconds, 0..600"); },
     [](AdSimSettings& s, const json& v) { s.latency = v.get<double>(); }},
    {"revenue", [](const json& v) { return ExpectNumberIn(v, 0, 1000, "a revenue in USD, 0..1000"); },
     [](AdSimSettings& s, const json& v) { s.revenue = v.get<double>(); }},
    {"watch_seconds", [](const json& v) { return ExpectNumberIn(v, 0, 600, "a duration in seconds, 0..600"); },
     [](AdSimSettings& s, const json& v) { s.watch_seconds = v.get<double>(); }},
};

const SettingKey* FindSetting(const std::string& name) {
  for (const SettingKey& k : kSettingKeys)
    if (name == k.name) return &k;
  return nullptr;
}

std::string KnownSettings() {
  std::string list;
  // The first name gets only an opening quote and later ones a comma before it, giving "user",
  // "fill", "fail" and so on in table order.
  for (const SettingKey& k : kSettingKeys) list += (list.empty() ? "\"" : ", \"") + std::string(k.name) + "\"";
  return list;
}

// Settings for one network (nested false) or for both with optional per-network objects.
std::string CheckSettings(const json& v, bool nested) {
  if (!v.is_object()) return "expected an object of ad settings (" + KnownSettings() + ")";
  for (const auto& [key, value] : v.items()) {
    // Network keys are recognised only at the outer level, so "max" inside "max" falls through and
    // is reported as an unknown setting. Prefixes build up on the way out: {"max": {"fill": 2}}
    // gives a message starting "max: fill: ".
    if (!nested && NetworkNamed(key)) {
      if (std::string problem = CheckSettings(value, true); !problem.empty()) return key + ": " + problem;
      continue;
    }
    const SettingKey* setting = FindSetting(key);
    if (!setting)
      return "unknown ad setting \"" + key + "\" (" + KnownSettings() + (nested ? "" : ", or \"admob\" / \"max\"") + ")";
    if (std::string problem = setting->check(value); !problem.empty()) return key + ": " + problem;
  }
  return "";
}

void ApplySettings(AdNetworkSim& network, const json& v) {
  // The keys of one object are set within a single Update call. A key without a table entry is
  // skipped here; reporting it is the job of CheckSettings.
  network.Update([&](AdSimSettings& s) {
    for (const auto& [key, value] : v.items())
      if (const SettingKey* setting = FindSetting(key)) setting->set(s, value);
  });
}

// Registers an action that does something on the ads of one or both networks now.
void AddPerNetworkAct(ScriptActions& actions, const std::string& name, std::function<std::string(const json&)> check,
                      std::function<void(AdNetworkSim&, const json&)> apply) {
  // Both lambdas copy what they capture, so they do not depend on this function's parameters once
  // it has returned. The step must contain the key name, since operator[] on a const json does not
  // tolerate a missing key.
  auto validate = [name, check](const json& step) -> std::string {
    const json& value = step[name];
    if (!value.is_object()) return check(value);
    // An empty object would pass the loop below and then do nothing when run, so it is refused
    // with its own message.
    if (value.empty()) return "names no network (\"admob\", \"max\")";
    for (const auto& [key, v] : value.items()) {
      if (!NetworkNamed(key)) return "unknown network \"" + key + "\" (\"admob\", \"max\")";
      if (std::string problem = check(v); !problem.empty()) return problem;
    }
    return "";
  };
  auto run = [name, apply](engine::Engine&, const json& step) {
    const json& value = step[name];
    // A bare value goes to both networks, while an object reaches only those it names: {"ad_act":
    // {"max": "watch"}} leaves Admob alone.
    if (!value.is_object()) {
      for (AdNetworkSim* n : Networks()) apply(*n, value);
      return;
    }
    for (const auto& [key, v] : value.items())
      if (AdNetworkSim* n = NetworkNamed(key)) apply(*n, v);
  };
  actions.Add(name, validate, run);
}

}  // namespace

void PumpAdNetworks(engine::Engine& engine) {
  // The tick runs before the screen is read, so an ad that a callback puts up or takes down is
  // noticed in this same pump and not a frame later.
  AdSimScheduler::Instance().Tick(engine.GetTime().unscaled_time);
  const bool covered = AdNetworkSim::FullScreenAdUp();
  // The engine is told only when the state changes. Without this return, focus and pause would be
  // set again on each frame.
  if (covered == g_covered) return;
  g_covered = covered;
  // Covering drops focus and then pauses; uncovering undoes the two in reverse order.
  if (covered) {
    engine.SetFocus(false);
    engine.SetPaused(true);
  } else {
    engine.SetPaused(false);
    engine.SetFocus(true);
  }
}

std::string CheckAdSettings(const json& settings) { return CheckSettings(settings, false); }

void ApplyAdSettings(const json& settings) {
  // The whole object is checked before anything is applied, so one bad key cannot leave the
  // networks half changed.
  if (!CheckAdSettings(settings).empty()) return;
  // Shared settings are split off and applied first, so a per-network value wins wherever it
  // stands in the object. With {"max": {"fill": 0.2}, "fill": 0.8} both networks get 0.8, then Max
  // gets 0.2.
  json shared = json::object();
  for (const auto& [key, value] : settings.items())
    if (!NetworkNamed(key)) shared[key] = value;
  for (AdNetworkSim* n : Networks()) ApplySettings(*n, shared);
  for (const auto& [key, value] : settings.items())
    if (AdNetworkSim* n = NetworkNamed(key)) ApplySettings(*n, value);
}

void ApplyProfileAdSettings(const engine::DeviceProfile& profile) {
  if (const auto it = profile.doc.find(kProfileSection); it != profile.doc.end()) ApplyAdSettings(*it);
}

void AddAdProfileSection() { engine::AddDeviceProfileSection(kProfileSection, CheckAdSettings); }

void AddAdScriptActions(ScriptActions& actions) {
  actions.Add(
      "ads", [](const json& step) { return CheckAdSettings(step["ads"]); },
      [](engine::Engine&, const json& step) { ApplyAdSettings(step["ads"]); });
  auto user_choice = [](const json& v) { return OneOf(v, ParseAdUserAction, kUserChoices); };
  AddPerNetworkAct(actions, "ad_act", user_choice, [](AdNetworkSim& n, const json& v) {
    ActOnFullScreenAds(NetworkKey(n.Name()), *ParseAdUserAction(v.get<std::string>()));
  });
  AddPerNetworkAct(
      actions, "ad_banner",
      [](const json& v) {
        return OneOf(v, [](const std::string& t) { return t == "click" || t == "collapse"; },
                     "\"click\", \"collapse\"");
      },
      [](AdNetworkSim& n, const json& v) {
        // The check admits just two words, so whatever is not "click" is "collapse".
        const bool click = v.get<std::string>() == "click";
        for (const ShownAd& a : AdNetworkSim::Screen()) {
          // Screen() lists the ads of both networks, hence the filter by name. Full-screen ads are
          // left to "ad_act".
          if (a.full_screen || a.network != n.Name()) continue;
          if (click)
            n.ClickView(a.id);
          else
            n.CollapseView(a.id);
        }
      });
}

void ActOnFullScreenAds(const std::string& network_key, AdUserAction action) {
  AdNetworkSim* n = NetworkNamed(network_key);
  if (!n) return;
  for (const ShownAd& a : AdNetworkSim::Screen())
    if (a.full_screen && a.network == n->Name()) n->Act(a.id, action);
}

std::string NetworkKey(const std::string& network_name) {
  // Any name other than Admob's maps to "max", so pass only the name of one of the two networks.
  return network_name == AdNetworkSim::Admob().Name() ? "admob" : "max";
}

void ResetAdSimulation() {
  // Delivery first, so that nothing still running touches the records being cleared.
  AdSimScheduler::Instance().Reset();
  detail::ResetAdmobStandIn();
  detail::ResetMaxStandIn();
  AdNetworkSim::Admob().Reset(DefaultAdmobSimSettings());
  AdNetworkSim::Max().Reset(DefaultMaxSimSettings());
  // The next pump compares against "not covered", so an ad shown after the reset pauses the engine
  // as a first one would.
  g_covered = false;
}

}  // namespace sim
