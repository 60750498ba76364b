// Android stand-in: toasts are kept in memory (for tests and scripts) and written to the engine log
// on channel "android", as a headless run has no screen to show them on.
#include <mutex>

#include "platform/android.h"
#include "platform/engine/log.h"
#include "platform/sim/android_sim.h"

namespace {

std::mutex toast_mutex;
std::vector<sim::ShownToast>& Toasts() {
  static std::vector<sim::ShownToast> toasts;
  return toasts;
}

}  // namespace

namespace android {

void ShowToast(std::string_view text, bool long_duration) {
  {
    std::lock_guard lock(toast_mutex);
    Toasts().push_back({std::string(text), long_duration});
  }
  engine::LogInfo("android", std::string(long_duration ? "toast (long): " : "toast: ") + std::string(text));
}

}  // namespace android

namespace sim {

std::vector<ShownToast> ShownToasts() {
  std::lock_guard lock(toast_mutex);
  return Toasts();
}

void ClearToasts() {
  std::lock_guard lock(toast_mutex);
  Toasts().clear();
}

}  // namespace sim
