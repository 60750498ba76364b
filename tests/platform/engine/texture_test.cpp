// Texture: pixel access and layout, generated textures, and PNG loading from temp files.
#include "platform/engine/texture.h"

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>  // stbi_write_png, for writing fixtures
#include <unistd.h>               // getpid, to keep parallel test runs apart

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace engine {
namespace {

// Covers the 8-bit storage behind the float interface: a written channel is quantised to a byte,
// so reading it back gives the nearest multiple of 1/255 and not the value that was set.
TEST(TextureTest, PixelsRoundTripThroughBytes) {
  Texture t = SolidTexture(glm::vec4(0), 3, 2);
  t.SetPixel(2, 1, {0.5f, 1, 0, 0.2f});
  // 0.5 * 255 = 127.5 rounds to 128; 0.2 * 255 = 51.
  const glm::vec4 p = t.Pixel(2, 1);
  EXPECT_FLOAT_EQ(p.r, 128 / 255.0f);
  EXPECT_FLOAT_EQ(p.g, 1);
  EXPECT_FLOAT_EQ(p.b, 0);
  EXPECT_FLOAT_EQ(p.a, 51 / 255.0f);
  // Out-of-range channels are clamped, 2 to 1 and -1 to 0, and NaN must come back as 0.
  t.SetPixel(0, 0, {2, -1, std::nanf(""), 1});
  EXPECT_EQ(t.Pixel(0, 0), glm::vec4(1, 0, 0, 1));
}

TEST(TextureTest, RowZeroIsTheTopRowAndRowsArePacked) {
  Texture t = SolidTexture(glm::vec4(0), 3, 2);
  // Fatal on mismatch because the lines below index the bytes directly: 3 * 2 texels of 4 bytes
  // make 24, with no padding between rows.
  ASSERT_EQ(t.rgba.size(), 3u * 2u * 4u);
  t.SetPixel(1, 0, {1, 0, 0, 0});
  t.SetPixel(0, 1, {0, 1, 0, 0});
  EXPECT_EQ(t.rgba[1 * 4 + 0], 255);  // (1, 0): second texel of the first row
  EXPECT_EQ(t.rgba[3 * 4 + 1], 255);  // (0, 1): first texel of the second row
  // Each write above sets a single channel and leaves alpha at 0, so exactly two nonzero bytes
  // means neither write spilled into a neighbouring texel.
  int lit = 0;
  for (std::uint8_t b : t.rgba) lit += b != 0;
  EXPECT_EQ(lit, 2);
}

TEST(TextureTest, OutsideTheImageReadsTransparentAndIgnoresWrites) {
  Texture t = SolidTexture(glm::vec4(1), 2, 2);
  const std::vector<std::uint8_t> before = t.rgba;
  // One point past each edge. (2, 0) matters most: without a check on x, its offset 0 * 2 + 2
  // would land inside the buffer, on the first texel of row 1.
  for (auto [x, y] : {std::pair(-1, 0), std::pair(0, -1), std::pair(2, 0), std::pair(0, 2)}) {
    EXPECT_EQ(t.Pixel(x, y), glm::vec4(0)) << x << "," << y;
    t.SetPixel(x, y, glm::vec4(0.5f));
  }
  EXPECT_EQ(t.rgba, before);
  EXPECT_EQ(Texture{}.Pixel(0, 0), glm::vec4(0));
}

TEST(TextureTest, SolidFillsEveryPixel) {
  const Texture t = SolidTexture({1, 0.5f, 0, 1}, 4, 3);
  EXPECT_EQ(t.width, 4);
  EXPECT_EQ(t.height, 3);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 4; ++x) EXPECT_EQ(t.Pixel(x, y), glm::vec4(1, 128 / 255.0f, 0, 1));
  }
  // Sizes below 1 are raised to 1, so 0 by -3 still gives one texel of 4 bytes.
  const Texture tiny = SolidTexture(glm::vec4(1), 0, -3);
  EXPECT_EQ(tiny.width, 1);
  EXPECT_EQ(tiny.height, 1);
  EXPECT_EQ(tiny.rgba.size(), 4u);
}

