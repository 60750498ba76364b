// Gradient: blended and stepped evaluation against hand-computed tables, defaults, key order.
#include "platform/engine/gradient.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine {
namespace {

// One evaluation time and the RGBA it must give. A braced `{kRed, 0.2f}` builds the vec4 from a
// vec3 colour plus alpha.
struct Sample {
  float t;
  glm::vec4 expected;
};

// The tolerance is needed because blending works in floats, where a fraction such as (0.3 - 0.2) /
// (0.6 - 0.2) need not be exactly 0.25. The message names the time and channel, since all samples
// fail on the same source line.
void ExpectSamples(const Gradient& g, const std::vector<Sample>& samples) {
  for (const Sample& s : samples) {
    const glm::vec4 got = g.Evaluate(s.t);
    for (int c = 0; c < 4; ++c) {
      EXPECT_NEAR(got[c], s.expected[c], 1e-5f) << "t = " << s.t << " channel " << c;
    }
  }
}

const glm::vec3 kRed(1, 0, 0);
const glm::vec3 kBlue(0, 0, 1);

// Colour keys red at 0.2 and blue at 0.6; alpha keys 0 at 0 and 1 at 1, so the two lists
// have different time ranges.
class GradientTest : public ::testing::Test {
 protected:
  Gradient MakeGradient(GradientMode mode) const {
    return Gradient({{kRed, 0.2f}, {kBlue, 0.6f}}, {{0, 0}, {1, 1}}, mode);
  }
};

TEST_F(GradientTest, BlendInterpolatesColourAndAlphaIndependently) {
  // At 0.3 the colour is a quarter of the way from 0.2 to 0.6, giving 0.75 red and 0.25 blue,
  // while alpha runs over its own 0 to 1 range and gives 0.3. Outside a list's range its end key
  // holds.
  ExpectSamples(MakeGradient(GradientMode::Blend), {
                                                       {-1, {kRed, 0}},
                                                       {0, {kRed, 0}},
                                                       {0.2f, {kRed, 0.2f}},
                                                       {0.3f, {0.75f, 0, 0.25f, 0.3f}},
                                                       {0.4f, {0.5f, 0, 0.5f, 0.4f}},
                                                       {0.6f, {kBlue, 0.6f}},
                                                       {0.9f, {kBlue, 0.9f}},
                                                       {1.5f, {kBlue, 1}},
                                                   });
}

TEST_F(GradientTest, FixedTakesFirstKeyAtOrAfterTime) {
  ExpectSamples(MakeGradient(GradientMode::Fixed),
                {
                    {-1, {kRed, 0}},
                    {0, {kRed, 0}},     // alpha key at 0 is "at or after" 0
                    {0.1f, {kRed, 1}},  // next alpha key is at 1
                    {0.2f, {kRed, 1}},
                    {0.21f, {kBlue, 1}},
                    {0.6f, {kBlue, 1}},
                    {0.9f, {kBlue, 1}},  // past the last colour key: it holds
                    {1.5f, {kBlue, 1}},
                });
}

TEST_F(GradientTest, ModeCanBeSwitched) {
  Gradient g = MakeGradient(GradientMode::Blend);
  g.SetMode(GradientMode::Fixed);
  EXPECT_EQ(g.Mode(), GradientMode::Fixed);
  // Blending would give half red, half blue and alpha 0.4 here, so this sample tells the two modes
  // apart.
  ExpectSamples(g, {{0.4f, {kBlue, 1}}});
}

TEST_F(GradientTest, DefaultAndEmptyListsAreOpaqueWhite) {
  const glm::vec4 white(1);
  ExpectSamples(Gradient(), {{0, white}, {0.5f, white}, {1, white}});
  // An empty list falls back alone: colour is white, yet alpha still blends to (0.5 - 0.25) /
  // (0.75 - 0.25) = 0.5. The next line is the reverse case.
  ExpectSamples(Gradient({}, {{0.25f, 0}, {0.75f, 1}}), {{0.5f, {1, 1, 1, 0.5f}}});
  ExpectSamples(Gradient({{kRed, 0}, {kBlue, 1}}, {}), {{0.5f, {0.5f, 0, 0.5f, 1}}});
}

TEST_F(GradientTest, KeysGivenOutOfOrderAreSorted) {
  Gradient g;
  g.SetKeys({{kBlue, 1}, {glm::vec3(0, 1, 0), 0.5f}, {kRed, 0}}, {{1, 1}, {0, 0}});
  ASSERT_EQ(g.ColorKeys().size(), 3u);
  EXPECT_EQ(g.ColorKeys()[0].time, 0);
  EXPECT_EQ(g.ColorKeys()[2].time, 1);
  EXPECT_EQ(g.AlphaKeys()[0].alpha, 0);
  ExpectSamples(g, {{0.25f, {0.5f, 0.5f, 0, 0.25f}}, {0.75f, {0, 0.5f, 0.5f, 0.75f}}});
}

TEST_F(GradientTest, ManyKeysAreAllUsed) {
  std::vector<ColorKey> colors;
  // Eleven keys alternate black (even i) and white (odd i), so a dropped key would change its
  // neighbourhood: 0.05 is midway between keys 0 and 1, 0.9 is white key 9 and 1.0 is black key
  // 10.
  for (int i = 0; i <= 10; ++i) colors.push_back({glm::vec3(i % 2), static_cast<float>(i) / 10});
  const Gradient g(colors, {});
  ExpectSamples(g, {{0.05f, {0.5f, 0.5f, 0.5f, 1}}, {0.9f, {1, 1, 1, 1}}, {1.0f, {0, 0, 0, 1}}});
}

}  // namespace
}  // namespace engine
