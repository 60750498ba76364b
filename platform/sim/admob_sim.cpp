// AdMob stand-in on the simulated network (ad_network_sim.h). Each banner view and loaded ad is a
// handle of the network's records; the handlers set on it live in a registry here and are looked up
// when an event is delivered, so a handler set at any time receives every later event.
#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

#include "platform/admob.h"
#include "platform/sim/ad_network_sim.h"
#include "platform/sim/ad_sim_control.h"

namespace {

sim::AdNetworkSim& Net() { return sim::AdNetworkSim::Admob(); }

// Both maps are keyed by the id the network gave the view or ad. The one mutex covers them because
// handlers are set by the game's side while worker threads look them up.
struct Handlers {
  std::mutex mutex;
  std::map<uint64_t, admob::BannerEvents> banners;
  std::map<uint64_t, admob::FullScreenEvents> full_screen;
};

Handlers& TheHandlers() {
  static Handlers h;
  return h;
}

// Returns a copy, so the caller runs the handler with the mutex released. A handler may then call
// SetEvents or Destroy, which lock the same mutex, without deadlocking. An unknown id gives an
// empty set, so an event that arrives after Destroy calls nothing.
admob::BannerEvents BannerHandlers(uint64_t id) {
  Handlers& h = TheHandlers();
  std::lock_guard lock(h.mutex);
  auto it = h.banners.find(id);
  return it == h.banners.end() ? admob::BannerEvents{} : it->second;
}

admob::FullScreenEvents FullScreenHandlers(uint64_t id) {
  Handlers& h = TheHandlers();
  std::lock_guard lock(h.mutex);
  auto it = h.full_screen.find(id);
  return it == h.full_screen.end() ? admob::FullScreenEvents{} : it->second;
}

const char* PositionName(admob::AdPosition p) {
  switch (p) {
    case admob::AdPosition::Top: return "Top";
    case admob::AdPosition::Bottom: return "Bottom";
    case admob::AdPosition::TopLeft: return "TopLeft";
    case admob::AdPosition::TopRight: return "TopRight";
    case admob::AdPosition::BottomLeft: return "BottomLeft";
    case admob::AdPosition::BottomRight: return "BottomRight";
    case admob::AdPosition::Center: return "Center";
  }
  // Reached only by a value outside the enum, since the switch has a case for each position it
  // knows and no default.
  return "Center";
}

// AdMob states values in millionths of the currency unit, so 0.0123 becomes 12300. Rounding
// instead of truncating keeps a product that lands a hair under 12300 from turning into 12299.
admob::AdValue Value(double revenue, const std::string& currency) {
  return {static_cast<int64_t>(std::llround(revenue * 1e6)), currency};
}

// The load of one full-screen type: a handle for a fill, an error otherwise.
template <class AdType>
void LoadFullScreen(sim::SimAdFormat format, const std::string& unit, const admob::AdRequest& request,
                    std::function<void(std::shared_ptr<AdType>, std::optional<admob::AdError>)> on_result) {
  Net().Load(format, unit, request.extras, [format, unit, on_result = std::move(on_result)](const auto& r) {
    // Tested before NewAd, so a fill nobody listens for does not create an ad handle that no
    // object would own.
    if (!on_result) return;
    // The listener gets exactly one of the two: an ad and no error, or a null ad and the error. A
    // new handle is made for each fill, and the AdType object takes it over.
    if (r.filled)
      on_result(std::make_shared<AdType>(unit, Net().NewAd(format, unit)), std::nullopt);
    else
      on_result(nullptr, admob::AdError{r.error_code, r.error});
  });
}

// The show of any full-screen ad; on_reward only for rewarded videos.
void ShowFullScreen(uint64_t id, sim::SimAdFormat format, const std::string& unit,
                    std::function<void(const admob::Reward&)> on_reward) {
  // Read once when the show starts and captured by value, so changing the currency setting later
  // does not relabel this show's payment.
  const std::string currency = Net().Settings().currency;
  sim::AdNetworkSim::ShowCallbacks cbs;
  // The callbacks capture the id and not the ad object, which may be destroyed before they are
  // delivered on a worker thread. Handlers are looked up at that moment, so one set after Show
  // still counts.
  cbs.opened = [id] {
    if (auto h = FullScreenHandlers(id); h.on_opened) h.on_opened();
  };
  cbs.paid = [id, currency](double revenue) {
    if (auto h = FullScreenHandlers(id); h.on_paid) h.on_paid(Value(revenue, currency));
  };
  cbs.clicked = [id] {
    if (auto h = FullScreenHandlers(id); h.on_clicked) h.on_clicked();
  };
  cbs.closed = [id] {
    if (auto h = FullScreenHandlers(id); h.on_closed) h.on_closed();
  };
  cbs.failed = [id](int code, const std::string& message) {
    if (auto h = FullScreenHandlers(id); h.on_failed_to_show) h.on_failed_to_show({code, message});
  };
  // The reward handler travels in the callback itself and not in the registry, so neither
  // SetEvents nor the erase in Destroy touches it. With a null on_reward, cbs.reward stays empty.
  // The grant is a fixed 10 coins.
  if (on_reward) cbs.reward = [on_reward = std::move(on_reward)] { on_reward({"coins", 10}); };
  Net().Show(id, format, unit, std::move(cbs));
}

}  // namespace

