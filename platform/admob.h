// What the package needs of the AdMob SDK: the global request configuration, start-up with a
// completion callback, one banner view type, and interstitial, rewarded and app-open ads that are
// loaded for a unit id and a request, then shown once. Implementation-neutral; this machine links
// platform/sim/admob_sim.cpp. Every call is safe from any thread; events arrive on the SDK's own
// threads (never the caller's), and a handler set on an object receives every later event of it.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace admob {

struct RequestConfiguration {
  bool tag_for_under_age_of_consent = false;
  bool tag_for_child_directed_treatment = false;
};

void SetRequestConfiguration(const RequestConfiguration& configuration);
// Whether ad events are handed to the engine's main thread by the SDK itself. The package turns
// this off and moves the work over on its own.
void SetRaiseAdEventsOnMainThread(bool on_main_thread);
// Starts the SDK; on_complete runs once, on an SDK thread, when it is ready.
void Initialize(std::function<void()> on_complete);

// Network extras of one request ("npa" = "1", "collapsible" = "bottom"...), in the order added.
struct AdRequest {
  std::vector<std::pair<std::string, std::string>> extras;
  void AddExtra(std::string key, std::string value) { extras.emplace_back(std::move(key), std::move(value)); }
  // The value of an extra (the last one added under the key), or none.
  std::optional<std::string> Extra(const std::string& key) const {
    std::optional<std::string> found;
    for (const auto& [k, v] : extras)
      if (k == key) found = v;
    return found;
  }
};

struct AdError {
  int code = 0;
  std::string message;
};

// A paid impression: the value in micros of the currency (1,000,000 micros = 1 unit).
struct AdValue {
  int64_t value_micros = 0;
  std::string currency_code;
};

struct Reward {
  std::string type;
  double amount = 0;
};

// The SDK's seven banner positions, in its own numbering.
enum class AdPosition { Top = 0, Bottom = 1, TopLeft = 2, TopRight = 3, BottomLeft = 4, BottomRight = 5, Center = 6 };

struct AdSize {
  int width = 0;   // density-independent pixels
  int height = 0;
};
// The width that asks for the full width of the screen.
inline constexpr int kFullWidth = -1;
// The anchored adaptive banner size for the current orientation at a width (or kFullWidth).
AdSize CurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(int width);

struct BannerEvents {
  std::function<void()> on_loaded;
  std::function<void(const AdError&)> on_load_failed;
  std::function<void()> on_clicked;
  std::function<void(const AdValue&)> on_paid;
  // The expanded state of a collapsible banner was opened / closed by the user.
  std::function<void()> on_full_screen_opened;
  std::function<void()> on_full_screen_closed;
};

// One banner view. Shown from creation (once loaded) until Hide; refreshes on its own after a load.
// Destroy (or the destructor) removes it; no event comes after that.
class BannerView {
 public:
  BannerView(std::string ad_unit_id, AdSize size, AdPosition position);
  ~BannerView();
  BannerView(const BannerView&) = delete;
  BannerView& operator=(const BannerView&) = delete;

  void SetEvents(BannerEvents events);
  void LoadAd(const AdRequest& request);
  void Show();
  void Hide();
  void SetPosition(AdPosition position);
  void Destroy();
  // The ad loaded last is a collapsible banner.
  bool IsCollapsible() const;
  const std::string& AdUnitId() const { return ad_unit_id_; }

 private:
  std::string ad_unit_id_;
  uint64_t id_ = 0;
};

struct FullScreenEvents {
  std::function<void(const AdValue&)> on_paid;
  std::function<void()> on_clicked;
  std::function<void()> on_opened;
  std::function<void()> on_closed;
  std::function<void(const AdError&)> on_failed_to_show;
};

// A loaded full-screen ad, shown at most once. Destroy (or the last handle going) drops it.
class FullScreenAd {
 public:
  virtual ~FullScreenAd();
  FullScreenAd(const FullScreenAd&) = delete;
  FullScreenAd& operator=(const FullScreenAd&) = delete;

  void SetEvents(FullScreenEvents events);
  // Loaded, not shown yet and not destroyed.
  bool CanShowAd() const;
  void Destroy();
  const std::string& AdUnitId() const { return ad_unit_id_; }
  // The stand-in's handle of this ad (for its inspection API).
  uint64_t Id() const { return id_; }

 protected:
  FullScreenAd(std::string ad_unit_id, uint64_t id) : ad_unit_id_(std::move(ad_unit_id)), id_(id) {}

  std::string ad_unit_id_;
  uint64_t id_ = 0;
};

class InterstitialAd final : public FullScreenAd {
 public:
  using LoadCallback = std::function<void(std::shared_ptr<InterstitialAd> ad, std::optional<AdError> error)>;
  // The result comes on an SDK thread: an ad, or an error.
  static void Load(const std::string& ad_unit_id, const AdRequest& request, LoadCallback on_result);
  void Show();

  InterstitialAd(std::string ad_unit_id, uint64_t id) : FullScreenAd(std::move(ad_unit_id), id) {}
};

class RewardedAd final : public FullScreenAd {
 public:
  using LoadCallback = std::function<void(std::shared_ptr<RewardedAd> ad, std::optional<AdError> error)>;
  static void Load(const std::string& ad_unit_id, const AdRequest& request, LoadCallback on_result);
  // on_reward runs on an SDK thread when the user has earned the reward.
  void Show(std::function<void(const Reward&)> on_reward);

  RewardedAd(std::string ad_unit_id, uint64_t id) : FullScreenAd(std::move(ad_unit_id), id) {}
};

class AppOpenAd final : public FullScreenAd {
 public:
  using LoadCallback = std::function<void(std::shared_ptr<AppOpenAd> ad, std::optional<AdError> error)>;
  static void Load(const std::string& ad_unit_id, const AdRequest& request, LoadCallback on_result);
  void Show();

  AppOpenAd(std::string ad_unit_id, uint64_t id) : FullScreenAd(std::move(ad_unit_id), id) {}
};

}  // namespace admob
