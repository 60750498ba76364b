// The simulated ad network behind the AdMob and MAX stand-ins (admob_sim.cpp, applovin_sim.cpp): its
// settings (latency, fill, revenue, how the user treats an ad, failures on demand, the order of the
// reward events), its own seeded draws, a journal of every request and event for tests, and the one
// phone screen both networks draw on (a second full-screen ad is refused while one is up). Answers
// come through AdSimScheduler on worker threads. Thread-safe; the inspection calls copy under lock.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sim {

enum class SimAdFormat { Banner, MRec, Interstitial, Rewarded, AppOpen };
// What the user does with a full-screen ad: watches it to the end, closes it early (no reward), or
// clicks it and then watches it to the end.
enum class AdUserAction { Watch, CloseEarly, Click };
// The order of a granted rewarded video's last events. HiddenOnly: the network never grants it.
enum class RewardOrder { RewardThenHidden, HiddenThenReward, HiddenOnly, DuplicateReward };
// Load: every load fails with an error. Show: every show fails to display.
enum class AdFailMode { None, Load, Show };

std::string_view SimAdFormatName(SimAdFormat format);
std::optional<AdUserAction> ParseAdUserAction(std::string_view text);  // "watch", "close_early", "click"
std::optional<RewardOrder> ParseRewardOrder(std::string_view text);    // "reward_then_hidden", ...
std::optional<AdFailMode> ParseAdFailMode(std::string_view text);      // "none", "load", "show"

struct AdSimSettings {
  double latency = 0.5;        // seconds from a load or the start-up to its answer
  double show_latency = 0.1;   // seconds from a show to the opened (or failed) event
  double fill = 1.0;           // chance that a load fills, 0..1
  double revenue = 0.002;      // USD per impression (AdMob reports it in micros)
  std::string currency = "USD";
  std::string network_name;    // the mediated network named in MAX ad info
  double watch_seconds = 15;   // a full-screen ad watched to its end
  double close_early_seconds = 3;
  double click_after_seconds = 2;
  // AdMob banner views, and MAX views whose "ad_refresh_seconds" is not set; 0: no refresh.
  double banner_refresh_seconds = 60;
  double collapse_after_seconds = 8;  // an expanded collapsible banner closes itself
  double collapsible_fill = 1.0;      // chance that a collapsible request gets a collapsible banner
  AdUserAction user = AdUserAction::Watch;
  RewardOrder reward_order = RewardOrder::RewardThenHidden;
  AdFailMode fail = AdFailMode::None;
  bool tablet = false;
  uint64_t seed = 1;
};

// One line of a network's journal.
struct SimAdRecord {
  double t = 0;
  std::string kind;  // "init", "initialized", "load", "load_ignored", "loaded", "load_failed", "show",
                     // "show_rejected", "opened", "clicked", "reward", "closed", "paid", "created",
                     // "destroyed", "expanded", "collapsed"
  SimAdFormat format = SimAdFormat::Banner;
  std::string unit;
  std::string detail;  // request extras "k=v;k=v", an error, a revenue
};

// What the phone's screen shows now.
struct ShownAd {
  uint64_t id = 0;  // the ad's or the view's handle
  std::string network;
  SimAdFormat format = SimAdFormat::Banner;
  std::string unit;
  bool full_screen = false;
  bool expanded = false;  // a collapsible banner in its expanded state
  std::string position;   // banners and MRECs
  double since = 0;
};

// The defaults of each network (AdMob answers a little slower and pays a little less).
AdSimSettings DefaultAdmobSimSettings();
AdSimSettings DefaultMaxSimSettings();

class AdNetworkSim {
 public:
  using Extras = std::vector<std::pair<std::string, std::string>>;

  static AdNetworkSim& Admob();
  static AdNetworkSim& Max();

  const std::string& Name() const { return name_; }
  AdSimSettings Settings() const;
  // A new seed restarts the draws.
  void SetSettings(const AdSimSettings& settings);
  void Update(const std::function<void(AdSimSettings&)>& change);

  // ---- Inspection (tests, scripts, the desktop) ----
  std::vector<SimAdRecord> Journal() const;
  // Journal lines of a kind, optionally of one format and unit.
  int Count(std::string_view kind, std::optional<SimAdFormat> format = {}, std::string_view unit = {}) const;
  int LoadsInFlight(const std::string& unit) const;
  // The most loads of the unit that were in flight at once since the last reset.
  int PeakLoadsInFlight(const std::string& unit) const;
  // Calls that set the SDK up ("request_config", "do_not_sell", "test_devices"...), last value each.
  std::map<std::string, std::string> Config() const;
  bool Initialized() const;

  // ---- The user, on demand ----
  // Acts on the full-screen ad on screen with this id at once: true when there was one.
  bool Act(uint64_t id, AdUserAction action);
  // Clicks a shown banner or MREC view; collapses an expanded collapsible banner.
  bool ClickView(uint64_t id);
  bool CollapseView(uint64_t id);

