// The simulated network. Every callback is posted to the scheduler (one lane per ad or view, so their
// events keep their order) and invoked with no lock held; the records it reads are copied first.
// Draws are a hash of the seed, the unit and the unit's draw count, so they do not depend on which
// worker thread happens to ask first.
#include "platform/sim/ad_network_sim.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>

#include "platform/sim/ad_sim_scheduler.h"
#include "platform/sim/network_sim.h"  // loads fail while the device is offline

namespace sim {
namespace {

// Ids of ads and views, unique across both networks (they share the screen and serve as lanes).
std::atomic<uint64_t> g_next_id{1};

// Holds what is on the one phone screen, guarded by its own mutex and not by a network's mutex_,
// since both networks write to it. Where both are taken, mutex_ comes first, as in Show and
// RefreshScreenEntry. The helpers below do not take mutex_, which keeps that order free of
// deadlock.
struct ScreenState {
  std::mutex mutex;
  std::vector<ShownAd> shown;
};

ScreenState& TheScreen() {
  static ScreenState screen;
  return screen;
}

// Places a full-screen ad unless one is already up; one step, so two shows cannot both pass.
bool TryPlaceFullScreen(ShownAd entry) {
  ScreenState& s = TheScreen();
  std::lock_guard lock(s.mutex);
  // The search and the push_back happen under one lock. Views have full_screen false, so a banner
  // on screen does not block a full-screen ad.
  for (const ShownAd& a : s.shown)
    if (a.full_screen) return false;
  s.shown.push_back(std::move(entry));
  return true;
}

void UpsertScreen(ShownAd entry) {
  ScreenState& s = TheScreen();
  std::lock_guard lock(s.mutex);
  for (ShownAd& a : s.shown)
    if (a.id == entry.id) {
      // An update keeps the time the entry first appeared, so moving or collapsing a banner does
      // not restart it. Hiding a view removes its entry, so showing it again does start a new
      // time.
      entry.since = a.since;
      a = std::move(entry);
      return;
    }
  s.shown.push_back(std::move(entry));
}

void RemoveFromScreen(uint64_t id) {
  ScreenState& s = TheScreen();
  std::lock_guard lock(s.mutex);
  s.shown.erase(std::remove_if(s.shown.begin(), s.shown.end(), [id](const ShownAd& a) { return a.id == id; }),
                s.shown.end());
}

void RemoveNetworkFromScreen(const std::string& network) {
  ScreenState& s = TheScreen();
  std::lock_guard lock(s.mutex);
  s.shown.erase(std::remove_if(s.shown.begin(), s.shown.end(),
                               [&](const ShownAd& a) { return a.network == network; }),
                s.shown.end());
}

// One step of the SplitMix64 generator, used as a mixing function: nearby inputs such as draw
// counts 0, 1, 2 give unrelated outputs. Unsigned overflow wraps by definition, so the result is
// the same on each platform.
uint64_t SplitMix(uint64_t x) {
  x += 0x9e3779b97f4a7c15ULL;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
  return x ^ (x >> 31);
}

uint64_t Fnv1a(std::string_view text) {
  uint64_t h = 1469598103934665603ULL;
  for (char c : text) {
    // The cast matters for bytes of 0x80 and up: where char is signed they would sign-extend and
    // flip the high bits of h, giving other draws for the same unit name.
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ULL;
  }
  return h;
}

// Joins the extras in their given order, so {a,1},{b,2} becomes "a=1;b=2" and an empty list
// becomes "". Keys and values are not escaped.
std::string ExtrasText(const AdNetworkSim::Extras& extras) {
  std::string out;
  for (const auto& [k, v] : extras) {
    if (!out.empty()) out += ';';
    out += k + "=" + v;
  }
  return out;
}

bool HasExtra(const AdNetworkSim::Extras& extras, std::string_view key) {
  return std::any_of(extras.begin(), extras.end(), [&](const auto& kv) { return kv.first == key; });
}

std::string RevenueText(double revenue) {
  char buf[32];
  // Six decimals keep a revenue exact to one micro: 0.0015 becomes "0.001500".
  std::snprintf(buf, sizeof buf, "%.6f", revenue);
  return buf;
}

AdSimScheduler& Scheduler() { return AdSimScheduler::Instance(); }

}  // namespace

std::string_view SimAdFormatName(SimAdFormat format) {
  switch (format) {
    case SimAdFormat::Banner: return "Banner";
    case SimAdFormat::MRec: return "MRec";
    case SimAdFormat::Interstitial: return "Interstitial";
    case SimAdFormat::Rewarded: return "Rewarded";
    case SimAdFormat::AppOpen: return "AppOpen";
  }
  // Reached only by a value outside the enumerators. The switch has no default, so compilers that
  // check enum switches can warn when a new format is not handled.
  return "Unknown";
}

// The match is exact and case-sensitive. Unknown text gives nullopt, which leaves the caller to
// tell a bad word from a real action; the two parsers below work the same way.
std::optional<AdUserAction> ParseAdUserAction(std::string_view text) {
  if (text == "watch") return AdUserAction::Watch;
  if (text == "close_early") return AdUserAction::CloseEarly;
  if (text == "click") return AdUserAction::Click;
  return std::nullopt;
}

std::optional<RewardOrder> ParseRewardOrder(std::string_view text) {
  if (text == "reward_then_hidden") return RewardOrder::RewardThenHidden;
  if (text == "hidden_then_reward") return RewardOrder::HiddenThenReward;
  if (text == "hidden_only") return RewardOrder::HiddenOnly;
  if (text == "duplicate_reward") return RewardOrder::DuplicateReward;
  return std::nullopt;
}

std::optional<AdFailMode> ParseAdFailMode(std::string_view text) {
  if (text == "none") return AdFailMode::None;
  if (text == "load") return AdFailMode::Load;
  if (text == "show") return AdFailMode::Show;
  return std::nullopt;
}

AdSimSettings DefaultAdmobSimSettings() {
  AdSimSettings s;
  s.latency = 0.6;
  s.revenue = 0.0015;
  s.network_name = "Admob";
  // The two networks have different default seeds, so the same unit name draws a different
  // sequence on each.
  s.seed = 101;
  return s;
}

AdSimSettings DefaultMaxSimSettings() {
  AdSimSettings s;
  s.latency = 0.4;
  s.revenue = 0.002;
  s.network_name = "AppLovin";
  s.banner_refresh_seconds = 10;
  s.seed = 202;
  return s;
}

AdNetworkSim& AdNetworkSim::Admob() {
  static AdNetworkSim network("AdMob");
  return network;
}

AdNetworkSim& AdNetworkSim::Max() {
  static AdNetworkSim network("MAX");
  return network;
}

// name_ is declared before settings_ in the class and so is initialised first. The test must read
// name_, because the parameter has been moved from by then. The literal "AdMob" has to match the
// one in Admob(): it also selects the error codes in NoFillCode and NoNetworkCode.
AdNetworkSim::AdNetworkSim(std::string name)
    : name_(std::move(name)), settings_(name_ == "AdMob" ? DefaultAdmobSimSettings() : DefaultMaxSimSettings()) {}

AdSimSettings AdNetworkSim::Settings() const {
  std::lock_guard lock(mutex_);
  return settings_;
}

void AdNetworkSim::SetSettings(const AdSimSettings& settings) {
  std::lock_guard lock(mutex_);
  // Clearing the counts makes each unit start again at draw 0. With an unchanged seed the counts
  // stay, so changing the fill rate mid-run does not replay earlier draws.
  if (settings.seed != settings_.seed) draws_.clear();
  settings_ = settings;
}

void AdNetworkSim::Update(const std::function<void(AdSimSettings&)>& change) {
  AdSimSettings s = Settings();
  // The change runs on a copy with no lock held, so it may call this network's own methods. Under
  // mutex_, which is not recursive, such a call would deadlock.
  change(s);
  SetSettings(s);
}

std::vector<SimAdRecord> AdNetworkSim::Journal() const {
  std::lock_guard lock(mutex_);
  return journal_;
}

// Each comparison adds 0 or 1. A missing format or an empty unit matches any line, so
// Count("load") covers all loads and Count("load", {}, "u") those of unit "u".
int AdNetworkSim::Count(std::string_view kind, std::optional<SimAdFormat> format, std::string_view unit) const {
  std::lock_guard lock(mutex_);
  int n = 0;
  for (const SimAdRecord& r : journal_)
    n += r.kind == kind && (!format || r.format == *format) && (unit.empty() || r.unit == unit);
  return n;
}

int AdNetworkSim::LoadsInFlight(const std::string& unit) const {
  std::lock_guard lock(mutex_);
  // Looks up with find because operator[] would insert an entry, which a const method cannot do. A
  // unit that was never loaded counts as 0.
  auto it = in_flight_.find(unit);
  return it == in_flight_.end() ? 0 : it->second;
}

int AdNetworkSim::PeakLoadsInFlight(const std::string& unit) const {
  std::lock_guard lock(mutex_);
  auto it = peak_in_flight_.find(unit);
  return it == peak_in_flight_.end() ? 0 : it->second;
}

std::map<std::string, std::string> AdNetworkSim::Config() const {
  std::lock_guard lock(mutex_);
  return config_;
}

bool AdNetworkSim::Initialized() const {
  std::lock_guard lock(mutex_);
  return initialized_;
}

void AdNetworkSim::Reset(const AdSimSettings& settings) {
  {
    std::lock_guard lock(mutex_);
    settings_ = settings;
    draws_.clear();
    journal_.clear();
    in_flight_.clear();
    peak_in_flight_.clear();
    config_.clear();
    initialized_ = false;
    // Queued tasks are not cancelled here. Those of an ad or view look up their id, find it gone
    // and return; ids keep counting up across a reset, so an old task cannot hit a new ad.
    ads_.clear();
    views_.clear();
  }
  // Removes by network name because the ids are already cleared, and leaves the other network's
  // entries on screen.
  RemoveNetworkFromScreen(name_);
}

void AdNetworkSim::SetConfig(const std::string& key, std::string value) {
  std::lock_guard lock(mutex_);
  config_[key] = std::move(value);
}

// The caller must hold mutex_. The time is read under that lock, at the moment the line is added.
void AdNetworkSim::RecordLocked(SimAdFormat format, const std::string& unit, std::string kind, std::string detail) {
  journal_.push_back({Scheduler().Now(), std::move(kind), format, unit, std::move(detail)});
}

double AdNetworkSim::Draw(const std::string& unit) {
  // operator[] creates a missing count as 0, so a unit's first draw uses n = 0 and the next n = 1.
  // Other units have their own counts, so their draws do not shift this sequence.
  const uint64_t n = draws_[unit]++;
  const uint64_t bits = SplitMix(settings_.seed ^ SplitMix(Fnv1a(unit) + SplitMix(n)));
  return static_cast<double>(bits >> 11) * (1.0 / 9007199254740992.0);  // 53 bits -> [0, 1)
}

int AdNetworkSim::NoFillCode() const { return name_ == "AdMob" ? 3 : 204; }
int AdNetworkSim::NoNetworkCode() const { return name_ == "AdMob" ? 2 : -1009; }

// ---- Start-up and loads ----

void AdNetworkSim::Initialize(std::function<void()> done) {
  double due;
  {
    std::lock_guard lock(mutex_);
    // The SDK's start belongs to no ad, so Banner and the empty unit are only fillers in these two
    // records.
    RecordLocked(SimAdFormat::Banner, "", "init");
    due = Scheduler().Now() + settings_.latency;
  }
  // Lane 0 is free for start-up and loads because g_next_id starts at 1. The flag is set before
  // done runs, so done already sees Initialized() as true, and the lock is released first so that
  // done may call back into the network.
  Scheduler().Post(due, 0, [this, done = std::move(done)] {
    {
      std::lock_guard lock(mutex_);
      initialized_ = true;
      RecordLocked(SimAdFormat::Banner, "", "initialized");
    }
    if (done) done();
  });
}

void AdNetworkSim::Load(SimAdFormat format, const std::string& unit, const Extras& extras,
                        std::function<void(const LoadResult&)> done, bool ignore_if_in_flight) {
  LoadResult result;
  double due;
  {
    std::lock_guard lock(mutex_);
    if (ignore_if_in_flight && in_flight_[unit] > 0) {
      RecordLocked(format, unit, "load_ignored", ExtrasText(extras));
      return;
    }
    RecordLocked(format, unit, "load", ExtrasText(extras));
    // The peak is raised at the moment the count goes up. Two overlapping loads give 1 then 2, and
    // the peak stays 2 after both are answered.
    const int now_in_flight = ++in_flight_[unit];
    peak_in_flight_[unit] = std::max(peak_in_flight_[unit], now_in_flight);
    // The outcome is fixed when the load is requested; going offline during the latency does not
    // change it. Only the fill branch makes a draw, so loads that fail offline or by the Load mode
    // do not shift the unit's sequence. A draw is below 1, so fill 1.0 always fills and fill 0
    // never does.
    if (!DeviceReachable()) {
      result = {false, NoNetworkCode(), "No network"};
    } else if (settings_.fail == AdFailMode::Load) {
      result = {false, 0, "Internal error"};
    } else if (Draw(unit) < settings_.fill) {
      result.filled = true;
    } else {
      result = {false, NoFillCode(), "No fill"};
    }
    due = Scheduler().Now() + settings_.latency;
  }
  Scheduler().Post(due, 0, [this, format, unit, result, done = std::move(done)] {
    {
      std::lock_guard lock(mutex_);
      // The count drops before done is called, so done can request the next load of the same unit
      // without having it ignored as still in flight.
      --in_flight_[unit];
      RecordLocked(format, unit, result.filled ? "loaded" : "load_failed", result.error);
    }
    if (done) done(result);
  });
}

// ---- Full-screen ads ----

uint64_t AdNetworkSim::NewAd(SimAdFormat format, const std::string& unit) {
  // The ad starts in Ready with no check of a fill, so the caller creates it once a load has
  // filled.
  const uint64_t id = g_next_id.fetch_add(1);
  std::lock_guard lock(mutex_);
  Ad ad;
  ad.format = format;
  ad.unit = unit;
  ads_.emplace(id, std::move(ad));
  return id;
}

bool AdNetworkSim::AdReady(uint64_t id) const {
  std::lock_guard lock(mutex_);
  auto it = ads_.find(id);
  return it != ads_.end() && it->second.state == Ad::State::Ready;
}

void AdNetworkSim::DropAd(uint64_t id) {
  {
    std::lock_guard lock(mutex_);
    auto it = ads_.find(id);
    if (it == ads_.end()) return;
    // A fresh load may replace an ad while it is on screen: that show still runs to its close.
    if (it->second.state == Ad::State::Showing) {
      // Erasing a showing ad would make Finish return early, and its closed callback would never
      // come. The flag leaves the erase to Finish.
      it->second.dropped = true;
      return;
    }
    ads_.erase(it);
  }
  RemoveFromScreen(id);
}

// Runs under mutex_ throughout, so the iterator stays valid and two shows of one ad cannot both
// find it Ready. A refusal does not call failed here: it is posted after show_latency, when the
// lock has been released.
void AdNetworkSim::Show(uint64_t id, SimAdFormat format, const std::string& unit, ShowCallbacks callbacks) {
  std::lock_guard lock(mutex_);
  const double now = Scheduler().Now();
  auto it = ads_.find(id);
  std::string reason;
  if (it == ads_.end() || it->second.state != Ad::State::Ready) {
    reason = "Ad not ready";
  } else if (settings_.fail == AdFailMode::Show) {
    reason = "Display failed";
    // A forced failure spends the ad, so a retry with the same id gets "Ad not ready".
    it->second.state = Ad::State::Done;
  } else {
    ShownAd entry;
    entry.id = id;
    entry.network = name_;
    entry.format = format;
    entry.unit = unit;
    entry.full_screen = true;
    entry.since = now;
    // The screen is claimed before the state changes, so an ad refused here is still Ready and can
    // be shown later.
    if (!TryPlaceFullScreen(std::move(entry))) reason = "Another ad is showing";
  }
  if (!reason.empty()) {
    RecordLocked(format, unit, "show_rejected", reason);
    Scheduler().Post(now + settings_.show_latency, id, [failed = std::move(callbacks.failed), reason] {
      if (failed) failed(1, reason);
    });
    return;
  }
  Ad& ad = it->second;
  ad.state = Ad::State::Showing;
  ad.callbacks = std::move(callbacks);
  ad.opened_at = now + settings_.show_latency;
  RecordLocked(format, unit, "show");
  Scheduler().Post(ad.opened_at, id, [this, id] { Opened(id); });
  // The plan number travels with the posted tasks, so Act can make them void by raising it. With a
  // show at 1.0 and the default timings, opened is due at 1.1 and the end of a watched ad at 16.1.
  PlanShow(id, ++ad.plan, settings_.user, ad.opened_at);
}

void AdNetworkSim::PlanShow(uint64_t id, uint64_t plan, AdUserAction action, double from) {
  switch (action) {
    case AdUserAction::Watch:
      Scheduler().Post(from + settings_.watch_seconds, id, [this, id, plan] { Finish(id, plan, true); });
      break;
    case AdUserAction::CloseEarly:
      Scheduler().Post(from + settings_.close_early_seconds, id, [this, id, plan] { Finish(id, plan, false); });
      break;
    case AdUserAction::Click:
      Scheduler().Post(from + settings_.click_after_seconds, id, [this, id, plan] { Clicked(id, plan); });
      // The end is never due before the click. With watch_seconds 1 and click_after_seconds 2, it
      // waits until 2; at 1 the ad would be Done and Clicked would drop the click.
      Scheduler().Post(from + std::max(settings_.watch_seconds, settings_.click_after_seconds), id,
                       [this, id, plan] { Finish(id, plan, true); });
      break;
  }
}

void AdNetworkSim::Opened(uint64_t id) {
  ShowCallbacks cbs;
  double revenue;
  {
    std::lock_guard lock(mutex_);
    auto it = ads_.find(id);
    if (it == ads_.end() || it->second.state != Ad::State::Showing) return;
    revenue = settings_.revenue;
    RecordLocked(it->second.format, it->second.unit, "opened");
    RecordLocked(it->second.format, it->second.unit, "paid", RevenueText(revenue));
    // Copied, not moved, because Clicked and Finish still need the callbacks. There is no plan
    // check here: an action by the user changes how the show ends, not that it opened.
    cbs = it->second.callbacks;
  }
  if (cbs.opened) cbs.opened();
  if (cbs.paid) cbs.paid(revenue);
}

void AdNetworkSim::Clicked(uint64_t id, uint64_t plan) {
  std::function<void()> clicked;
  {
    std::lock_guard lock(mutex_);
    auto it = ads_.find(id);
    if (it == ads_.end() || it->second.state != Ad::State::Showing || it->second.plan != plan) return;
    RecordLocked(it->second.format, it->second.unit, "clicked");
    clicked = it->second.callbacks.clicked;
  }
  if (clicked) clicked();
}

void AdNetworkSim::Finish(uint64_t id, uint64_t plan, bool granted) {
  ShowCallbacks cbs;
  RewardOrder order;
  bool rewarded;
  {
    std::lock_guard lock(mutex_);
    auto it = ads_.find(id);
    if (it == ads_.end() || it->second.state != Ad::State::Showing || it->second.plan != plan) return;
    Ad& ad = it->second;
    // Done is set under the lock, so any later Finish or Clicked for this ad returns at its state
    // check and the ad closes once.
    ad.state = Ad::State::Done;
    order = settings_.reward_order;
    rewarded = ad.format == SimAdFormat::Rewarded && granted && order != RewardOrder::HiddenOnly;
    // The journal is written in the same order as the callbacks below. DuplicateReward gives
    // reward, reward, closed; HiddenThenReward gives closed, reward; an interstitial or an ad
    // closed early gives just closed.
    const int rewards = !rewarded ? 0 : order == RewardOrder::DuplicateReward ? 2 : 1;
    const bool reward_first = order == RewardOrder::RewardThenHidden || order == RewardOrder::DuplicateReward;
    if (!reward_first) RecordLocked(ad.format, ad.unit, "closed");
    for (int i = 0; i < rewards; ++i) RecordLocked(ad.format, ad.unit, "reward");
    if (reward_first) RecordLocked(ad.format, ad.unit, "closed");
    cbs = std::move(ad.callbacks);
    ad.callbacks = {};
    // This ends the life of ad, so what is needed later has been copied or moved to locals. An ad
    // that was not dropped stays in the map as Done until DropAd.
    if (ad.dropped) ads_.erase(it);
  }
  // Off the screen before anyone hears of the close.
  RemoveFromScreen(id);
  // The callbacks run after the screen is cleared and without the lock, so closed can show the
  // next full-screen ad straight away without being refused.
  auto reward = [&] {
    if (cbs.reward) cbs.reward();
  };
  auto closed = [&] {
    if (cbs.closed) cbs.closed();
  };
  if (!rewarded) {
    closed();
    return;
  }
  switch (order) {
    case RewardOrder::RewardThenHidden:
      reward();
      closed();
      break;
    case RewardOrder::HiddenThenReward:
      closed();
      reward();
      break;
    case RewardOrder::DuplicateReward:
      reward();
      reward();
      closed();
      break;
    case RewardOrder::HiddenOnly: closed(); break;
  }
}

bool AdNetworkSim::Act(uint64_t id, AdUserAction action) {
  std::lock_guard lock(mutex_);
  auto it = ads_.find(id);
  if (it == ads_.end() || it->second.state != Ad::State::Showing) return false;
  // An action that comes before the ad has opened waits for it: at 1.05 with opened due at 1.1, it
  // is posted for 1.1.
  const double from = std::max(Scheduler().Now(), it->second.opened_at);
  // Raising the plan voids the ending that Show scheduled. If that task carries plan 1 and this
  // call makes it 2, the old Finish sees the mismatch and does nothing.
  const uint64_t plan = ++it->second.plan;
  switch (action) {
    case AdUserAction::Watch:
      Scheduler().Post(from, id, [this, id, plan] { Finish(id, plan, true); });
      break;
    case AdUserAction::CloseEarly:
      Scheduler().Post(from, id, [this, id, plan] { Finish(id, plan, false); });
      break;
    // PlanShow adds click_after_seconds, so it is subtracted here to make the click due at once.
    // With the defaults and from = 10, the start is 8, the click comes at 10 and the end at 8 + 15
    // = 23.
    case AdUserAction::Click: PlanShow(id, plan, AdUserAction::Click, from - settings_.click_after_seconds); break;
  }
  return true;
}

// ---- Views ----

uint64_t AdNetworkSim::CreateView(SimAdFormat format, const std::string& unit, std::string position, bool visible) {
  const uint64_t id = g_next_id.fetch_add(1);
  std::lock_guard lock(mutex_);
  View v;
  v.format = format;
  v.unit = unit;
  v.position = std::move(position);
  v.visible = visible;
  views_.emplace(id, std::move(v));
  RecordLocked(format, unit, "created");
  return id;
}

// The caller must hold mutex_. The entry is rebuilt from the view's fields, so change those first
// and then call this. A hidden or unloaded view has no entry.
void AdNetworkSim::RefreshScreenEntry(uint64_t id) {
  auto it = views_.find(id);
  if (it == views_.end() || !it->second.visible || !it->second.loaded) {
    RemoveFromScreen(id);
    return;
  }
  ShownAd entry;
  entry.id = id;
  entry.network = name_;
  entry.format = it->second.format;
  entry.unit = it->second.unit;
  entry.expanded = it->second.expanded;
  entry.position = it->second.position;
  entry.since = Scheduler().Now();
  UpsertScreen(std::move(entry));
}

void AdNetworkSim::SetViewVisible(uint64_t id, bool visible) {
  std::lock_guard lock(mutex_);
  auto it = views_.find(id);
  if (it == views_.end()) return;
  View& v = it->second;
  v.visible = visible;
  RefreshScreenEntry(id);
  // A fill that arrived while the view was hidden is paid for on its first showing. Hiding and
  // showing it again pays nothing more until ViewAnswer takes a new fill and resets impressed.
  if (visible && v.loaded && !v.impressed) {
    v.impressed = true;
    RecordLocked(v.format, v.unit, "paid", RevenueText(settings_.revenue));
    // Posted, not called, because mutex_ is held here and the callback may call back into the
    // network.
    Scheduler().Post(Scheduler().Now(), id, [this, id] { ViewPaid(id); });
  }
}

void AdNetworkSim::SetViewPosition(uint64_t id, std::string position) {
  std::lock_guard lock(mutex_);
  auto it = views_.find(id);
  if (it == views_.end()) return;
  it->second.position = std::move(position);
  RefreshScreenEntry(id);
}

void AdNetworkSim::DestroyView(uint64_t id) {
  {
    std::lock_guard lock(mutex_);
    auto it = views_.find(id);
    if (it == views_.end()) return;
    RecordLocked(it->second.format, it->second.unit, "destroyed");
    // Tasks still queued for this view find no entry and return, so its callbacks do not start
    // after this, except those a worker has already copied out.
    views_.erase(it);
  }
  RemoveFromScreen(id);
}

bool AdNetworkSim::ViewExists(uint64_t id) const {
  std::lock_guard lock(mutex_);
  return views_.count(id) != 0;
}

bool AdNetworkSim::ViewCollapsible(uint64_t id) const {
  std::lock_guard lock(mutex_);
  auto it = views_.find(id);
  return it != views_.end() && it->second.collapsible;
}

void AdNetworkSim::LoadView(uint64_t id, const Extras& extras, double refresh_seconds, bool refresh_after_failure,
                            ViewCallbacks callbacks) {
  uint64_t generation;
  {
    std::lock_guard lock(mutex_);
    auto it = views_.find(id);
    if (it == views_.end()) return;
    View& v = it->second;
    // A new loading outdates the previous one: a refresh queued with generation 1 finds 2 in
    // StartViewLoad and stops, so a view does not run two refresh chains. The current fill stays
    // on screen until the new answer.
    generation = ++v.generation;
    v.extras = extras;
    v.refresh = refresh_seconds;
    v.refresh_after_failure = refresh_after_failure;
    v.callbacks = std::move(callbacks);
  }
  // Called after the lock is released, because StartViewLoad takes mutex_ itself.
  StartViewLoad(id, generation);
}

void AdNetworkSim::StartViewLoad(uint64_t id, uint64_t generation) {
  SimAdFormat format;
  std::string unit;
  Extras extras;
  bool collapsible = false;
  {
    std::lock_guard lock(mutex_);
    auto it = views_.find(id);
    if (it == views_.end() || it->second.generation != generation) return;
    format = it->second.format;
    unit = it->second.unit;
    extras = it->second.extras;
    // This draw comes from the same per-unit count as the fill draw in Load and is made first, so
    // a collapsible request that reaches the fill draw uses two draws and a plain one uses one.
    if (HasExtra(extras, "collapsible")) collapsible = Draw(unit) < settings_.collapsible_fill;
  }
  Load(format, unit, extras, [this, id, generation, collapsible](const LoadResult& r) {
    ViewAnswer(id, generation, r, collapsible);
  });
}

void AdNetworkSim::ViewAnswer(uint64_t id, uint64_t generation, const LoadResult& result, bool collapsible) {
  ViewCallbacks cbs;
  bool pay = false, expand = false;
  double revenue, refresh, collapse_after, now;
  uint64_t expand_generation = 0;
  {
    std::lock_guard lock(mutex_);
    auto it = views_.find(id);
    // The view may have been destroyed or loaded anew during the latency; such an answer is
    // dropped and schedules no refresh.
    if (it == views_.end() || it->second.generation != generation) return;
    View& v = it->second;
    now = Scheduler().Now();
    revenue = settings_.revenue;
    collapse_after = settings_.collapse_after_seconds;
    if (result.filled) {
      v.loaded = true;
      v.collapsible = collapsible;
      // A visible view is paid for at once. A hidden one keeps impressed false, which leaves the
      // payment to SetViewVisible.
      v.impressed = pay = v.visible;
      if (pay) RecordLocked(v.format, v.unit, "paid", RevenueText(revenue));
      expand = collapsible && v.visible;
      if (expand) {
        v.expanded = true;
        expand_generation = ++v.expand_generation;
        RecordLocked(v.format, v.unit, "expanded");
      }
      RefreshScreenEntry(id);
    }
    // A failure without refresh_after_failure gives 0 and ends the chain until the next LoadView.
    // A failure changes none of the view's fields, so an earlier fill stays on screen.
    refresh = result.filled || v.refresh_after_failure ? v.refresh : 0;
    cbs = v.callbacks;
  }
  if (result.filled) {
    if (cbs.loaded) cbs.loaded(collapsible);
    if (pay && cbs.paid) cbs.paid(revenue);
    if (expand) {
      if (cbs.expanded) cbs.expanded();
      // The task carries this expansion's number. If a refresh expands the banner again first, the
      // number has moved on and the older timer cannot close the new expansion early.
      Scheduler().Post(now + collapse_after, id, [this, id, expand_generation] { Collapse(id, expand_generation); });
    }
  } else if (cbs.failed) {
    cbs.failed(result.error_code, result.error);
  }
  // The interval runs from the answer, not from the request. With latency 0.4 and refresh 10, a
  // load at 0 is answered at 0.4, and the next starts at 10.4.
  if (refresh > 0)
    Scheduler().Post(now + refresh, id, [this, id, generation] { StartViewLoad(id, generation); });
}

void AdNetworkSim::ViewPaid(uint64_t id) {
  std::function<void(double)> paid;
  double revenue;
  {
    std::lock_guard lock(mutex_);
    auto it = views_.find(id);
    if (it == views_.end()) return;
    paid = it->second.callbacks.paid;
    revenue = settings_.revenue;
  }
  if (paid) paid(revenue);
}

// True means that the click was accepted and recorded; the callback follows on a worker.
bool AdNetworkSim::ClickView(uint64_t id) {
  std::lock_guard lock(mutex_);
  auto it = views_.find(id);
  if (it == views_.end() || !it->second.visible || !it->second.loaded) return false;
  RecordLocked(it->second.format, it->second.unit, "clicked");
  Scheduler().Post(Scheduler().Now(), id, [this, id] { ViewClicked(id); });
  return true;
}

void AdNetworkSim::ViewClicked(uint64_t id) {
  std::function<void()> clicked;
  {
    std::lock_guard lock(mutex_);
    auto it = views_.find(id);
    if (it == views_.end()) return;
    clicked = it->second.callbacks.clicked;
  }
  if (clicked) clicked();
}

bool AdNetworkSim::CollapseView(uint64_t id) {
  std::lock_guard lock(mutex_);
  auto it = views_.find(id);
  if (it == views_.end() || !it->second.expanded) return false;
  // Raising the number voids the pending timer. The view stays expanded until the task runs, so a
  // second call before then also returns true, but only the latest task matches and collapsed is
  // reported once.
  const uint64_t g = ++it->second.expand_generation;
  Scheduler().Post(Scheduler().Now(), id, [this, id, g] { Collapse(id, g); });
  return true;
}

void AdNetworkSim::Collapse(uint64_t id, uint64_t expand_generation) {
  std::function<void()> collapsed;
  {
    std::lock_guard lock(mutex_);
    auto it = views_.find(id);
    if (it == views_.end() || !it->second.expanded || it->second.expand_generation != expand_generation) return;
    // Cleared before RefreshScreenEntry, which copies the flag into the screen entry. By the time
    // the callback runs, Screen() no longer shows the banner as expanded.
    it->second.expanded = false;
    RecordLocked(it->second.format, it->second.unit, "collapsed");
    RefreshScreenEntry(id);
    collapsed = it->second.callbacks.collapsed;
  }
  if (collapsed) collapsed();
}

// ---- The screen ----

std::vector<ShownAd> AdNetworkSim::Screen() {
  ScreenState& s = TheScreen();
  std::lock_guard lock(s.mutex);
  // Returns a copy, so the caller can go through it without the lock while ads come and go.
  return s.shown;
}

bool AdNetworkSim::FullScreenAdUp() {
  ScreenState& s = TheScreen();
  std::lock_guard lock(s.mutex);
  return std::any_of(s.shown.begin(), s.shown.end(), [](const ShownAd& a) { return a.full_screen; });
}

}  // namespace sim
