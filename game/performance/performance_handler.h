// PerformanceHandler: sorts the device into a memory class once per process and applies that
// class's quality level, frame-rate target and render resolution; on a low-memory notification, or
// when the game starts on a low, discharging battery, it frees unused resources and drops to the
// class's minimum frame rate and (once) resolution. Low-memory notifications are reported to
// analytics with the measured frame rate. A single instance kept across scene loads (a duplicate
// destroys its object). Relies on engine::Device/Screen/Time and the package's AnalyticsManager.
#pragma once
#include <glm/vec2.hpp>
#include <string>

#include "game/performance/performance_data.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace game {

class PerformanceHandler final : public engine::Component {
 public:
  // The profile chosen at start.
  static inline PerformanceData CurrentProfile;
  // The game started on a low battery.
  static inline bool BatteryWasLow = false;

  // The running instance, or null.
  static PerformanceHandler* Instance();

  // The running device's memory in whole gigabytes, rounded up and clamped to 1..8 (1 with no
  // running engine).
  static int RamInGB();
  // The memory class stored at the latest start; -1 before any.
  static int StoredPerformanceClass();

  // Degrade now: free unused resources, the profile's minimum frame rate, and the degraded
  // resolution the first time.
  void Optimize_OnLowMemory();
  // The low-memory notification: reports the measured frame rate and the device, then degrades.
  void Application_lowMemory();

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  // Start's classification and its settings; runs once, early if a notification comes first.
  void ChooseProfile();
  void SetQuality();
  void SetFrameRate(int fps);
  void ApplyResolution(float factor);

  static inline bool hasInitialized = false;
  static inline engine::Ref<PerformanceHandler> instance_;

  glm::vec2 DefaultResolution{0};
  bool ResAlreadyOptimzied = false;
  bool profile_chosen_ = false;
  int low_memory_listener_ = 0;  // 0: not subscribed
};

// The category of a low-memory report from the measured frame rate and the current target text
// ("TargetFPS (30)" or "TargetFPS (60)").
std::string LowMemoryCategory(double fps_estimate, const std::string& target);
// Frames per second with one decimal, truncated, from one frame's time; a frame time of zero (or
// below) gives a large negative value, which reads as critical.
double FrameRateEstimate(float unscaled_delta_time);

}  // namespace game
