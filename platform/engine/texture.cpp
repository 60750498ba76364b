// Texture pixel access, generated textures, and PNG loading.
// Relies on stb_image (the system libstb provides the implementation; we only include its
// declarations). Files are read into memory first so paths need not be narrow strings.
// Limits: only the PNG signature is accepted, even though stb_image knows other formats.
#include "platform/engine/texture.h"

#include <stb/stb_image.h>  // stbi_load_from_memory, stbi_image_free, stbi_failure_reason

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <exception>
#include <fstream>
#include <iterator>
#include <limits>
#include <system_error>
#include <utility>

namespace engine {
namespace {

// Index of the texel's first byte in rgba. The casts come before the multiplication, so a large
// image is not computed in int. Coordinates must not be negative. With width 4, texel (1, 2)
// starts at (2 * 4 + 1) * 4 = 36.
std::size_t Offset(const Texture& t, int x, int y) {
  return (static_cast<std::size_t>(y) * static_cast<std::size_t>(t.width) +
          static_cast<std::size_t>(x)) *
         4;
}

// The sign tests run first, so Offset never gets a negative coordinate. The size test is needed
// because width, height and rgba are public and can disagree; the + 4 covers all four channels of
// the texel.
bool Inside(const Texture& t, int x, int y) {
  return x >= 0 && y >= 0 && x < t.width && y < t.height && t.rgba.size() >= Offset(t, x, y) + 4;
}

std::uint8_t ToByte(float v) {
  if (!(v > 0)) return 0;  // also NaN
  return static_cast<std::uint8_t>(std::lround(std::min(v, 1.0f) * 255.0f));
}

// At least one texel is allocated, so the generators below never divide by a zero width.
Texture Blank(std::string name, int width, int height) {
  Texture t;
  t.name = std::move(name);
  t.width = std::max(width, 1);
  t.height = std::max(height, 1);
  t.rgba.assign(static_cast<std::size_t>(t.width) * static_cast<std::size_t>(t.height) * 4, 0);
  return t;
}

std::optional<Texture> Fail(std::string* error, std::string message) {
  if (error != nullptr) *error = std::move(message);
  return std::nullopt;
}

}  // namespace

glm::vec4 Texture::Pixel(int x, int y) const {
  // A stored byte survives a round trip through SetPixel: 128 reads as about 0.502, which ToByte
  // turns back into 128.
  if (!Inside(*this, x, y)) return glm::vec4(0);
  const std::uint8_t* p = &rgba[Offset(*this, x, y)];
  return glm::vec4(p[0], p[1], p[2], p[3]) / 255.0f;
}

void Texture::SetPixel(int x, int y, glm::vec4 colour) {
  if (!Inside(*this, x, y)) return;
  std::uint8_t* p = &rgba[Offset(*this, x, y)];
  for (int c = 0; c < 4; ++c) p[c] = ToByte(colour[c]);
}

Texture SolidTexture(glm::vec4 colour, int width, int height) {
  Texture t = Blank("solid", width, height);
  const std::array<std::uint8_t, 4> texel{ToByte(colour.r), ToByte(colour.g), ToByte(colour.b),
                                          ToByte(colour.a)};
  for (std::size_t i = 0; i < t.rgba.size(); i += 4) std::memcpy(&t.rgba[i], texel.data(), 4);
  return t;
}

Texture RampTexture(const Gradient& gradient, int width, int height) {
  Texture t = Blank("ramp", width, height);
  for (int x = 0; x < t.width; ++x) {
    // Dividing by the width keeps the position below 1: at width 128 the last column samples 127 /
    // 128, about 0.992.
    const glm::vec4 colour = gradient.Evaluate(static_cast<float>(x) / static_cast<float>(t.width));
    for (int y = 0; y < t.height; ++y) t.SetPixel(x, y, colour);
  }
  return t;
}

std::optional<Texture> LoadPng(const std::filesystem::path& file, std::string* error) {
  const std::string shown = file.string();
  std::error_code ec;
  // With an error code this check reports failure as false instead of throwing, so a missing file
  // and a directory both end here.
  if (!std::filesystem::is_regular_file(file, ec))
    return Fail(error, "cannot open PNG file " + shown);
  std::vector<unsigned char> bytes;
  try {
    std::ifstream in(file, std::ios::binary);
    if (!in) return Fail(error, "cannot open PNG file " + shown);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) return Fail(error, "cannot read PNG file " + shown);
  } catch (const std::exception&) {
    // The standard library reports some read errors by throwing.
    return Fail(error, "cannot read PNG file " + shown);
  }

  static constexpr std::array<unsigned char, 8> kSignature{0x89, 'P',  'N',  'G',
                                                           '\r', '\n', 0x1a, '\n'};
  // The length test must come first, since std::equal would read past the end of a shorter file.
  if (bytes.size() < kSignature.size() ||
      !std::equal(kSignature.begin(), kSignature.end(), bytes.begin())) {
    return Fail(error, shown + " is not a PNG file");
  }
  // The decoder takes the length as an int, so the cast below needs this bound.
  if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    return Fail(error, shown + " is too large");
  }

  int width = 0, height = 0, channels = 0;
  // The last argument forces four channels per texel whatever the file holds, which the copy below
  // relies on for its size; channels only receives the file's own count.
  stbi_uc* pixels = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width,
                                          &height, &channels, 4);
  if (pixels == nullptr) {
    const char* reason = stbi_failure_reason();
    return Fail(error, "cannot decode PNG file " + shown + ": " +
                           (reason != nullptr ? reason : "unknown error"));
  }
  Texture t;
  t.name = file.stem().string();
  t.width = width;
  t.height = height;
  // The decoder owns its buffer, so the texels are copied out before it is released.
  t.rgba.assign(pixels,
                pixels + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  stbi_image_free(pixels);
  return t;
}

}  // namespace engine
