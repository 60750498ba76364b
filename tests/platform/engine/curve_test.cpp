// AnimationCurve: Hermite values against hand-computed tables, clamping, steps, key upkeep.
#include "platform/engine/curve.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace engine {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

struct Sample {
  float t;
  float expected;
};

void ExpectSamples(const AnimationCurve& curve, const std::vector<Sample>& samples) {
  for (const Sample& s : samples) {
    EXPECT_NEAR(curve.Evaluate(s.t), s.expected, 1e-5f) << "t = " << s.t;
  }
}

// Hermite bases at s: h00 = 2s^3-3s^2+1, h10 = s^3-2s^2+s, h01 = -2s^3+3s^2, h11 = s^3-s^2.
// s = 0.25: h00 = 0.84375, h10 = 0.140625, h01 = 0.15625, h11 = -0.046875.
// s = 0.5:  h00 = 0.5,     h10 = 0.125,    h01 = 0.5,     h11 = -0.125.
// s = 0.75: h00 = 0.15625, h10 = 0.046875, h01 = 0.84375, h11 = -0.140625.

TEST(CurveTest, FlatTangentsGiveSmoothStep) {
  const AnimationCurve curve({{0, 0, 0, 0}, {1, 1, 0, 0}});
  // value = h01(s).
  ExpectSamples(curve, {{0, 0}, {0.25f, 0.15625f}, {0.5f, 0.5f}, {0.75f, 0.84375f}, {1, 1}});
}

TEST(CurveTest, SlopeTangentsGiveStraightLine) {
  const AnimationCurve curve({{0, 0, 1, 1}, {1, 1, 1, 1}});
  // h10 + h01 + h11 = s for any s.
  ExpectSamples(curve, {{0.1f, 0.1f}, {0.25f, 0.25f}, {0.5f, 0.5f}, {0.9f, 0.9f}});
}

TEST(CurveTest, TangentsScaleWithSegmentLength) {
  // Segment 1: dt = 2, m0 = 2 * 2 = 4, m1 = 0.5 * 2 = 1; segment 2: dt = 1, flat tangents.
  const AnimationCurve curve({{0, 0, 0, 2}, {2, 1, 0.5f, 0}, {3, -1, 0, 0}});
  ExpectSamples(curve, {
                           {0.5f, 0.671875f},  // 0.140625*4 + 0.15625*1 - 0.046875*1
                           {1.0f, 0.875f},     // 0.125*4 + 0.5*1 - 0.125*1
                           {1.5f, 0.890625f},  // 0.046875*4 + 0.84375*1 - 0.140625*1
                           {2.0f, 1.0f},
                           {2.25f, 0.6875f},  // 0.84375*1 + 0.15625*(-1)
                           {2.5f, 0.0f},      // 0.5*1 + 0.5*(-1)
                       });
}

TEST(CurveTest, TimeIsClampedToKeyRange) {
  const AnimationCurve curve({{1, 3, 5, 5}, {2, 7, 5, 5}});
  ExpectSamples(curve, {{-10, 3}, {0.999f, 3}, {1, 3}, {2, 7}, {2.001f, 7}, {100, 7}});
  EXPECT_EQ(curve.Evaluate(std::numeric_limits<float>::quiet_NaN()), 3);
}

TEST(CurveTest, ValueOvershootsButClampedVariantDoesNot) {
  // m0 = 5: s = 0.5 gives 0.125*5 + 0.5 = 1.125.
  const AnimationCurve up({{0, 0, 0, 5}, {1, 1, 0, 0}});
  EXPECT_NEAR(up.Evaluate(0.5f), 1.125f, 1e-5f);
  EXPECT_EQ(up.EvaluateClamped01(0.5f), 1.0f);
  // s = 0.25 is below 1: 0.140625*5 + 0.15625 = 0.859375, unchanged by clamping.
  EXPECT_NEAR(up.EvaluateClamped01(0.25f), 0.859375f, 1e-5f);
  // m0 = -4: s = 0.25 gives -0.5625 + 0.15625 = -0.40625.
  const AnimationCurve down({{0, 0, 0, -4}, {1, 1, 0, 0}});
  EXPECT_NEAR(down.Evaluate(0.25f), -0.40625f, 1e-5f);
  EXPECT_EQ(down.EvaluateClamped01(0.25f), 0.0f);
}

TEST(CurveTest, InfiniteTangentHoldsUntilNextKey) {
  const AnimationCurve out_step({{0, 2, 0, kInf}, {1, 5, 0, 0}});
  ExpectSamples(out_step, {{0, 2}, {0.5f, 2}, {0.999f, 2}, {1, 5}, {1.5f, 5}});
  const AnimationCurve in_step({{0, 2, 0, 0}, {1, 5, -kInf, 0}});
  ExpectSamples(in_step, {{0.5f, 2}, {0.999f, 2}, {1, 5}});
  // Only the segment touching the infinite tangent steps; the next one stays smooth.
  const AnimationCurve mixed({{0, 0, 0, 0}, {1, 1, kInf, 0}, {2, 3, 0, 0}});
  ExpectSamples(mixed, {{0.5f, 0}, {1.25f, 1.3125f}});  // 0.84375*1 + 0.15625*3
}

TEST(CurveTest, DegenerateCurves) {
  EXPECT_EQ(AnimationCurve().Evaluate(0.5f), 0.0f);
  EXPECT_EQ(AnimationCurve().Length(), 0.0f);
  const AnimationCurve one({{4, 9, 1, 1}});
  ExpectSamples(one, {{-1, 9}, {4, 9}, {10, 9}});
  EXPECT_EQ(one.Length(), 0.0f);
}

TEST(CurveTest, KeysAreSortedAndUniquePerTime) {
  AnimationCurve curve({{2, 20}, {0, 0}, {1, 10}, {0, 5}});
  ASSERT_EQ(curve.Keys().size(), 3u);
  EXPECT_EQ(curve.Keys()[0].value, 5);  // the later key at t = 0 won
  EXPECT_EQ(curve.Keys()[1].time, 1);
  EXPECT_EQ(curve.Keys()[2].time, 2);
  EXPECT_EQ(curve.Length(), 2);

  EXPECT_EQ(curve.AddKey({1.5f, 15}), 2u);
  EXPECT_EQ(curve.AddKey({-1, -10}), 0u);
  EXPECT_EQ(curve.AddKey({1, 11}), 2u);  // replaces, so no growth
  ASSERT_EQ(curve.Keys().size(), 5u);
  EXPECT_EQ(curve.Keys()[2].value, 11);
  EXPECT_EQ(curve.Length(), 3);
  for (std::size_t i = 1; i < curve.Keys().size(); ++i) {
    EXPECT_LT(curve.Keys()[i - 1].time, curve.Keys()[i].time);
  }
}

TEST(CurveTest, Helpers) {
  const AnimationCurve linear = AnimationCurve::Linear(2, 10, 4, 20);
  ExpectSamples(linear, {{2, 10}, {2.5f, 12.5f}, {3, 15}, {3.9f, 19.5f}, {5, 20}});
  EXPECT_EQ(linear.Length(), 2);

  // s = 0.25 of a flat-tangent segment: h01 = 0.15625.
  const AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 2, 1);
  ExpectSamples(ease, {{0.5f, 0.15625f}, {1, 0.5f}});

  const AnimationCurve constant = AnimationCurve::Constant(0, 1, 3);
  ExpectSamples(constant, {{-1, 3}, {0.3f, 3}, {0.7f, 3}, {2, 3}});
}

}  // namespace
}  // namespace engine
