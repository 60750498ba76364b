// The smoothing step and the curve helpers behind steering and the extra path's outline.
#include <gtest/gtest.h>

#include <cmath>

#include "game/runner/bezier.h"
#include "game/runner/extra_path.h"
#include "game/runner/smooth_damp.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"

namespace game {
namespace {

// Fifty steps of 0.02 s make one second, ten times the 0.1 s smoothing time. The velocity is
// carried from call to call by reference, so each target starts with its own zeroed value and
// velocity.
TEST(RunnerSmoothDamp, ApproachesTheTargetWithoutPassingIt) {
  for (const float target : {1.0f, -3.0f}) {
    float value = 0, velocity = 0, previous_gap = std::abs(target);
    for (int step = 0; step < 50; ++step) {
      value = SmoothDamp(value, target, velocity, 0.1f, 0.02f);
      const float gap = std::abs(target - value);
      EXPECT_LE(gap, previous_gap) << "step " << step;
      // Multiplying by the target makes one check serve both signs: with target -3, a value of
      // -3.1 gives 9.3 against 9 and fails.
      EXPECT_LE(value * target, target * target) << "never beyond the target";
      previous_gap = gap;
    }
    EXPECT_NEAR(value, target, 1e-3f * std::abs(target)) << "settled within a second";
  }
}

TEST(RunnerSmoothDamp, AValueThatWouldOvershootStopsOnTheTargetAtRest) {
  // Undamped, 500 units per second would cover 10 units in a 0.02 s step, far past the target at
  // 1. The result must be exactly the target, with the caller's velocity zeroed so the next step
  // starts at rest.
  float velocity = 500;
  EXPECT_EQ(SmoothDamp(0.0f, 1.0f, velocity, 0.1f, 0.02f), 1.0f);
  EXPECT_EQ(velocity, 0);
  glm::vec3 v3{500, 0, 0};
  EXPECT_EQ(SmoothDamp(glm::vec3(0), glm::vec3(1, 0, 0), v3, 0.1f, 0.02f), glm::vec3(1, 0, 0));
  EXPECT_EQ(v3, glm::vec3(0));
}

TEST(RunnerSmoothDamp, ASpeedLimitSlowsTheApproach) {
  // Each call writes its velocity back, so the two runs need separate variables to start equally
  // from rest.
  float free_velocity = 0, limited_velocity = 0;
  const float free = SmoothDamp(0.0f, 10.0f, free_velocity, 0.1f, 0.02f);
  const float limited = SmoothDamp(0.0f, 10.0f, limited_velocity, 0.1f, 0.02f, 1.0f);
  EXPECT_GT(free, 0);
  EXPECT_GT(limited, 0);
  // The bound is relative to the free step: a limit that was ignored would make both results equal
  // and fail here.
  EXPECT_LT(limited, free / 50);
}

TEST(RunnerBezier, TheCurveRunsFromStartToEndThroughTheMidPointItWasBuiltFor) {
  struct Case {
    glm::vec3 from, to, mid;
  };
  const Case cases[] = {
      {{-1, 0, 0}, {1, 0, 0}, {0, 0, 1}},
      {{0, 0, 0}, {0, 0, 4}, {2, 1, 2}},
      {{2, 2, 2}, {4, 2, 2}, {3, 2, 2}},  // a mid-point on the line: a straight curve
  };
  for (const Case& c : cases) {
    // The curve is quadratic, so its middle is a quarter of each end plus half the control. In the
    // first row the ends cancel out, and a control at (0, 0, 2) gives the wanted (0, 0, 1).
    const glm::vec3 control = Bezier::Control(c.from, c.to, c.mid);
    EXPECT_EQ(Bezier::Curve(c.from, control, c.to, 0.0f), c.from);
    EXPECT_EQ(Bezier::Curve(c.from, control, c.to, 1.0f), c.to);
    EXPECT_LT(glm::length(Bezier::Curve(c.from, control, c.to, 0.5f) - c.mid), 1e-5f);
  }
  // 0.25 * 0 + 0.5 * 2 + 0.25 * 0 = 1: the curve reaches only halfway to its control.
  EXPECT_FLOAT_EQ(Bezier::Curve(0.0f, 2.0f, 0.0f, 0.5f), 1.0f);
  // Coincident ends have no line: the point is mirrored about the end itself.
  EXPECT_EQ(Bezier::Control(glm::vec3(1), glm::vec3(1), glm::vec3(2, 1, 1)), glm::vec3(3, 1, 1));
}

class RunnerExtraPathOutline : public ::testing::Test {
 protected:
  // Points on a circle of radius 2 about the origin, at the given angles (degrees).
  ExtraPath& Path(std::initializer_list<float> angles) {
    // The children are created before the component because ExtraPath fills its points while it is
    // being added; no test assigns them. Angle 0 lies on +z and 90 on +x.
    engine::GameObject& holder = engine.CreateObject("Path");
    int i = 0;
    for (float a : angles) {
      const float r = glm::radians(a);
      engine.CreateObject("P" + std::to_string(i++), &holder.Xform())
          .Xform()
          .SetPosition({2 * std::sin(r), 0, 2 * std::cos(r)});
    }
    return holder.AddComponent<ExtraPath>();
  }
  engine::Engine engine;
};

TEST_F(RunnerExtraPathOutline, EachSegmentIsCurvedThroughTheArcBetweenItsPoints) {
  ExtraPath& path = Path({0, 90, 180, 270});
  ASSERT_EQ(path.points.size(), 4u);
  path.curveDetail = 0.5f;  // two steps: each point, then the middle of its segment
  const std::vector<glm::vec3> outline = path.GetEdgePoints(path.points);
  ASSERT_EQ(outline.size(), 8u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_LT(glm::length(outline[2 * i] - path.points[i]->Xform().Position()), 1e-5f);
    EXPECT_NEAR(glm::length(outline[2 * i + 1]), 2.0f, 1e-4f) << "the middle lies on the circle";
  }
  // The last segment runs from 270 degrees, (-2, 0, 0), to 0 degrees, (0, 0, 2), so its middle
  // sits at 315 degrees.
  EXPECT_LT(glm::length(outline[7] - glm::vec3(-std::sqrt(2.0f), 0, std::sqrt(2.0f))), 1e-4f)
      << "the last point connects back to the first";
}

TEST_F(RunnerExtraPathOutline, TheCurveStepSetsHowManyPointsEachSegmentGets) {
  struct Case {
    float detail;
    size_t per_segment;
  };
  // A step of 0.3 samples 0, 0.3, 0.6 and 0.9, hence four points. Zero and negative steps must
  // still end, with one point per segment.
  const Case cases[] = {{0.2f, 5}, {0.3f, 4}, {1.0f, 1}, {0.0f, 1}, {-1.0f, 1}};
  ExtraPath& path = Path({0, 120, 240});
  for (const Case& c : cases) {
    path.curveDetail = c.detail;
    EXPECT_EQ(path.GetEdgePoints(path.points).size(), 3 * c.per_segment) << c.detail;
  }
  // The loop leaves curveDetail at -1, so the outline has one dot for each of the three segments,
  // and six spheres are drawn in all.
  const ExtraPath::Drawing drawing = path.EditorView();
  EXPECT_EQ(path.SmoothPoints.size(), 3u);
  EXPECT_EQ(drawing.spheres.size(), path.SmoothPoints.size() + 3) << "outline dots and the raw points";
  EXPECT_FLOAT_EQ(drawing.spheres.back().radius, 0.2f);
}

}  // namespace
}  // namespace game
