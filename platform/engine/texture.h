// CPU-side RGBA8 images: solid colours, gradient ramps, and PNG files decoded with stb_image.
// Relies on glm for colours and on gradient.h for ramps. Row 0 is the top row.
// Limits: 8 bits per channel only; colours are stored as given (no sRGB conversion); a
// texture is never uploaded or cached here.
#pragma once

#include <cstdint>
#include <filesystem>
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/gradient.h"

namespace engine {

struct Texture {
  std::string name;
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4 bytes, row by row from the top

  // Channels in 0..1. Outside the image: transparent black.
  glm::vec4 Pixel(int x, int y) const;
  // Channels are clamped to 0..1 and rounded to the nearest step. Outside the image: ignored.
  void SetPixel(int x, int y, glm::vec4 colour);
};

// Sizes below 1 act as 1.
Texture SolidTexture(glm::vec4 colour, int width = 1, int height = 1);
// Pixel (x, y) is the gradient at x / width; every row is the same.
Texture RampTexture(const Gradient& gradient, int width = 128, int height = 2);
// Decodes a PNG to RGBA8 (grey, grey+alpha and RGB are expanded; alpha defaults to opaque).
// The texture's name is the file's stem. On failure returns nothing and, if error is given,
// sets it to a message that names the file.
std::optional<Texture> LoadPng(const std::filesystem::path& file, std::string* error);

}  // namespace engine
