// The six memory-class profiles and the memory bounds between them.
#include "game/performance/performance_data.h"

namespace game {

// The row position is the memory class: ChooseProfile indexes this array with MemoryClass's
// result, so rows must stay in that order.
std::array<PerformanceData, kPerformanceClassCount> PerformanceProfiles() {
  return {{
      {0, 15, false, {30, 30}, {0.6f, 0.75f}},
      {1, 15, false, {30, 30}, {0.7f, 0.8f}},
      {2, 20, false, {30, 60}, {0.8f, 0.9f}},
      {2, 30, true, {30, 60}, {0.9f, 1.0f}},
      {3, 50, true, {60, 60}, {1.0f, 1.0f}},
      {3, 50, true, {60, 60}, {1.0f, 1.0f}},
  }};
}

// Bounds are inclusive and zero or less gives 0. The last test precedes the fallback: 6144 gives
// 4, 6145 gives 5.
int MemoryClass(int memory_mb) {
  if (memory_mb <= 1024) return 0;
  if (memory_mb <= 2048) return 1;
  if (memory_mb <= 3072) return 2;
  if (memory_mb <= 4096) return 3;
  if (memory_mb > 6144) return 5;
  return 4;
}

}  // namespace game