  // Everything back to a fresh process: settings, draws, journal, ads and views.
  void Reset(const AdSimSettings& settings);

  // ---- Used by the stand-ins ----
  void SetConfig(const std::string& key, std::string value);
  // Starts the SDK: done runs on a worker after the latency.
  void Initialize(std::function<void()> done);

  struct LoadResult {
    bool filled = false;
    int error_code = 0;
    std::string error;
  };
  // Records a load and answers on a worker after the latency. With ignore_if_in_flight (MAX), a load
  // of a unit that already has one in flight is recorded ("load_ignored") and never answered.
  void Load(SimAdFormat format, const std::string& unit, const Extras& extras,
            std::function<void(const LoadResult&)> done, bool ignore_if_in_flight = false);

  // Full-screen ads: a loaded ad, ready to show once.
  uint64_t NewAd(SimAdFormat format, const std::string& unit);
  bool AdReady(uint64_t id) const;
  void DropAd(uint64_t id);
  struct ShowCallbacks {
    std::function<void()> opened;
    std::function<void(double revenue)> paid;
    std::function<void()> clicked;
    std::function<void()> reward;  // rewarded videos only
    std::function<void()> closed;
    std::function<void(int code, const std::string& message)> failed;
  };
  // Shows the ad, or refuses with failed: not ready (id 0 or spent), show failures on (the ad is
  // spent), another full-screen ad up (the ad stays ready).
  void Show(uint64_t id, SimAdFormat format, const std::string& unit, ShowCallbacks callbacks);

  // Banner and MREC views.
  uint64_t CreateView(SimAdFormat format, const std::string& unit, std::string position, bool visible);
  void SetViewVisible(uint64_t id, bool visible);
  void SetViewPosition(uint64_t id, std::string position);
  void DestroyView(uint64_t id);
  bool ViewExists(uint64_t id) const;
  bool ViewCollapsible(uint64_t id) const;
  struct ViewCallbacks {
    std::function<void(bool collapsible)> loaded;
    std::function<void(int code, const std::string& message)> failed;
    std::function<void(double revenue)> paid;
    std::function<void()> clicked;
    std::function<void()> expanded;
    std::function<void()> collapsed;
  };
  // (Re)starts the view's loading: a load now, then one every refresh_seconds (0: none) after a
  // fill, and after a failure too when refresh_after_failure.
  void LoadView(uint64_t id, const Extras& extras, double refresh_seconds, bool refresh_after_failure,
                ViewCallbacks callbacks);

  // The process-wide screen (both networks).
  static std::vector<ShownAd> Screen();
  static bool FullScreenAdUp();

 private:
  explicit AdNetworkSim(std::string name);

  struct Ad {
    SimAdFormat format;
    std::string unit;
    enum class State { Ready, Showing, Done } state = State::Ready;
    ShowCallbacks callbacks;
    uint64_t plan = 0;     // bumped when the user acts: tasks of an older plan do nothing
    double opened_at = 0;  // due time of the opened event
    bool dropped = false;  // replaced or destroyed while showing: goes when the show ends
  };
  struct View {
    SimAdFormat format;
    std::string unit;
    std::string position;
    bool visible = false;
    bool loaded = false;
    bool impressed = false;  // the current fill has been paid for
    bool collapsible = false;
    bool expanded = false;
    uint64_t generation = 0;  // bumped by LoadView: answers of an older loading do nothing
    uint64_t expand_generation = 0;
    Extras extras;
    double refresh = 0;
    bool refresh_after_failure = false;
    ViewCallbacks callbacks;
  };

  // Under mutex_.
  void RecordLocked(SimAdFormat format, const std::string& unit, std::string kind, std::string detail = {});
  double Draw(const std::string& unit);
  void PlanShow(uint64_t id, uint64_t plan, AdUserAction action, double from);
  void RefreshScreenEntry(uint64_t id);
  int NoFillCode() const;
  int NoNetworkCode() const;
  // Worker tasks.
  void Opened(uint64_t id);
  void Clicked(uint64_t id, uint64_t plan);
  void Finish(uint64_t id, uint64_t plan, bool granted);
  void StartViewLoad(uint64_t id, uint64_t generation);
  void ViewAnswer(uint64_t id, uint64_t generation, const LoadResult& result, bool collapsible);
  void ViewPaid(uint64_t id);
  void ViewClicked(uint64_t id);
  void Collapse(uint64_t id, uint64_t expand_generation);

  const std::string name_;
  mutable std::mutex mutex_;
  AdSimSettings settings_;
  std::map<std::string, uint64_t> draws_;  // per unit: draws made
  std::vector<SimAdRecord> journal_;
  std::map<std::string, int> in_flight_, peak_in_flight_;
  std::map<std::string, std::string> config_;
  bool initialized_ = false;
  std::map<uint64_t, Ad> ads_;
  std::map<uint64_t, View> views_;
};

}  // namespace sim
