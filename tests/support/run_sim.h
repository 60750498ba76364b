// Runs the real donut-sim binary with arguments, capturing its exit code and output, for tests
// that meet the program the way a user does.
#pragma once
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "monetization/core/ad_constants.h"
#include "platform/engine/prefs.h"

namespace testing_support {

struct SimResult {
  int code = -1;
  std::string out, err;
};

inline std::string Slurp(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Output goes through files in scratch_dir; standard input is empty.
inline SimResult RunSim(const std::string& args, const std::filesystem::path& scratch_dir) {
  const auto out = scratch_dir / "stdout.txt", err = scratch_dir / "stderr.txt";
  const std::string cmd =
      std::string(DONUT_SIM_PATH) + " " + args + " >" + out.string() + " 2>" + err.string() + " </dev/null";
  const int status = std::system(cmd.c_str());
  SimResult r;
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = Slurp(out);
  r.err = Slurp(err);
  return r;
}

// Seconds from launch until the shipped game scene is up, on an install whose user has accepted the
// privacy policy (the splash's loading bar), and the old half-second the scripts below were written
// against.
inline constexpr double kSplashSeconds = 2.0;
inline constexpr double kScriptsWrittenFor = 0.5;

// Makes data_dir an install whose user accepted the privacy policy at an earlier launch, so the
// splash goes straight to its loading bar. True when stored.
inline bool AcceptedInstall(const std::filesystem::path& data_dir) {
  std::filesystem::create_directories(data_dir);
  auto prefs = engine::Prefs::Open(data_dir / "prefs.db", nullptr);
  if (!prefs) return false;
  prefs->SetInt(monetization::AdConstants::kPrivacyPolicyKey, 1);
  return true;
}

// A script written for a game scene that was up after kScriptsWrittenFor seconds, with every step
// moved to the same moment after the splash of an accepted install.
inline std::string AfterSplash(const std::string& script) {
  auto doc = nlohmann::json::parse(script);
  for (auto& step : doc["steps"]) step["at"] = step["at"].get<double>() + kSplashSeconds - kScriptsWrittenFor;
  return doc.dump();
}

}  // namespace testing_support
