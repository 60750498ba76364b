// Colour-over-time gradients: separate colour and alpha key lists, blended or stepped.
// Relies on glm for colours. Colour and alpha keys are independent and each sorted by time.
// Limits: linear RGB blending only (no perceptual blend); any number of keys is accepted.
#pragma once

#include <glm/glm.hpp>
#include <vector>

namespace engine {

struct ColorKey {
  glm::vec3 color{1};
  float time = 0;
};

struct AlphaKey {
  float alpha = 1;
  float time = 0;
};

// Blend: linear between neighbouring keys, the end keys' values outside their range.
// Fixed: steps; t takes the value of the first key whose time is >= t, so a key "owns" the
// interval that ends at it, and past the last key the last value holds.
enum class GradientMode { Blend, Fixed };

class Gradient {
 public:
  // White, fully opaque everywhere.
  Gradient();
  // An empty list falls back to white (colour) or opaque (alpha).
  Gradient(std::vector<ColorKey> colors, std::vector<AlphaKey> alphas,
           GradientMode mode = GradientMode::Blend);

  glm::vec4 Evaluate(float t) const;

  void SetKeys(std::vector<ColorKey> colors, std::vector<AlphaKey> alphas);
  const std::vector<ColorKey>& ColorKeys() const { return colors_; }
  const std::vector<AlphaKey>& AlphaKeys() const { return alphas_; }
  GradientMode Mode() const { return mode_; }
  void SetMode(GradientMode mode) { mode_ = mode; }

 private:
  std::vector<ColorKey> colors_;
  std::vector<AlphaKey> alphas_;
  GradientMode mode_ = GradientMode::Blend;
};

}  // namespace engine
