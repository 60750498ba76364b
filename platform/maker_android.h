// The maker's Android helper library: a logger taking one line of text per call, and the device's
// advertising identifier. Implementation-neutral; this machine links platform/sim/maker_android_sim.cpp.
// Safe from any thread. Member names follow the library's own spelling.
#pragma once
#include <string>
#include <string_view>

namespace maker {

class Logger {
 public:
  static void logMessage(std::string_view line);
  static void logWarning(std::string_view line);
  static void logError(std::string_view line);
};

class DeviceInfo {
 public:
  // Empty when the device has none (or does not share it).
  static std::string getAdvertisingId();
};

}  // namespace maker