TEST(TextureTest, RampSamplesGradientAtXOverWidth) {
  // Alpha rises from 0 to 1 along with the colour, so one expected byte per column serves all four
  // channels.
  const Gradient black_to_white({{glm::vec3(0), 0}, {glm::vec3(1), 1}}, {{0, 0}, {1, 1}});
  const Texture t = RampTexture(black_to_white, 4, 3);
  ASSERT_EQ(t.width, 4);
  ASSERT_EQ(t.height, 3);
  // x / 4 = 0, 0.25, 0.5, 0.75 -> bytes 0, 64 (63.75), 128 (127.5), 191 (191.25).
  const std::uint8_t expected[] = {0, 64, 128, 191};
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 4; ++x) {
      // Row-major byte offset: for x = 1, y = 2 it is (2 * 4 + 1) * 4 = 36.
      const std::size_t at = (static_cast<std::size_t>(y) * 4 + static_cast<std::size_t>(x)) * 4;
      for (int c = 0; c < 4; ++c)
        EXPECT_EQ(t.rgba[at + static_cast<std::size_t>(c)], expected[x]) << x << "," << y;
    }
  }
  const Texture default_size = RampTexture(Gradient());
  EXPECT_EQ(default_size.width, 128);
  EXPECT_EQ(default_size.height, 2);
}

// Gives each test its own temp directory, created before the body and removed after it; the
// helpers write into it and return the full path to load.
class PngTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("texture_test_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    // The error_code overload reports failure without throwing, so a failed cleanup doesn't fail
    // the test.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  // Rows are tightly packed, w * channels bytes apart, so pixels must hold w * h * channels bytes.
  // The check is an EXPECT because ASSERT macros can't be used in a function that returns a value.
  std::filesystem::path WritePng(const std::string& file, int w, int h, int channels,
                                 const std::vector<std::uint8_t>& pixels) const {
    const std::filesystem::path path = dir_ / file;
    EXPECT_NE(stbi_write_png(path.string().c_str(), w, h, channels, pixels.data(), w * channels),
              0);
    return path;
  }

  std::filesystem::path WriteBytes(const std::string& file, const std::vector<char>& bytes) const {
    const std::filesystem::path path = dir_ / file;
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before a test reads it. Empty input still creates a file.
    std::ofstream(path, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
  }

  std::filesystem::path dir_;
};

TEST_F(PngTest, LoadsRgbaPixelsTopRowFirst) {
  // 3x2: the top row is red, green, blue; the bottom row is translucent greys.
  const std::vector<std::uint8_t> pixels = {
      255, 0,  0,  255, 0,  255, 0,  255, 0,  0,  255, 255,
      10,  10, 10, 0,   20, 20,  20, 100, 30, 30, 30,  200,
  };
  const auto path = WritePng("sprinkles.png", 3, 2, 4, pixels);
  std::string error;
  const std::optional<Texture> t = LoadPng(path, &error);
  ASSERT_TRUE(t.has_value()) << error;
  EXPECT_EQ(t->name, "sprinkles");
  EXPECT_EQ(t->width, 3);
  EXPECT_EQ(t->height, 2);
  // Comparing raw bytes also shows that colour under zero alpha survives: the first bottom texel
  // stays 10, 10, 10, 0.
  EXPECT_EQ(t->rgba, pixels);
  EXPECT_EQ(t->Pixel(2, 0), glm::vec4(0, 0, 1, 1));
}

TEST_F(PngTest, ExpandsRgbToOpaqueRgba) {
  const auto path = WritePng("rgb.png", 2, 1, 3, {1, 2, 3, 4, 5, 6});
  const std::optional<Texture> t = LoadPng(path, nullptr);
  ASSERT_TRUE(t.has_value());
  EXPECT_EQ(t->rgba, (std::vector<std::uint8_t>{1, 2, 3, 255, 4, 5, 6, 255}));
}

TEST_F(PngTest, FailuresNameTheFile) {
  // A real PNG cut short, the PNG signature followed by junk, and something else entirely.
  const auto good = WritePng("good.png", 8, 8, 4, std::vector<std::uint8_t>(8 * 8 * 4, 7));
  std::ifstream in(good, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
  // Guards the 40-byte cut below: the file must be longer than that, or the iterator would run
  // past the end or nothing would be cut off.
  ASSERT_GT(bytes.size(), 40u);

  std::vector<char> junk = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};
  junk.insert(junk.end(), 64, 'x');
  const std::filesystem::path bad_files[] = {
      WriteBytes("truncated.png", std::vector<char>(bytes.begin(), bytes.begin() + 40)),
      WriteBytes("junk.png", junk),
      WriteBytes("text.png", {'h', 'e', 'l', 'l', 'o'}),
      WriteBytes("empty.png", {}),
      dir_ / "missing.png",
      dir_,  // a directory
  };
  for (const auto& path : bad_files) {
    // Declared inside the loop so a message from an earlier file can't satisfy the check on this
    // one.
    std::string error;
    EXPECT_EQ(LoadPng(path, &error), std::nullopt) << path;
    EXPECT_NE(error.find(path.string()), std::string::npos) << error;
    // The error pointer is optional, so a failing load must also cope with null.
    EXPECT_EQ(LoadPng(path, nullptr), std::nullopt) << path;
  }
}

}  // namespace
}  // namespace engine
