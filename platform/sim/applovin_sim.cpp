// AppLovin MAX stand-in on the simulated network (ad_network_sim.h). Events go to every subscription
// of their format, copied under the lock and called without it; views and ready ads are kept by unit
// id, as the SDK names them.
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>

#include "platform/applovin.h"
#include "platform/engine/in_place_list.h"
#include "platform/sim/ad_network_sim.h"
#include "platform/sim/ad_sim_control.h"

namespace {

sim::AdNetworkSim& Net() { return sim::AdNetworkSim::Max(); }

// The switch has no default, so a compiler that warns on unhandled enumerators points here when
// AdFormat grows. The return after it covers a value outside the enumerators.
sim::SimAdFormat ToSim(applovin::AdFormat f) {
  switch (f) {
    case applovin::AdFormat::Banner: return sim::SimAdFormat::Banner;
    case applovin::AdFormat::MRec: return sim::SimAdFormat::MRec;
    case applovin::AdFormat::Interstitial: return sim::SimAdFormat::Interstitial;
    case applovin::AdFormat::Rewarded: return sim::SimAdFormat::Rewarded;
    case applovin::AdFormat::AppOpen: return sim::SimAdFormat::AppOpen;
  }
  return sim::SimAdFormat::Banner;
}

// CreateAdView and UpdateAdViewPosition both take their text from here, so the network sees one
// spelling for a position whether it was set at creation or later.
const char* PositionName(applovin::AdViewPosition p) {
  switch (p) {
    case applovin::AdViewPosition::TopLeft: return "TopLeft";
    case applovin::AdViewPosition::TopCenter: return "TopCenter";
    case applovin::AdViewPosition::TopRight: return "TopRight";
    case applovin::AdViewPosition::Centered: return "Centered";
    case applovin::AdViewPosition::CenterLeft: return "CenterLeft";
    case applovin::AdViewPosition::CenterRight: return "CenterRight";
    case applovin::AdViewPosition::BottomLeft: return "BottomLeft";
    case applovin::AdViewPosition::BottomCenter: return "BottomCenter";
    case applovin::AdViewPosition::BottomRight: return "BottomRight";
  }
  return "Centered";
}

// What is kept for one banner or MREC unit. StartAdViewAutoRefresh copies the whole struct out of
// the lock, so it has to stay cheap to copy and free of references into State.
struct View {
  applovin::AdFormat format;
  uint64_t id = 0;
  sim::AdNetworkSim::Extras extras;
  // Set by the first StartAdViewAutoRefresh and not cleared afterwards. Destroying the view drops
  // it with the entry, so a unit that is created again can be started again.
  bool refreshing = false;
};

// The mutex guards every field. It is not recursive, so network calls and listeners run after it
// is released: a listener may itself call Subscribe, LoadAd or IsAdReady, which lock it again.
struct State {
  std::mutex mutex;
  // One counter serves both subscription maps, so an id is a key in at most one of them and
  // Unsubscribe can look it up in both. Counting from 1 leaves 0 unused.
  applovin::SubscriptionId next_subscription = 1;
  // Shared, so that an event hands its listeners out of the lock without copying every callback.
  std::map<applovin::SubscriptionId, std::pair<applovin::AdFormat, std::shared_ptr<const applovin::AdEvents>>>
      subscriptions;
  std::map<applovin::SubscriptionId, std::function<void()>> on_initialized;
  // Keyed by unit alone, unlike the ads below: a unit has one view, whichever of the two view
  // formats it was created with.
  std::map<std::string, View> views;
  // The last loaded ad per format and unit.
  std::map<std::pair<applovin::AdFormat, std::string>, uint64_t> ads;
};

State& TheState() {
  static State s;
  return s;
}

// Calls each subscription of the format with the event.
void Emit(applovin::AdFormat format, const std::function<void(const applovin::AdEvents&)>& call) {
  // The shared pointers keep each listener set alive until the calls are over, even if another
  // thread unsubscribes it meanwhile. A listener can therefore still receive an event that was
  // being delivered when Unsubscribe returned.
  engine::InPlaceList<std::shared_ptr<const applovin::AdEvents>, 4> targets;
  {
    State& s = TheState();
    std::lock_guard lock(s.mutex);
    // The map is ordered by id and ids count up, so listeners are called in the order they
    // subscribed.
    for (const auto& [id, sub] : s.subscriptions)
      if (sub.first == format) targets.push_back(sub.second);
  }
  for (size_t i = 0; i < targets.size(); ++i) call(*targets[i]);
}

applovin::AdInfo Info(const std::string& unit, double revenue) {
  return {unit, Net().Settings().network_name, revenue};
}

// The events that carry just the unit and its ad info.
using InfoEvent = std::function<void(const std::string&, const applovin::AdInfo&)> applovin::AdEvents::*;
// The event is a pointer to member, so one function serves paid, clicked, displayed and hidden.
// The info is built once and shared by the listeners; those that left this callback empty are
// skipped.
void EmitInfo(applovin::AdFormat format, const std::string& unit, double revenue, InfoEvent event) {
  const applovin::AdInfo info = Info(unit, revenue);
  Emit(format, [&](const applovin::AdEvents& e) {
    if (e.*event) (e.*event)(unit, info);
  });
}

// Returns 0 for a unit without a view, and callers hand that 0 on to the network. The lock is gone
// by the time the caller uses the id.
uint64_t ViewId(const std::string& unit) {
  State& s = TheState();
  std::lock_guard lock(s.mutex);
  auto it = s.views.find(unit);
  return it == s.views.end() ? 0 : it->second.id;
}

std::string Decimal(float v) {
  std::ostringstream out;
  out << v;
  return out.str();
}

}  // namespace

