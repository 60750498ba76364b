// What the benchmarks that run the shipped game share: the donut-sim binary of the same build, a
// launch of it as balance runs make one, and a fresh data folder of an install whose user accepted
// the privacy policy at an earlier launch, so the splash goes straight to its loading bar.
#pragma once
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "monetization/core/ad_constants.h"
#include "platform/engine/prefs.h"
#include "platform/sim/session.h"

namespace bench {

inline std::filesystem::path SimBinary() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "app" / "donut-sim";
}

// A finished run of donut-sim: its exit status, peak resident set in KiB, and processor time (user
// and system, of all its threads) in seconds.
struct Child {
  int status = -1;
  long max_rss_kib = 0;
  double cpu_seconds = 0;
};

// Runs donut-sim with args, its output discarded, started straight (no shell) as balance runs
// start theirs.
inline Child RunSim(const std::vector<std::string>& args) {
  std::vector<std::string> argv_text = {SimBinary().string()};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    if (freopen("/dev/null", "w", stdout) == nullptr || freopen("/dev/null", "w", stderr) == nullptr) _exit(126);
    execv(argv[0], argv.data());
    _exit(127);
  }
  Child child;
  rusage usage{};
  if (pid > 0 && wait4(pid, &child.status, 0, &usage) == pid) {
    child.max_rss_kib = usage.ru_maxrss;
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
    child.cpu_seconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  }
  return child;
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
