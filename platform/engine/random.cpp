// xoshiro128** seeded through splitmix64; unbiased integer ranges by rejection.
#include "platform/engine/random.h"

namespace engine {
namespace {

uint64_t SplitMix64(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

}  // namespace

void Random::SetSeed(uint64_t seed) {
  // Each SplitMix64 call advances x, so a and b differ although both come from one seed.
  uint64_t x = seed;
  const uint64_t a = SplitMix64(x), b = SplitMix64(x);
  s_[0] = static_cast<uint32_t>(a);
  s_[1] = static_cast<uint32_t>(a >> 32);
  s_[2] = static_cast<uint32_t>(b);
  s_[3] = static_cast<uint32_t>(b >> 32);
  // An all-zero state must not occur: XOR, shift and rotate would keep it zero and NextU32 would
  // return 0 for ever.
  if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

uint32_t Random::NextU32() {
  const uint32_t result = Rotl(s_[1] * 5, 7) * 9;
  // Taken before s_[1] changes below; the order of these updates defines the sequence a seed
  // gives.
  const uint32_t t = s_[1] << 9;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 11);
  return result;
}

int Random::Range(int min, int max) {
  if (max <= min) return min;
  // Widened to 64 bits because max - min can overflow int; the widest span, 4294967295, still fits
  // uint32_t.
  const uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(max) - min);
  // For Range(0, 10) the limit is 4294967290, a multiple of 10, so the top six draws are retried
  // and each remainder is equally likely.
  const uint32_t limit = UINT32_MAX - UINT32_MAX % span;  // reject the uneven tail
  uint32_t r;
  do r = NextU32();
  while (r >= limit);
  return static_cast<int>(static_cast<int64_t>(min) + r % span);
}

float Random::Value() {
  // 24 bits over 2^24 - 1 so that both 0 and 1 can come out.
  return static_cast<float>(NextU32() >> 8) / static_cast<float>((1u << 24) - 1);
}

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

// Draws from the enclosing cube until a point lies in the ball, so the count of numbers consumed
// varies from call to call.
glm::vec3 Random::InsideUnitSphere() {
  for (;;) {
    const glm::vec3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

glm::vec2 Random::InsideUnitCircle() {
  for (;;) {
    const glm::vec2 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

}  // namespace engine