namespace applovin {

SubscriptionId Subscribe(AdFormat format, AdEvents events) {
  State& s = TheState();
  std::lock_guard lock(s.mutex);
  const SubscriptionId id = s.next_subscription++;
  s.subscriptions.emplace(id, std::make_pair(format, std::make_shared<const AdEvents>(std::move(events))));
  return id;
}

SubscriptionId SubscribeSdkInitialized(std::function<void()> on_initialized) {
  State& s = TheState();
  std::lock_guard lock(s.mutex);
  const SubscriptionId id = s.next_subscription++;
  s.on_initialized.emplace(id, std::move(on_initialized));
  return id;
}

// The dropped callbacks are declared before the lock, so they are destroyed after it is released.
// Destroying a callback destroys its captures, and a destructor among them that called back into
// this module would otherwise block on the mutex. An unknown id changes nothing.
void Unsubscribe(SubscriptionId id) {
  std::shared_ptr<const AdEvents> dropped_events;
  std::function<void()> dropped_init;
  State& s = TheState();
  std::lock_guard lock(s.mutex);
  if (auto it = s.subscriptions.find(id); it != s.subscriptions.end()) {
    dropped_events = std::move(it->second.second);
    s.subscriptions.erase(it);
  }
  if (auto it = s.on_initialized.find(id); it != s.on_initialized.end()) {
    dropped_init = std::move(it->second);
    s.on_initialized.erase(it);
  }
}

void SetTestDeviceAdvertisingIds(const std::vector<std::string>& ids) {
  std::string text;
  // The comma goes in front of an id once there is text before it: "a" and "b" give "a,b", and an
  // empty list gives an empty string.
  for (const std::string& id : ids) text += (text.empty() ? "" : ",") + id;
  Net().SetConfig("test_devices", text);
}

void SetInvokeEventsOnMainThread(bool on_main_thread) {
  // Recorded only: this stand-in always calls back on its own threads.
  Net().SetConfig("events_on_main_thread", on_main_thread ? "true" : "false");
}

void SetVerboseLogging(bool verbose) { Net().SetConfig("verbose", verbose ? "true" : "false"); }

void InitializeSdk() {
  Net().Initialize([] {
    // Listeners are copied under the lock and called after it, so one of them may subscribe or
    // unsubscribe. The list is read when initialization completes, which includes listeners added
    // after InitializeSdk was called.
    std::vector<std::function<void()>> targets;
    {
      State& s = TheState();
      std::lock_guard lock(s.mutex);
      for (const auto& [id, fn] : s.on_initialized) targets.push_back(fn);
    }
    for (const auto& fn : targets)
      if (fn) fn();
  });
}

bool IsInitialized() { return Net().Initialized(); }
void SetDoNotSell(bool v) { Net().SetConfig("do_not_sell", v ? "true" : "false"); }
void SetHasUserConsent(bool v) { Net().SetConfig("has_user_consent", v ? "true" : "false"); }
bool IsTablet() { return Net().Settings().tablet; }

// ---- Views ----

void CreateAdView(AdFormat format, const std::string& unit, AdViewPosition position) {
  // Full-screen formats have no view; a request for one is ignored.
  if (format != AdFormat::Banner && format != AdFormat::MRec) return;
  State& s = TheState();
  {
    std::lock_guard lock(s.mutex);
    if (s.views.count(unit)) return;  // the SDK keeps the one it has
  }
  // Called between two short locks so that the network is not entered with the mutex held. The
  // view starts hidden until ShowAdView.
  const uint64_t id = Net().CreateView(ToSim(format), unit, PositionName(position), /*visible=*/false);
  std::lock_guard lock(s.mutex);
  s.views[unit] = View{format, id, {}, false};
}

void SetAdViewWidth(const std::string& unit, float width) { Net().SetConfig("width:" + unit, Decimal(width)); }

// The setting is recorded for any unit, but it joins the view's extras just when the view exists.
// To take part in loading it must come after CreateAdView and before StartAdViewAutoRefresh, which
// copies the extras.
void SetAdViewExtraParameter(const std::string& unit, const std::string& key, const std::string& value) {
  Net().SetConfig("extra:" + unit + ":" + key, value);
  State& s = TheState();
  std::lock_guard lock(s.mutex);
  if (auto it = s.views.find(unit); it != s.views.end()) it->second.extras.emplace_back(key, value);
}

void StartAdViewAutoRefresh(const std::string& unit) {
  View view;
  {
    State& s = TheState();
    std::lock_guard lock(s.mutex);
    auto it = s.views.find(unit);
    // A second start is a no-op, so one view does not get two refresh loops.
    if (it == s.views.end() || it->second.refreshing) return;
    it->second.refreshing = true;
    view = it->second;
  }
  double refresh = Net().Settings().banner_refresh_seconds;
  // Extras are appended, so a repeated key occurs twice and the last usable value wins. "30" gives
  // 30 seconds; "abc" (nothing parsed) and "0" leave the interval as it was.
  for (const auto& [k, v] : view.extras)
    if (k == "ad_refresh_seconds") {
      char* end = nullptr;
      const double seconds = std::strtod(v.c_str(), &end);
      if (end != v.c_str() && seconds > 0) refresh = seconds;
    }
  const AdFormat format = view.format;
  sim::AdNetworkSim::ViewCallbacks cbs;
  // The callbacks outlive this call, so they capture the format and unit by value. A load reports
  // revenue 0; the amount comes with the paid event.
  cbs.loaded = [format, unit](bool) {
    const AdInfo info = Info(unit, 0);
    Emit(format, [&](const AdEvents& e) {
      if (e.on_loaded) e.on_loaded(unit, info);
    });
  };
  cbs.failed = [format, unit](int code, const std::string& message) {
    const ErrorInfo error{code, message};
    Emit(format, [&](const AdEvents& e) {
      if (e.on_load_failed) e.on_load_failed(unit, error);
    });
  };
  cbs.paid = [format, unit](double revenue) { EmitInfo(format, unit, revenue, &AdEvents::on_revenue_paid); };
  cbs.clicked = [format, unit] { EmitInfo(format, unit, 0, &AdEvents::on_clicked); };
  // MAX keeps refreshing through failures: a later refresh may fill.
  Net().LoadView(view.id, view.extras, refresh, /*refresh_after_failure=*/true, std::move(cbs));
}

void ShowAdView(const std::string& unit) { Net().SetViewVisible(ViewId(unit), true); }
void HideAdView(const std::string& unit) { Net().SetViewVisible(ViewId(unit), false); }
void UpdateAdViewPosition(const std::string& unit, AdViewPosition position) {
  Net().SetViewPosition(ViewId(unit), PositionName(position));
}

// The entry leaves the map first, along with its extras and refreshing flag, and the network view
// is destroyed outside the lock. A unit without a view is ignored.
void DestroyAdView(const std::string& unit) {
  uint64_t id = 0;
  {
    State& s = TheState();
    std::lock_guard lock(s.mutex);
    auto it = s.views.find(unit);
    if (it == s.views.end()) return;
    id = it->second.id;
    s.views.erase(it);
  }
  Net().DestroyView(id);
}

// ---- Full-screen ads ----

void LoadAd(AdFormat format, const std::string& unit) {
  Net().Load(
      ToSim(format), unit, {},
      [format, unit](const sim::AdNetworkSim::LoadResult& r) {
        // A failed load returns before the slot is touched, so an ad loaded earlier for this unit
        // stays available.
        if (!r.filled) {
          const ErrorInfo error{r.error_code, r.error};
          Emit(format, [&](const AdEvents& e) {
            if (e.on_load_failed) e.on_load_failed(unit, error);
          });
          return;
        }
        const uint64_t id = Net().NewAd(ToSim(format), unit);
        uint64_t replaced = 0;
        {
          State& s = TheState();
          std::lock_guard lock(s.mutex);
          // A missing key yields a slot of 0. If a first load stores 7, replaced is 0 and nothing
          // is dropped; if the next stores 9, replaced is 7 and that ad is dropped. The slot is
          // filled before on_loaded goes out, so a listener that asks IsAdReady is answered for
          // the new ad.
          uint64_t& slot = s.ads[{format, unit}];
          replaced = slot;
          slot = id;
        }
        if (replaced) Net().DropAd(replaced);
        const AdInfo info = Info(unit, 0);
        Emit(format, [&](const AdEvents& e) {
          if (e.on_loaded) e.on_loaded(unit, info);
        });
      },
      /*ignore_if_in_flight=*/true);
}

bool IsAdReady(AdFormat format, const std::string& unit) {
  uint64_t id = 0;
  {
    State& s = TheState();
    std::lock_guard lock(s.mutex);
    auto it = s.ads.find({format, unit});
    if (it != s.ads.end()) id = it->second;
  }
  // A recorded id is not enough: ShowAd leaves it in the map, so the network is asked whether that
  // ad can still be shown.
  return id != 0 && Net().AdReady(id);
}

void ShowAd(AdFormat format, const std::string& unit) {
  uint64_t id = 0;
  {
    State& s = TheState();
    std::lock_guard lock(s.mutex);
    auto it = s.ads.find({format, unit});
    if (it != s.ads.end()) id = it->second;
  }
  // If nothing was loaded, id is still 0 and the request goes to the network all the same.
  sim::AdNetworkSim::ShowCallbacks cbs;
  cbs.opened = [format, unit] { EmitInfo(format, unit, 0, &AdEvents::on_displayed); };
  cbs.paid = [format, unit](double revenue) { EmitInfo(format, unit, revenue, &AdEvents::on_revenue_paid); };
  cbs.clicked = [format, unit] { EmitInfo(format, unit, 0, &AdEvents::on_clicked); };
  // Other formats leave the reward callback unset. The reward is the same for every unit: 10
  // "coins".
  if (format == AdFormat::Rewarded)
    cbs.reward = [unit] {
      const AdInfo info = Info(unit, 0);
      const Reward reward{"coins", 10};
      Emit(AdFormat::Rewarded, [&](const AdEvents& e) {
        if (e.on_reward_received) e.on_reward_received(unit, reward, info);
      });
    };
  cbs.closed = [format, unit] { EmitInfo(format, unit, 0, &AdEvents::on_hidden); };
  // Display failures carry an error as well as the ad info, so they cannot go through EmitInfo.
  cbs.failed = [format, unit](int code, const std::string& message) {
    const AdInfo info = Info(unit, 0);
    const ErrorInfo error{code, message};
    Emit(format, [&](const AdEvents& e) {
      if (e.on_display_failed) e.on_display_failed(unit, error, info);
    });
  };
  Net().Show(id, ToSim(format), unit, std::move(cbs));
}

}  // namespace applovin

namespace sim::detail {

void ResetMaxStandIn() {
  // Swapped out under the lock and destroyed at the end of the function, after it is released, for
  // the same reason as in Unsubscribe. Views and ads hold plain data and can be cleared in place.
  decltype(State::subscriptions) subscriptions;
  decltype(State::on_initialized) on_initialized;
  State& s = TheState();
  {
    std::lock_guard lock(s.mutex);
    subscriptions.swap(s.subscriptions);
    on_initialized.swap(s.on_initialized);
    s.views.clear();
    s.ads.clear();
    // Subscription ids keep counting: a handle from before the reset must not reach a new one.
  }
}

}  // namespace sim::detail
