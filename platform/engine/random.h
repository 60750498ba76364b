// The one seeded generator behind all game randomness (the stand-ins for outside services own
// their own, so their threads never disturb this sequence). xoshiro128** with our own range
// mapping, so a seed gives the same numbers with every compiler and standard library.
#pragma once
#include <cstdint>
#include <glm/glm.hpp>

namespace engine {

class Random {
 public:
  explicit Random(uint64_t seed = 1) { SetSeed(seed); }
  void SetSeed(uint64_t seed);

  uint32_t NextU32();
  // Integer in [min, max): the top is excluded; an empty range gives min.
  int Range(int min, int max);
  // Float in [min, max], both ends included; the ends may come in either order.
  float Range(float min, float max);
  // Float in [0, 1], both ends included.
  float Value();
  glm::vec3 InsideUnitSphere();
  glm::vec2 InsideUnitCircle();

 private:
  uint32_t s_[4];
};

}  // namespace engine
