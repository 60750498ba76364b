// Keyframed float curves (cubic Hermite between keys) for animation and tuning data.
// Relies only on the standard library; keys are kept sorted by time, one key per time.
// Limits: single precision; time is clamped to the key range (no looping or ping-pong
// wrap modes); the value is never clamped, so curves with steep tangents may overshoot.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace engine {

// Tangents are slopes (value per unit of time). An infinite tangent on either side of a
// segment makes that segment a step that holds the earlier key's value.
struct Keyframe {
  float time = 0;
  float value = 0;
  float in_tangent = 0;
  float out_tangent = 0;
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  // Keys may come in any order; of several keys at the same time the last one given wins.
  explicit AnimationCurve(std::vector<Keyframe> keys);

  // Straight line from (t0, v0) to (t1, v1): both tangents equal the slope.
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  // Smooth start and stop from (t0, v0) to (t1, v1): zero tangents.
  static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
  static AnimationCurve Constant(float t0, float t1, float value);

  // Empty curve: 0. Before the first key: the first value; after the last: the last value.
  // A NaN time reads as the first key's time.
  float Evaluate(float t) const;
  float EvaluateClamped01(float t) const;

  // Inserts in time order, replacing a key at exactly the same time. Returns its index.
  std::size_t AddKey(const Keyframe& key);
  const std::vector<Keyframe>& Keys() const;
  // Last key time minus first key time; 0 with fewer than two keys.
  float Length() const;

 private:
  // Shared by copies, which tweens and placed templates make often: copying allocates nothing.
  // AddKey gives this curve its own keys first.
  std::shared_ptr<const std::vector<Keyframe>> keys_;
};

}  // namespace engine
