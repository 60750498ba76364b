// Inspection of the Android stand-in (platform/sim/android_sim.cpp): the toasts shown, the addresses
// opened and the vibrator calls made so far.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace sim {

struct ShownToast {
  std::string text;
  bool long_duration = false;
};

std::vector<ShownToast> ShownToasts();
void ClearToasts();

std::vector<std::string> OpenedUrls();
void ClearOpenedUrls();

// Wi-Fi picker requests that opened, and whether the next ones fail (the intent is refused).
int WifiPickerOpenCount();
void SetWifiPickerFails(bool fails);
void ClearWifiPicker();  // count 0, not failing

// One call to the vibrator service: a pulse of `milliseconds`, or a cancel (milliseconds 0).
struct VibratorCall {
  enum class Kind { Vibrate, Cancel };
  Kind kind = Kind::Vibrate;
  int64_t milliseconds = 0;
};

std::vector<VibratorCall> VibratorCalls();
void ClearVibratorCalls();

}  // namespace sim
