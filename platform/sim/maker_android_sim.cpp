// Maker helper library stand-in: logger lines go to the engine log on channel "maker" (so to log.txt,
// and warnings and errors also to stderr); the advertising id is a setting of the run.
#include <cstdlib>
#include <mutex>

#include "platform/engine/log.h"
#include "platform/maker_android.h"
#include "platform/sim/maker_android_sim.h"

namespace {

struct AdvertisingId {
  std::mutex mutex;
  std::string id;
  AdvertisingId() {
    if (const char* env = std::getenv("DONUT_ADVERTISING_ID")) id = env;
  }
};

AdvertisingId& Id() {
  static AdvertisingId id;
  return id;
}

}  // namespace

namespace maker {

void Logger::logMessage(std::string_view line) { engine::LogInfo("maker", line); }
void Logger::logWarning(std::string_view line) { engine::LogWarning("maker", line); }
void Logger::logError(std::string_view line) { engine::LogError("maker", line); }

std::string DeviceInfo::getAdvertisingId() {
  auto& a = Id();
  std::lock_guard lock(a.mutex);
  return a.id;
}

}  // namespace maker

namespace sim {

void SetAdvertisingId(std::string id) {
  auto& a = Id();
  std::lock_guard lock(a.mutex);
  a.id = std::move(id);
}

}  // namespace sim
