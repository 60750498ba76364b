// Android stand-in: toasts, opened addresses, Wi-Fi picker requests and vibrator calls are kept in memory (for tests and
// scripts) and written to the engine log on channel "android", as a headless run has no screen to
// show a toast on, no browser and no motor to pulse.
#include <mutex>

#include "platform/android.h"
#include "platform/engine/log.h"
#include "platform/sim/android_sim.h"

namespace {

// Guards all the records below. The accessors do not lock, so their callers must hold it for as
// long as they use the returned reference.
std::mutex android_mutex;
// The function-local static is built on first use, so it does not depend on initialization order
// between source files.
std::vector<sim::ShownToast>& Toasts() {
  static std::vector<sim::ShownToast> toasts;
  return toasts;
}
std::vector<sim::VibratorCall>& Vibrations() {
  static std::vector<sim::VibratorCall> calls;
  return calls;
}
int wifi_picker_opens = 0;
// Once set, each OpenWifiPicker call fails until the flag is set back or ClearWifiPicker runs.
bool wifi_picker_fails = false;

std::vector<std::string>& Urls() {
  static std::vector<std::string> urls;
  return urls;
}

}  // namespace

namespace android {

// The text is copied into the record, since a string_view may not outlive the call. Logging waits
// until the mutex is released, so other callers are not held up by it.
void ShowToast(std::string_view text, bool long_duration) {
  {
    std::lock_guard lock(android_mutex);
    Toasts().push_back({std::string(text), long_duration});
  }
  engine::LogInfo("android", std::string(long_duration ? "toast (long): " : "toast: ") + std::string(text));
}

void OpenURL(std::string_view url) {
  {
    std::lock_guard lock(android_mutex);
    Urls().emplace_back(url);
  }
  engine::LogInfo("android", "open url: " + std::string(url));
}

bool OpenWifiPicker() {
  {
    std::lock_guard lock(android_mutex);
    // A refused request returns before the counter, so WifiPickerOpenCount counts successful opens
    // only.
    if (wifi_picker_fails) {
      engine::LogWarning("android", "wifi picker: the intent was refused");
      return false;
    }
    ++wifi_picker_opens;
  }
  engine::LogInfo("android", "wifi picker opened");
  return true;
}

// The duration is recorded as given, with no range check, so a zero or negative value shows up in
// VibratorCalls too.
void Vibrate(int64_t milliseconds) {
  {
    std::lock_guard lock(android_mutex);
    Vibrations().push_back({sim::VibratorCall::Kind::Vibrate, milliseconds});
  }
  engine::LogInfo("android", "vibrate " + std::to_string(milliseconds) + " ms");
}

void CancelVibration() {
  {
    std::lock_guard lock(android_mutex);
    // Goes into the same list as the vibrations, so a test can see whether a cancel came before or
    // after a given pulse. The 0 is filler.
    Vibrations().push_back({sim::VibratorCall::Kind::Cancel, 0});
  }
  engine::LogInfo("android", "vibrate cancel");
}

}  // namespace android

namespace sim {

// Returns a copy made while the lock is still held, so later toasts do not alter what the caller
// is looking at.
std::vector<ShownToast> ShownToasts() {
  std::lock_guard lock(android_mutex);
  return Toasts();
}

void ClearToasts() {
  std::lock_guard lock(android_mutex);
  Toasts().clear();
}

std::vector<std::string> OpenedUrls() {
  std::lock_guard lock(android_mutex);
  return Urls();
}

void ClearOpenedUrls() {
  std::lock_guard lock(android_mutex);
  Urls().clear();
}

int WifiPickerOpenCount() {
  std::lock_guard lock(android_mutex);
  return wifi_picker_opens;
}

void SetWifiPickerFails(bool fails) {
  std::lock_guard lock(android_mutex);
  wifi_picker_fails = fails;
}

// Resets the forced failure along with the count, so a test that made the picker fail does not
// affect the next one.
void ClearWifiPicker() {
  std::lock_guard lock(android_mutex);
  wifi_picker_opens = 0;
  wifi_picker_fails = false;
}

std::vector<VibratorCall> VibratorCalls() {
  std::lock_guard lock(android_mutex);
  return Vibrations();
}

void ClearVibratorCalls() {
  std::lock_guard lock(android_mutex);
  Vibrations().clear();
}

}  // namespace sim
