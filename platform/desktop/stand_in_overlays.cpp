// Overlay sources for the stand-ins in platform/sim.
#include "platform/desktop/stand_in_overlays.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>

#include "platform/desktop/overlay.h"
#include "platform/sim/ad_network_sim.h"
#include "platform/sim/ad_sim_control.h"
#include "platform/sim/android_sim.h"
#include "platform/sim/ump_sim.h"

namespace desktop {

namespace {

sim::AdNetworkSim& NetworkOf(const sim::ShownAd& ad) {
  return ad.network == "AdMob" ? sim::AdNetworkSim::Admob() : sim::AdNetworkSim::Max();
}

// What the ad stand-ins show now: a full-screen ad as a modal panel whose buttons are the user's
// choices, banners and MRECs as strips with a click (and a collapse for an expanded banner).
using UserStep = std::function<void(const nlohmann::json&)>;

OverlayItem AdItem(const sim::ShownAd& ad, const UserStep& on_user_step) {
  OverlayItem item;
  item.id = "ad-" + std::to_string(ad.id);
  item.title = ad.network + " " + std::string(sim::SimAdFormatName(ad.format));
  const uint64_t id = ad.id;
  sim::AdNetworkSim* network = &NetworkOf(ad);
  if (ad.full_screen) {
    item.kind = OverlayKind::Panel;
    item.text = "Ad unit " + ad.unit;
    // Each button is the "ad_act" step, so that a recorded session replays what the user did.
    const std::string key = sim::NetworkKey(ad.network);
    auto act = [key, on_user_step](const char* choice) {
      return [key, on_user_step, choice] {
        if (on_user_step) on_user_step(nlohmann::json{{"ad_act", {{key, choice}}}});
        sim::ActOnFullScreenAds(key, *sim::ParseAdUserAction(choice));
      };
    };
    item.buttons = {{"Close", act("close_early")}, {"Click ad", act("click")}, {"Watch to the end", act("watch")}};
    return item;
  }
  item.kind = OverlayKind::Banner;
  item.text = ad.unit + (ad.expanded ? " (expanded)" : "");
  item.buttons.push_back({"Click", [network, id] { network->ClickView(id); }});
  if (ad.expanded) item.buttons.push_back({"Collapse", [network, id] { network->CollapseView(id); }});
  return item;
}

// The consent stand-in's form as a modal panel whose buttons are the user's choices.
OverlayItem ConsentFormItem(sim::ConsentFormKind kind) {
  OverlayItem item;
  item.id = "consent-form";
  item.kind = OverlayKind::Panel;
  const bool privacy = kind == sim::ConsentFormKind::PrivacyOptions;
  item.title = privacy ? "Privacy options" : "Your privacy choices";
  item.text = "This app and its partners use data to personalise ads and measure them.";
  item.buttons = {{"Consent", [] { sim::ChooseConsent("accept"); }},
                  {"Do not consent", [] { sim::ChooseConsent("reject"); }},
                  {"Storage only", [] { sim::ChooseConsent("10000000000"); }}};
  return item;
}

}  // namespace

void AddStandInSources(Overlay& overlay, std::function<void(const nlohmann::json& step)> on_user_step) {
  auto consent_shown = std::make_shared<sim::ConsentFormKind>(sim::ConsentFormKind::None);
  overlay.AddSource([consent_shown](Overlay& o) {
    const sim::ConsentFormKind now = sim::ShownConsentForm();
    if (now == *consent_shown) return;
    if (now == sim::ConsentFormKind::None)
      o.Remove("consent-form");
    else
      o.Push(ConsentFormItem(now));
    *consent_shown = now;
  });

  // Ads on the stand-ins' screen, by overlay id, with the text they were pushed with.
  auto ads_shown = std::make_shared<std::map<std::string, std::string>>();
  overlay.AddSource([ads_shown, on_user_step](Overlay& o) {
    std::map<std::string, std::string> now;
    for (const sim::ShownAd& ad : sim::AdNetworkSim::Screen()) {
      OverlayItem item = AdItem(ad, on_user_step);
      const std::string signature = item.title + "|" + item.text;
      now[item.id] = signature;
      auto it = ads_shown->find(item.id);
      if (it == ads_shown->end() || it->second != signature) o.Push(std::move(item));
    }
    for (const auto& [id, signature] : *ads_shown)
      if (!now.count(id)) o.Remove(id);
    *ads_shown = std::move(now);
  });

  // Counts of records already shown, shared by the copies std::function may make.
  auto toasts_seen = std::make_shared<size_t>(sim::ShownToasts().size());
  overlay.AddSource([toasts_seen](Overlay& o) {
    const std::vector<sim::ShownToast> toasts = sim::ShownToasts();
    if (toasts.size() < *toasts_seen) *toasts_seen = toasts.size();
    for (size_t i = *toasts_seen; i < toasts.size(); ++i) {
      OverlayItem item;
      item.id = "toast-" + std::to_string(i);
      item.kind = OverlayKind::Toast;
      item.text = toasts[i].text;
      item.seconds = toasts[i].long_duration ? kLongToastSeconds : kShortToastSeconds;
      o.Push(std::move(item));
    }
    *toasts_seen = toasts.size();
  });
  auto pulses_seen = std::make_shared<size_t>(sim::VibratorCalls().size());
  overlay.AddSource([pulses_seen](Overlay& o) {
    const std::vector<sim::VibratorCall> calls = sim::VibratorCalls();
    if (calls.size() < *pulses_seen) *pulses_seen = calls.size();
    for (size_t i = *pulses_seen; i < calls.size(); ++i) {
      // Too short a flash would not be seen; too long would hide the game.
      if (calls[i].kind == sim::VibratorCall::Kind::Vibrate)
        o.Pulse(std::clamp(static_cast<double>(calls[i].milliseconds) / 1000.0, 0.15, 0.6));
    }
    *pulses_seen = calls.size();
  });
}

}  // namespace desktop
