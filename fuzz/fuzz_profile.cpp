// Device profiles: any bytes, read as content/profiles/NAME.json the way a headless run's --profile
// reads them (with the stand-ins' "ads", "consent" and "network" sections), load and apply or are
// refused with a message. An applied profile leaves the device and screen within the profile's
// ranges; applying an unchecked document skips what it cannot use and never crashes.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>

#include "platform/engine/device.h"
#include "platform/engine/device_profile.h"
#include "platform/engine/engine.h"  // Screen
#include "platform/sim/ad_sim_control.h"
#include "platform/sim/network_sim.h"
#include "platform/sim/stand_ins.h"
#include "platform/sim/ump_sim.h"

namespace {

std::filesystem::path Workspace() {
  static const std::filesystem::path dir = [] {
    auto d = std::filesystem::temp_directory_path() / ("donut-fuzz-profile-" + std::to_string(getpid()));
    std::filesystem::create_directories(d / "profiles");
    sim::AddStandInProfileSections();
    return d;
  }();
  return dir;
}

// What an applied profile may leave: the ranges its checks enforce.
bool Sane(const engine::Device& d, const engine::Screen& s) {
  const bool battery = d.battery_level == -1.0f || (d.battery_level >= 0.0f && d.battery_level <= 1.0f);
  return !d.quality_levels.empty() && d.quality_level >= 0 &&
         d.quality_level < static_cast<int>(d.quality_levels.size()) && battery && d.system_memory_mb >= 1 &&
         s.width >= 1 && s.width <= 16384 && s.height >= 1 && s.height <= 16384 && s.refresh_rate >= 1 &&
         s.dpi > 0 && std::isfinite(s.dpi);
}

void ResetStandIns() {
  sim::ResetAdSimulation();
  sim::ResetConsentSimulation();
  sim::ResetNetworkSim();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto dir = Workspace();
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::ofstream(dir / "profiles/fuzz.json", std::ios::binary | std::ios::trunc) << text;
  ResetStandIns();

  std::string error;
  const auto profile = engine::LoadDeviceProfile(dir, "fuzz", &error);
  if (profile) {
    if (!engine::CheckDeviceProfile(profile->file, profile->doc).empty()) __builtin_trap();  // loaded means checked
    engine::Device device;
    engine::Screen screen;
    engine::ApplyDeviceProfile(*profile, device, screen);
    sim::ApplyStandInProfile(*profile);
    if (!Sane(device, screen)) __builtin_trap();
  } else {
    if (error.empty()) __builtin_trap();  // a refusal always says why
    // The appliers are documented to skip what the checks would refuse: hold them to it.
    engine::DeviceProfile unchecked{"fuzz", "profiles/fuzz.json",
                                    nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false)};
    if (unchecked.doc.is_discarded()) return 0;
    engine::Device device;
    engine::Screen screen;
    engine::ApplyDeviceProfile(unchecked, device, screen);
    sim::ApplyStandInProfile(unchecked);
    if (!Sane(device, screen)) __builtin_trap();
  }
  ResetStandIns();
  return 0;
}
