// Easing: endpoints, known values, the symmetries between In/Out/InOut, monotonicity, names.
#include "platform/engine/easing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace engine {
namespace {

// Treats each curve as a pure function of Ease and t, so the tests share no state and can run in
// any order. Fixed points and hand-worked values pin the formulas, and sampled grids then check
// relations that single values would miss, such as mirroring or never stepping back. Most loops
// put EaseName into the failure text, because the line number alone would not tell which curve
// broke. The last test ties the enum order, AllEases and the two name functions together.
TEST(EasingTest, EveryEaseStartsAtZeroAndEndsAtOneContinuously) {
  for (Ease e : AllEases()) {
    SCOPED_TRACE(std::string(EaseName(e)));
    EXPECT_EQ(EvaluateEase(e, 0), 0.0f);
    EXPECT_EQ(EvaluateEase(e, 1), 1.0f);
    EXPECT_EQ(EvaluateEase(e, -0.5f), 0.0f);
    EXPECT_EQ(EvaluateEase(e, 1.5f), 1.0f);
    // NaN fails every ordered comparison, so a plain range check such as t <= 0 does not catch it;
    // the result must still be 0 and not NaN.
    EXPECT_EQ(EvaluateEase(e, std::numeric_limits<float>::quiet_NaN()), 0.0f);
    // The formulas themselves must approach the endpoints, not just the special cases. (Expo
    // jumps by 2^-10 at the ends; Circ has vertical tangents there, hence the tiny step.)
    EXPECT_NEAR(EvaluateEase(e, 1e-6f), 0.0f, 2e-3f);
    // InCirc is the tightest case here: it is about sqrt(2e-6) = 0.0014 short of 1, just inside
    // the 2e-3 tolerance.
    EXPECT_NEAR(EvaluateEase(e, 1 - 1e-6f), 1.0f, 2e-3f);
  }
}

TEST(EasingTest, KnownValues) {
  struct Case {
    Ease ease;
    float t;
    float expected;
  };
  // Rows without a note follow from the power formulas or from a mirrored row: InOutCubic at 0.75
  // is 1 - 4 * 0.25^3 = 0.9375, and InBounce at 0.5 is 1 - 0.765625. The OutBounce samples 0.2,
  // 0.5 and 0.9 fall in three different arcs, so each checks its own offset and height.
  const Case cases[] = {
      {Ease::Linear, 0.3f, 0.3f},
      {Ease::InSine, 0.5f, 0.29289322f},   // 1 - cos(pi/4)
      {Ease::OutSine, 0.5f, 0.70710678f},  // sin(pi/4)
      {Ease::InOutSine, 0.5f, 0.5f},
      {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InCubic, 0.5f, 0.125f},
      {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::InOutCubic, 0.75f, 0.9375f},
      {Ease::InQuart, 0.5f, 0.0625f},
      {Ease::InOutQuart, 0.25f, 0.03125f},
      {Ease::InQuint, 0.5f, 0.03125f},
      {Ease::OutQuint, 0.5f, 0.96875f},
      {Ease::InExpo, 0.5f, 0.03125f},  // 2^-5
      {Ease::OutExpo, 0.5f, 0.96875f},
      {Ease::InOutExpo, 0.25f, 0.015625f},  // 2^-5 / 2
      {Ease::InCirc, 0.5f, 0.13397460f},    // 1 - sqrt(0.75)
      {Ease::InOutCirc, 0.5f, 0.5f},
      {Ease::InBack, 0.5f, -0.0876975f},  // 2.70158/8 - 1.70158/4
      {Ease::OutBack, 0.5f, 1.0876975f},
      {Ease::InOutBack, 0.25f, -0.09968184f},  // c = 2.5949095: 0.25 * (3.5949095/2 - c) / 2
      {Ease::InOutBack, 0.75f, 1.09968184f},
      {Ease::InElastic, 0.5f, -0.015625f},  // -2^-5 * sin(-5.75 * 2pi/3) = -2^-5 * sin(pi/6)
      {Ease::OutElastic, 0.5f, 1.015625f},
      {Ease::InOutElastic, 0.25f, 0.01196944f},  // -2^-5 * sin(-0.6125 * 2pi/0.45) / 2
      {Ease::InOutElastic, 0.5f, 0.5f},
      {Ease::OutBounce, 0.5f, 0.765625f},  // 7.5625 * (0.5 - 1.5/2.75)^2 + 0.75
      {Ease::OutBounce, 0.2f, 0.3025f},    // 7.5625 * 0.04
      {Ease::OutBounce, 0.9f, 0.988125f},  // 7.5625 * (0.9 - 2.25/2.75)^2 + 0.9375
      {Ease::InBounce, 0.5f, 0.234375f},
      {Ease::InOutBounce, 0.25f, 0.1171875f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(EvaluateEase(c.ease, c.t), c.expected, 1e-5f) << EaseName(c.ease) << " at " << c.t;
  }
}

// Each family: In(t) = 1 - Out(1 - t); and, except Back and Elastic whose in-out variants use
// their own constants, InOut is In squeezed into the first half.
TEST(EasingTest, FamiliesAreConsistent) {
  struct Family {
    Ease in, out, in_out;
    // False skips the squeeze check below. InOutBack at 0.25 is -0.0997, while half of InBack at
    // 0.5 would be only -0.0438.
    bool in_out_from_in;
  };
  const Family families[] = {
      {Ease::InSine, Ease::OutSine, Ease::InOutSine, true},
      {Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, true},
      {Ease::InCubic, Ease::OutCubic, Ease::InOutCubic, true},
      {Ease::InQuart, Ease::OutQuart, Ease::InOutQuart, true},
      {Ease::InQuint, Ease::OutQuint, Ease::InOutQuint, true},
      {Ease::InExpo, Ease::OutExpo, Ease::InOutExpo, true},
      {Ease::InCirc, Ease::OutCirc, Ease::InOutCirc, true},
      {Ease::InBack, Ease::OutBack, Ease::InOutBack, false},
      {Ease::InElastic, Ease::OutElastic, Ease::InOutElastic, false},
      {Ease::InBounce, Ease::OutBounce, Ease::InOutBounce, true},
  };
  for (const Family& f : families) {
    SCOPED_TRACE(std::string(EaseName(f.in)));
    // Samples run from 0.05 to 0.95; the exact ends are already covered by the first test.
    for (int i = 1; i < 20; ++i) {
      const float t = i / 20.0f;
      // For quad at t = 0.25: In gives 0.0625, Out at 0.75 gives 0.9375, and 1 - 0.9375 is 0.0625
      // again.
      EXPECT_NEAR(EvaluateEase(f.in, t), 1 - EvaluateEase(f.out, 1 - t), 1e-5f) << t;
      // InOut is point-symmetric about (0.5, 0.5).
      EXPECT_NEAR(EvaluateEase(f.in_out, t), 1 - EvaluateEase(f.in_out, 1 - t), 1e-5f) << t;
      // Only the first half is compared, where 2 * t stays below 1; the symmetry check above
      // carries the result over to the second half. InOutQuad at 0.2 is 0.08, half of InQuad at
      // 0.4.
      if (f.in_out_from_in && t < 0.5f) {
        EXPECT_NEAR(EvaluateEase(f.in_out, t), EvaluateEase(f.in, 2 * t) / 2, 1e-5f) << t;
      }
    }
  }
}

TEST(EasingTest, MonotoneFamiliesNeverDecrease) {
  const Ease monotone[] = {
      Ease::Linear,     Ease::InSine,    Ease::OutSine,    Ease::InOutSine, Ease::InQuad,
      Ease::OutQuad,    Ease::InOutQuad, Ease::InCubic,    Ease::OutCubic,  Ease::InOutCubic,
      Ease::InQuart,    Ease::OutQuart,  Ease::InOutQuart, Ease::InQuint,   Ease::OutQuint,
      Ease::InOutQuint, Ease::InExpo,    Ease::OutExpo,    Ease::InOutExpo, Ease::InCirc,
      Ease::OutCirc,    Ease::InOutCirc,
  };
  for (Ease e : monotone) {
    // Starting from 0 makes the first sample prove that the curve does not begin below the range.
    float previous = 0;
    for (int i = 0; i <= 1000; ++i) {
      const float value = EvaluateEase(e, i / 1000.0f);
      // Equal neighbours are allowed, since a flat stretch may round to the same float. ASSERT
      // ends the test at the first drop instead of reporting up to a thousand samples.
      ASSERT_GE(value, previous) << EaseName(e) << " at " << i / 1000.0f;
      ASSERT_LE(value, 1.0f) << EaseName(e);
      previous = value;
    }
  }
}

TEST(EasingTest, OvershootingFamiliesLeaveTheUnitRange) {
  auto min_max = [](Ease e) {
    // Seeding with 0 and 1 means a curve that stays inside the range returns exactly (0, 1), which
    // is what lets the bounce check use equality.
    float lo = 0, hi = 1;
    for (int i = 0; i <= 1000; ++i) {
      const float v = EvaluateEase(e, i / 1000.0f);
      lo = std::fmin(lo, v);
      hi = std::fmax(hi, v);
    }
    return std::pair(lo, hi);
  };
  // InBack dips to about -0.1; OutBack peaks about 1.1.
  EXPECT_NEAR(min_max(Ease::InBack).first, -0.1f, 0.005f);
  EXPECT_NEAR(min_max(Ease::OutBack).second, 1.1f, 0.005f);
  EXPECT_LT(min_max(Ease::InElastic).first, -0.01f);
  EXPECT_GT(min_max(Ease::OutElastic).second, 1.01f);
  // Bounce stays inside.
  EXPECT_EQ(min_max(Ease::OutBounce), std::pair(0.0f, 1.0f));
}

TEST(EasingTest, NamesRoundTrip) {
  // Linear plus ten families of three: 1 + 10 * 3 = 31. A new curve has to change this number.
  ASSERT_EQ(AllEases().size(), 31u);
  for (std::size_t i = 0; i < AllEases().size(); ++i) {
    const Ease e = AllEases()[i];
    // The position in AllEases must equal the enum value, so reordering one without the other
    // fails here.
    EXPECT_EQ(static_cast<std::size_t>(e), i);
    const std::string_view name = EaseName(e);
    ASSERT_FALSE(name.empty());
    EXPECT_EQ(EaseFromName(name), e) << name;
  }
  EXPECT_EQ(EaseName(Ease::OutBack), "OutBack");
  EXPECT_EQ(EaseName(Ease::InOutSine), "InOutSine");
  // Lookup ignores case, but the whole name has to match: the bad names below include a prefix, an
  // extra letter, an inner space and a cut-off ending.
  EXPECT_EQ(EaseFromName("outback"), Ease::OutBack);
  EXPECT_EQ(EaseFromName("INOUTBOUNCE"), Ease::InOutBounce);
  for (const char* bad : {"", "Out", "OutBackk", "Out Back", "InOutSin"}) {
    EXPECT_EQ(EaseFromName(bad), std::nullopt) << bad;
  }
  // A value outside the enum gives an empty name, which the loop above shows no real curve has.
  EXPECT_TRUE(EaseName(static_cast<Ease>(99)).empty());
}

}  // namespace
}  // namespace engine
