// The stand-ins' sections, steps and pump, listed once.
#include "platform/sim/stand_ins.h"

#include "platform/engine/engine.h"
#include "platform/sim/ad_sim_control.h"
#include "platform/sim/firebase_remote_sim.h"
#include "platform/sim/network_sim.h"
#include "platform/sim/script.h"
#include "platform/sim/store_review_sim.h"
#include "platform/sim/ump_sim.h"

namespace sim {

using nlohmann::json;

void AddStandInProfileSections() {
  AddAdProfileSection();
  AddConsentProfileSection();
  AddNetworkProfileSection();
}

void ApplyStandInProfile(const engine::DeviceProfile& profile) {
  ApplyProfileAdSettings(profile);
  ApplyProfileConsentSettings(profile);
  ApplyProfileNetworkSettings(profile);
}

void AddStandInScriptActions(ScriptActions& actions) {
  // What the remote-configuration server does with the fetches that finish from then on.
  actions.Add(
      "remote_fetch",
      [](const json& s) -> std::string {
        const json& v = s["remote_fetch"];
        return v == "succeed" || v == "fail" || v == "throttle" ? "" : "\"remote_fetch\" is \"succeed\", \"fail\" or \"throttle\"";
      },
      [](engine::Engine&, const json& s) {
        const json& v = s["remote_fetch"];
        SetRemoteFetchOutcome(v == "fail" ? FetchOutcome::Fail : v == "throttle" ? FetchOutcome::Throttle : FetchOutcome::Succeed);
      });
  AddAdScriptActions(actions);
  AddConsentScriptActions(actions);
  AddNetworkScriptActions(actions);
  AddStoreReviewScriptActions(actions);
}

void PumpStandIns(engine::Engine& engine) {
  NoteReachability(engine);  // the frame may have changed it; the services answer by it
  PumpAdNetworks(engine);
  // A device whose clock was set (--clock, a script's clock step) dates its fetches by it.
  const double now = engine.GetTime().unscaled_time;
  const engine::WallClock& clock = engine.GetDevice().clock;
  TickFirebase(now, clock.IsSet() ? std::optional<double>(clock.NowSeconds(now)) : std::nullopt);
  PumpConsent(engine);  // after the ads' tick, which delivers its answers
  PumpNetworkSim(engine);
}

}  // namespace sim
