// Hermite evaluation and key bookkeeping for AnimationCurve.
// Relies on the standard library only. Lookup is a binary search over the sorted keys.
// Limits: none beyond those in curve.h.
#include "platform/engine/curve.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Inserts in time order, replacing a key at exactly the same time; returns its index.
std::size_t Insert(std::vector<Keyframe>& keys, const Keyframe& key) {
  const auto at = std::lower_bound(keys.begin(), keys.end(), key.time,
                                   [](const Keyframe& k, float time) { return k.time < time; });
  const auto index = static_cast<std::size_t>(at - keys.begin());
  if (at != keys.end() && at->time == key.time) {
    *at = key;
  } else {
    keys.insert(at, key);
  }
  return index;
}

}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) {
  std::vector<Keyframe> sorted;
  sorted.reserve(keys.size());
  for (const Keyframe& key : keys) Insert(sorted, key);
  keys_ = std::make_shared<const std::vector<Keyframe>>(std::move(sorted));
}

const std::vector<Keyframe>& AnimationCurve::Keys() const {
  static const std::vector<Keyframe> kNone;
  return keys_ ? *keys_ : kNone;
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  const float dt = t1 - t0;
  const float slope = dt != 0 ? (v1 - v0) / dt : 0.0f;
  AnimationCurve curve;
  curve.AddKey({t0, v0, slope, slope});
  curve.AddKey({t1, v1, slope, slope});
  return curve;
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
  AnimationCurve curve;
  curve.AddKey({t0, v0, 0, 0});
  curve.AddKey({t1, v1, 0, 0});
  return curve;
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
  return EaseInOut(t0, value, t1, value);
}

float AnimationCurve::Evaluate(float t) const {
  if (!keys_ || keys_->empty()) return 0.0f;
  const std::vector<Keyframe>& keys = *keys_;
  const Keyframe& first = keys.front();
  const Keyframe& last = keys.back();
  if (std::isnan(t) || t <= first.time) return first.value;
  if (t >= last.time) return last.value;

  // First key strictly after t; it exists and is not the first key, given the checks above,
  // so the segment length is positive.
  const auto next = std::upper_bound(keys.begin(), keys.end(), t,
                                     [](float time, const Keyframe& k) { return time < k.time; });
  const Keyframe& k0 = *(next - 1);
  const Keyframe& k1 = *next;
  if (std::isinf(k0.out_tangent) || std::isinf(k1.in_tangent)) return k0.value;

  const float dt = k1.time - k0.time;
  const float s = (t - k0.time) / dt;
  const float s2 = s * s;
  const float s3 = s2 * s;
  const float h00 = 2 * s3 - 3 * s2 + 1;
  const float h10 = s3 - 2 * s2 + s;
  const float h01 = -2 * s3 + 3 * s2;
  const float h11 = s3 - s2;
  return h00 * k0.value + h10 * k0.out_tangent * dt + h01 * k1.value + h11 * k1.in_tangent * dt;
}

float AnimationCurve::EvaluateClamped01(float t) const {
  return std::clamp(Evaluate(t), 0.0f, 1.0f);
}

std::size_t AnimationCurve::AddKey(const Keyframe& key) {
  auto keys = std::make_shared<std::vector<Keyframe>>(Keys());
  const std::size_t index = Insert(*keys, key);
  keys_ = std::move(keys);
  return index;
}

float AnimationCurve::Length() const {
  const std::vector<Keyframe>& keys = Keys();
  return keys.size() < 2 ? 0.0f : keys.back().time - keys.front().time;
}

}  // namespace engine
