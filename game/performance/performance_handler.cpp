// The memory classification at start, the low-battery and low-memory degrade, and the low-memory
// report.
#include "game/performance/performance_handler.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "game/core/stored_value.h"
#include "monetization/analytics/analytics_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/material.h"  // MaterialLibrary::UnloadUnused

namespace game {
namespace {

// The memory class of the latest start, for the stored settings' record of the device.
const StoredInt kPerformanceClass{"PerformanceClass", -1};

// A battery at or below this level (and above 0, which means "not reported") counts as low.
constexpr float kLowBattery = 0.15f;

int GigabytesRoundedUp(int memory_mb) { return memory_mb <= 0 ? 0 : (memory_mb - 1) / 1024 + 1; }

}  // namespace

double FrameRateEstimate(float unscaled_delta_time) {
  constexpr double kSentinel = std::numeric_limits<int32_t>::min() / 10.0;
  if (!(unscaled_delta_time > 0)) return kSentinel;
  const float tenths = 10.0f / unscaled_delta_time;
  // A frame time so short that the rate does not fit is at least the largest rate that does.
  const double whole = tenths >= static_cast<float>(std::numeric_limits<int32_t>::max())
                           ? std::numeric_limits<int32_t>::max()
                           : std::trunc(static_cast<double>(tenths));
  return whole / 10.0;
}

std::string LowMemoryCategory(double e, const std::string& target) {
  const bool target30 = target == "TargetFPS (30)";
  if (target30 && e < 0) return "Critical (FPS 0_10)";
  if (target30 && e > 30) return "Average (FPS 20_30)";
  if (e > 30) return "Normal (FPS 30_60)";
  if (e <= 10) return "Critical (FPS 0_10)";
  if (e <= 20) return "Risky (FPS 10_20)";
  return "Average (FPS 20_30)";
}

PerformanceHandler* PerformanceHandler::Instance() { return instance_.Get(); }

int PerformanceHandler::RamInGB() {
  engine::Engine* e = engine::Engine::Current();
  if (!e) return 1;
  const int gb = GigabytesRoundedUp(e->GetDevice().system_memory_mb);
  return gb < 1 ? 1 : gb > 8 ? 8 : gb;
}

int PerformanceHandler::StoredPerformanceClass() { return kPerformanceClass.Get(); }

void PerformanceHandler::Awake() {
  // One per process: the flag is cleared when the instance ends, which is the quit.
  if (hasInitialized && instance_) {
    GetEngine().Destroy(Owner());
    return;
  }
  hasInitialized = true;
  instance_ = this;
  GetEngine().DontDestroyOnLoad(Owner());
}

void PerformanceHandler::OnEnable() {
  // A duplicate is on its way out and must not be heard.
  if (instance_.Get() != this || low_memory_listener_ != 0) return;
  low_memory_listener_ = GetEngine().GetDevice().AddLowMemoryListener([this] { Application_lowMemory(); });
}

void PerformanceHandler::OnDisable() {
  if (low_memory_listener_ == 0) return;
  GetEngine().GetDevice().RemoveLowMemoryListener(low_memory_listener_);
  low_memory_listener_ = 0;
}

void PerformanceHandler::OnDestroy() {
  if (instance_.Get() != this) return;
  instance_ = nullptr;
  hasInitialized = false;
}

void PerformanceHandler::Start() {
  if (instance_.Get() != this) return;
  ChooseProfile();
  const engine::Device& device = GetEngine().GetDevice();
  const float level = device.battery_level;
  if (level > 0 && level <= kLowBattery && device.battery_status != engine::BatteryStatus::Charging) {
    BatteryWasLow = true;
    Optimize_OnLowMemory();
  } else {
    BatteryWasLow = false;
  }
}

void PerformanceHandler::ChooseProfile() {
  if (profile_chosen_) return;
  profile_chosen_ = true;
  const auto profiles = PerformanceProfiles();
  const engine::Screen& screen = GetEngine().GetScreen();
  DefaultResolution = {static_cast<float>(screen.width), static_cast<float>(screen.height)};
  const int memory_class = MemoryClass(GetEngine().GetDevice().system_memory_mb);
  CurrentProfile = profiles[static_cast<size_t>(memory_class)];
  kPerformanceClass.Set(memory_class);
  SetQuality();
}

void PerformanceHandler::SetQuality() {
  GetEngine().GetDevice().SetQualityLevel(CurrentProfile.QualityIndex);
  SetFrameRate(static_cast<int>(CurrentProfile.MinMaxFramesRate.y));
  ApplyResolution(CurrentProfile.MinMaxTargetRes.y);
}

void PerformanceHandler::SetFrameRate(int fps) {
  engine::Device& device = GetEngine().GetDevice();
  if (device.target_frame_rate != fps) device.target_frame_rate = fps;
}

void PerformanceHandler::ApplyResolution(float factor) {
  if (factor == 1.0f) return;
  // Products in float, as the factors are floats: 1080 x 0.9f is 972, not 971.
  const float w = DefaultResolution.x * factor;
  const float h = DefaultResolution.y * factor;
  GetEngine().GetScreen().SetResolution(static_cast<int>(w), static_cast<int>(h), true);
}

void PerformanceHandler::Optimize_OnLowMemory() {
  // A notification can come before Start: the minimum is the chosen profile's, never a blank one.
  ChooseProfile();
  GetEngine().Materials().UnloadUnused();
  SetFrameRate(static_cast<int>(CurrentProfile.MinMaxFramesRate.x));
  if (!ResAlreadyOptimzied) {
    ResAlreadyOptimzied = true;
    ApplyResolution(CurrentProfile.MinMaxTargetRes.x);
  }
}

void PerformanceHandler::Application_lowMemory() {
  ChooseProfile();
  engine::Engine& e = GetEngine();
  const engine::Device& device = e.GetDevice();
  const std::string model_gb =
      device.model + "_" + std::to_string(GigabytesRoundedUp(device.system_memory_mb)) + "GB";
  const double estimate = FrameRateEstimate(e.GetTime().unscaled_delta_time);
  const std::string target = device.target_frame_rate == 30 ? "TargetFPS (30)" : "TargetFPS (60)";
  monetization::AnalyticsManager::ReportCustomEvent(monetization::AnalyticsType::Extras,
                                                    {"LowMemory", LowMemoryCategory(estimate, target), target, model_gb});
  Optimize_OnLowMemory();
}

}  // namespace game