namespace admob {

void SetRequestConfiguration(const RequestConfiguration& c) {
  // Both flags go into one text value, for example "under_age=true;child_directed=false".
  Net().SetConfig("request_config", std::string("under_age=") + (c.tag_for_under_age_of_consent ? "true" : "false") +
                                        ";child_directed=" + (c.tag_for_child_directed_treatment ? "true" : "false"));
}

void SetRaiseAdEventsOnMainThread(bool on_main_thread) {
  // Recorded only: this stand-in always calls back on its own threads.
  Net().SetConfig("events_on_main_thread", on_main_thread ? "true" : "false");
}

void Initialize(std::function<void()> on_complete) { Net().Initialize(std::move(on_complete)); }

// The height is 15 percent of the width, kept within 50 to 90. Full width gives 360 x 54; a width
// of 320 would give 48 and is raised to 50; 800 would give 120 and is cut to 90.
AdSize CurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(int width) {
  const int w = width == kFullWidth || width <= 0 ? 360 : width;  // a portrait phone's width in dp
  const int h = static_cast<int>(std::lround(std::clamp(w * 0.15, 50.0, 90.0)));
  return {w, h};
}

// ---- Banner view ----

BannerView::BannerView(std::string ad_unit_id, AdSize size, AdPosition position) : ad_unit_id_(std::move(ad_unit_id)) {
  // The id must exist before anything else is called on the view, as the handlers, loads and
  // visibility are all keyed by it. The view starts visible, so no Show call is needed.
  id_ = Net().CreateView(sim::SimAdFormat::Banner, ad_unit_id_, PositionName(position), /*visible=*/true);
  // CreateView is not given the size; it is just noted in the config, as in "360x54" under the
  // unit's name.
  Net().SetConfig("banner_size:" + ad_unit_id_, std::to_string(size.width) + "x" + std::to_string(size.height));
}

BannerView::~BannerView() { Destroy(); }

// Replaces the whole set and does not merge, so a handler left empty in events stops being called.
void BannerView::SetEvents(BannerEvents events) {
  Handlers& h = TheHandlers();
  std::lock_guard lock(h.mutex);
  h.banners[id_] = std::move(events);
}

void BannerView::LoadAd(const AdRequest& request) {
  const uint64_t id = id_;
  const std::string currency = Net().Settings().currency;
  sim::AdNetworkSim::ViewCallbacks cbs;
  cbs.loaded = [id](bool) {
    if (auto h = BannerHandlers(id); h.on_loaded) h.on_loaded();
  };
  cbs.failed = [id](int code, const std::string& message) {
    if (auto h = BannerHandlers(id); h.on_load_failed) h.on_load_failed({code, message});
  };
  cbs.paid = [id, currency](double revenue) {
    if (auto h = BannerHandlers(id); h.on_paid) h.on_paid(Value(revenue, currency));
  };
  cbs.clicked = [id] {
    if (auto h = BannerHandlers(id); h.on_clicked) h.on_clicked();
  };
  // A collapsible banner that expands covers the app, so expanding and collapsing are passed on as
  // the banner's full-screen opened and closed events.
  cbs.expanded = [id] {
    if (auto h = BannerHandlers(id); h.on_full_screen_opened) h.on_full_screen_opened();
  };
  cbs.collapsed = [id] {
    if (auto h = BannerHandlers(id); h.on_full_screen_closed) h.on_full_screen_closed();
  };
  // A view refreshes after a fill; a failed load waits for the next request.
  Net().LoadView(id_, request.extras, Net().Settings().banner_refresh_seconds, /*refresh_after_failure=*/false,
                 std::move(cbs));
}

void BannerView::Show() { Net().SetViewVisible(id_, true); }
void BannerView::Hide() { Net().SetViewVisible(id_, false); }
void BannerView::SetPosition(AdPosition position) { Net().SetViewPosition(id_, PositionName(position)); }

void BannerView::Destroy() {
  // Makes a second call harmless, which matters because the destructor calls Destroy again after
  // an explicit one.
  if (!Net().ViewExists(id_)) return;
  Net().DestroyView(id_);
  Handlers& h = TheHandlers();
  std::lock_guard lock(h.mutex);
  h.banners.erase(id_);
}

bool BannerView::IsCollapsible() const { return Net().ViewCollapsible(id_); }

// ---- Full-screen ads ----

FullScreenAd::~FullScreenAd() { Destroy(); }

void FullScreenAd::SetEvents(FullScreenEvents events) {
  Handlers& h = TheHandlers();
  std::lock_guard lock(h.mutex);
  h.full_screen[id_] = std::move(events);
}

bool FullScreenAd::CanShowAd() const { return Net().AdReady(id_); }

// Also runs twice when an explicit call is followed by the destructor. Erasing an id that is
// already gone does nothing. DropAd is called before the mutex is taken, so the network is not
// entered with the handlers locked.
void FullScreenAd::Destroy() {
  Net().DropAd(id_);
  Handlers& h = TheHandlers();
  std::lock_guard lock(h.mutex);
  h.full_screen.erase(id_);
}

void InterstitialAd::Load(const std::string& unit, const AdRequest& request, LoadCallback on_result) {
  LoadFullScreen<InterstitialAd>(sim::SimAdFormat::Interstitial, unit, request, std::move(on_result));
}
void InterstitialAd::Show() { ShowFullScreen(id_, sim::SimAdFormat::Interstitial, ad_unit_id_, nullptr); }

void RewardedAd::Load(const std::string& unit, const AdRequest& request, LoadCallback on_result) {
  LoadFullScreen<RewardedAd>(sim::SimAdFormat::Rewarded, unit, request, std::move(on_result));
}
void RewardedAd::Show(std::function<void(const Reward&)> on_reward) {
  // The SDK requires a reward handler; without one the show still runs and the grant goes nowhere.
  if (!on_reward) on_reward = [](const Reward&) {};
  ShowFullScreen(id_, sim::SimAdFormat::Rewarded, ad_unit_id_, std::move(on_reward));
}

void AppOpenAd::Load(const std::string& unit, const AdRequest& request, LoadCallback on_result) {
  LoadFullScreen<AppOpenAd>(sim::SimAdFormat::AppOpen, unit, request, std::move(on_result));
}
void AppOpenAd::Show() { ShowFullScreen(id_, sim::SimAdFormat::AppOpen, ad_unit_id_, nullptr); }

}  // namespace admob

namespace sim::detail {

void ResetAdmobStandIn() {
  Handlers& h = TheHandlers();
  std::map<uint64_t, admob::BannerEvents> banners;
  std::map<uint64_t, admob::FullScreenEvents> full_screen;
  {
    std::lock_guard lock(h.mutex);
    // A handler's captures may own the last reference to an ad or view, whose destructor calls
    // Destroy and locks this mutex. std::mutex is not recursive, so clearing the maps in place
    // could deadlock; swapping moves the captures out first.
    banners.swap(h.banners);
    full_screen.swap(h.full_screen);
  }
  // The handlers' captures are released outside the lock.
}

}  // namespace sim::detail
