// Facts about the device and the application that the game reads (memory, screen, battery,
// language, reachability, quality levels...) and the application settings it writes (target frame
// rate, sleep time-out). Values come from a device profile (content/profiles/NAME.json) so that a
// run can be a small phone on a low battery, offline, in the European area.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/wall_clock.h"

namespace engine {

enum class Reachability { NotReachable, ViaCarrierDataNetwork, ViaLocalAreaNetwork };
enum class BatteryStatus { Unknown, Charging, Discharging, NotCharging, Full };

struct Device {
  // Application.
  std::string app_version = "1.0";
  std::string app_identifier = "com.example.donutrunner";
  std::string system_language = "English";
  Reachability reachability = Reachability::ViaLocalAreaNetwork;
  int target_frame_rate = -1;  // -1: the platform's default
  int sleep_timeout = -1;      // -1: never dims (the game asks for that); -2: system setting
  // Hardware.
  std::string model = "Generic Phone";
  int system_memory_mb = 4096;
  float battery_level = 1.0f;  // 0..1, -1 when unknown
  BatteryStatus battery_status = BatteryStatus::Discharging;
  bool supports_image_effects = true;
  std::vector<std::string> quality_levels{"Very Low", "Low", "Medium", "High", "Very High", "Ultra"};
  int quality_level = 3;
  // Region, for the consent form (European Economic Area or not).
  bool in_eea = false;
  // The local date and time the device shows: the system clock unless a front end or test sets it.
  WallClock clock;

  void SetQualityLevel(int level);

  // Low-memory notifications: listeners are called when the system (or a script) raises one.
  int AddLowMemoryListener(std::function<void()> listener);
  void RemoveLowMemoryListener(int id);
  void RaiseLowMemory();

 private:
  std::vector<std::pair<int, std::function<void()>>> low_memory_listeners_;
  int next_listener_id_ = 1;
};

}  // namespace engine
