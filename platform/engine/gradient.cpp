// Gradient evaluation: one generic key lookup shared by the colour and alpha channels.
// Relies on glm for mix(). Keys are sorted once when set, so evaluation is a binary search.
// Limits: a NaN time reads as the start of the gradient.
#include "platform/engine/gradient.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {
namespace {

template <class Key, class Value, class Get>
Value Sample(const std::vector<Key>& keys, float t, GradientMode mode, Get get) {
  if (std::isnan(t) || t <= keys.front().time) return get(keys.front());
  // First key whose time is >= t.
  const auto at = std::lower_bound(keys.begin(), keys.end(), t,
                                   [](const Key& k, float time) { return k.time < time; });
  if (at == keys.end()) return get(keys.back());
  if (mode == GradientMode::Fixed || at->time == t) return get(*at);
  const Key& k0 = *(at - 1);
  const Key& k1 = *at;
  const float s = (t - k0.time) / (k1.time - k0.time);
  return glm::mix(get(k0), get(k1), s);
}

template <class Key>
void SortByTime(std::vector<Key>& keys) {
  std::stable_sort(keys.begin(), keys.end(),
                   [](const Key& a, const Key& b) { return a.time < b.time; });
}

}  // namespace

Gradient::Gradient() : Gradient({}, {}) {}

Gradient::Gradient(std::vector<ColorKey> colors, std::vector<AlphaKey> alphas, GradientMode mode)
    : mode_(mode) {
  SetKeys(std::move(colors), std::move(alphas));
}

void Gradient::SetKeys(std::vector<ColorKey> colors, std::vector<AlphaKey> alphas) {
  if (colors.empty()) colors = {{glm::vec3(1), 0.0f}, {glm::vec3(1), 1.0f}};
  if (alphas.empty()) alphas = {{1.0f, 0.0f}, {1.0f, 1.0f}};
  SortByTime(colors);
  SortByTime(alphas);
  colors_ = std::move(colors);
  alphas_ = std::move(alphas);
}

glm::vec4 Gradient::Evaluate(float t) const {
  const glm::vec3 rgb =
      Sample<ColorKey, glm::vec3>(colors_, t, mode_, [](const ColorKey& k) { return k.color; });
  const float a =
      Sample<AlphaKey, float>(alphas_, t, mode_, [](const AlphaKey& k) { return k.alpha; });
  return {rgb, a};
}

}  // namespace engine
