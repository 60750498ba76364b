// What the benchmarks that run the shipped game share: the donut-sim binary of the same build and a
// fresh data folder of an install whose user accepted the privacy policy at an earlier launch, so
// the splash goes straight to its loading bar.
#pragma once
#include <unistd.h>

#include <filesystem>
#include <string>

#include "monetization/core/ad_constants.h"
#include "platform/engine/prefs.h"
#include "platform/sim/session.h"

namespace bench {

inline std::filesystem::path SimBinary() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "app" / "donut-sim";
}

// TMPDIR/NAME-PID, emptied first. Null error: the folder is made but the acceptance may be missing.
inline std::filesystem::path AcceptedInstall(const std::string& name, std::string* error = nullptr) {
  const std::filesystem::path data = std::filesystem::temp_directory_path() / (name + "-" + std::to_string(getpid()));
  std::filesystem::remove_all(data);
  std::filesystem::create_directories(data);
  if (auto prefs = engine::Prefs::Open(sim::PrefsFile(data), error))
    prefs->SetInt(monetization::AdConstants::kPrivacyPolicyKey, 1);
  return data;
}

}  // namespace bench
