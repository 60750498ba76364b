// AdTimer: the short countdown the game puts in front of an interstitial or a rewarded video. It
// shows a panel whose image fills over 1 s of scaled game time, holds the runner meanwhile (through
// monetization::Gameplay), and at fill 0.7 hides the panel, releases the runner unless the level is
// complete, and asks the hub for the ad. The first AdTimer is the instance and survives scene loads.
// Limits: one countdown at a time; a request while one runs is dropped. Main thread only.
#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/tween.h"

namespace engine {
class GameObject;
class Image;
}  // namespace engine

namespace monetization {

class AdTimer final : public engine::Component {
 public:
  static constexpr float kCountdownSeconds = 1.0f;
  static constexpr float kAdCallFill = 0.7f;

  // Editor fields.
  engine::Ref<engine::GameObject> Panel;  // the countdown panel
  engine::Ref<engine::Image> FillImg;     // its fill shows the countdown
  // The ad of the current countdown has been requested.
  bool isAdCalled = false;

  // The first AdTimer created, or null.
  static AdTimer* Instance();

  // Nothing when "RemoveAds" is set or the hub has no interstitial to show; otherwise the countdown,
  // holding the runner, then the hub's interstitial. OnReward is not used.
  void ShowInterstitial(std::function<void()> OnReward, std::string_view placementName);
  // The same without touching the runner.
  void ShowInterstitial(std::string_view placementName);
  // Nothing when the hub has no rewarded video loaded ("RemoveAds" does not count); otherwise the
  // countdown, holding the runner, then the hub's rewarded video with the caller's reward action.
  void ShowRewarded(std::function<void()> OnReward, std::string_view placementName);

  // A countdown is running.
  bool CountingDown() const { return countdown_.IsActive(); }
  // The fill shown, 0..1.
  float Fill() const { return fill_; }

  void Awake() override;
  void OnDestroy() override;

 private:
  enum class AdKind { Interstitial, Rewarded };
  // Notes the ad to ask for and starts the countdown; nothing while one runs.
  void RunCountdown(bool holds_runner, AdKind kind, std::string_view placement, std::function<void()> reward);
  void OnCountdownStep(bool holds_runner);
  void SetFill(float amount);

  float fill_ = 0;
  tween::Tween countdown_;
  // The ad the running countdown ends in. Kept here, not in the tween's callback, so that a
  // countdown allocates nothing once the timer has run one.
  AdKind kind_ = AdKind::Interstitial;
  std::string placement_;
  std::function<void()> reward_;
  static inline engine::Ref<AdTimer> instance_;
};

}  // namespace monetization
