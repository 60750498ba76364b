// PerformanceData: the settings of one memory class (quality level, camera far clip, decorative
// rotation, frame-rate targets and resolution factors), and the table of the six classes with the
// memory bounds that pick one. Plain values; nothing here touches the engine.
// Only the quality level, the frame-rate targets and the resolution factors are applied anywhere.
#pragma once
#include <array>
#include <glm/vec2.hpp>

namespace game {

struct PerformanceData {
  int QualityIndex = 0;
  float CamFarClipPlane = 0;
  bool ObjectShouldRotate = false;
  glm::vec2 MinMaxFramesRate{0};  // x: target when degraded, y: target normally
  glm::vec2 MinMaxTargetRes{0};   // x: factor when degraded, y: factor normally; exactly 1 keeps the native size

  PerformanceData() = default;
  PerformanceData(int qualityIndex, float farClipPlane, bool rotateObject, glm::vec2 minmaxFramesRate,
                  glm::vec2 minmaxTargetRes)
      : QualityIndex(qualityIndex),
        CamFarClipPlane(farClipPlane),
        ObjectShouldRotate(rotateObject),
        MinMaxFramesRate(minmaxFramesRate),
        MinMaxTargetRes(minmaxTargetRes) {}
};

inline constexpr int kPerformanceClassCount = 6;

// The profiles by memory class, 0 (smallest) to 5.
std::array<PerformanceData, kPerformanceClassCount> PerformanceProfiles();

// The memory class of a device reporting memory_mb megabytes: up to 1024 is 0, then one class per
// further 1024 MB up to 4096 (class 3), 4097-6144 is 4 and anything larger 5.
int MemoryClass(int memory_mb);

}  // namespace game
