// init: the start-up component that picks a rendering quality level from the device's memory,
// loads the listed materials ahead of use so their shaders are ready before the first level, and
// reports the device's memory bucket to analytics once. Relies on PerformanceHandler::RamInGB and
// the package's AnalyticsManager. Its quality level is a first guess: PerformanceHandler's profile,
// applied after it, is the one that stays.
#pragma once
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/material.h"

namespace game {

class init final : public engine::Component {
 public:
  // Materials whose shader variants are warmed up at start.
  std::vector<engine::MaterialRef> shaderVar;

  void Start() override;
};

// The quality level init picks for a device of ram_gb gigabytes: 0 below 3, 1 below 6, else 2.
int InitQualityLevel(int ram_gb);
// The memory bucket reported at start-up: "_1", "1_2", "2_3", "3_4" or "4_". A size on a bucket's
// lower bound (1000, 2000...) belongs to that bucket.
std::string RamBucket(int memory_mb);

}  // namespace game
