// Device settings and the low-memory notification.
#include "platform/engine/device.h"

#include <algorithm>

namespace engine {

void Device::SetQualityLevel(int level) {
  if (quality_levels.empty()) return;
  quality_level = std::clamp(level, 0, static_cast<int>(quality_levels.size()) - 1);
}

int Device::AddLowMemoryListener(std::function<void()> listener) {
  const int id = next_listener_id_++;
  low_memory_listeners_.emplace_back(id, std::move(listener));
  return id;
}

void Device::RemoveLowMemoryListener(int id) {
  std::erase_if(low_memory_listeners_, [id](const auto& l) { return l.first == id; });
}

void Device::RaiseLowMemory() {
  // A listener may remove itself (or others) while being called.
  const auto listeners = low_memory_listeners_;
  for (const auto& [id, fn] : listeners)
    if (std::any_of(low_memory_listeners_.begin(), low_memory_listeners_.end(), [id = id](const auto& l) { return l.first == id; }))
      fn();
}

}  // namespace engine
