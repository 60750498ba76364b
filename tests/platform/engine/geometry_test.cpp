// Tests for the collision shapes: tables of hand-worked overlap and ray cases, plus seeded random
// checks against independent oracles (corner projection for box-box, point sampling for rays).
// Relies on GoogleTest and glm only.
#include "platform/engine/geometry.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace engine {
namespace {

// Half the diagonal of a unit square, about 0.7071. A unit cube turned 45 degrees about y reaches
// this far in x and z, and a unit vector at 45 degrees to two axes has this as both components.
const float kSqrtHalf = std::sqrt(0.5f);

// These helpers take degrees because glm::angleAxis wants radians. The turn is right-handed: a
// positive angle about y takes +x towards -z, so AboutY(45) sends (1, 0, 0) to about (0.707, 0,
// -0.707). The signs in the worked cases below depend on this.
glm::quat AboutY(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)); }
glm::quat AboutX(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(1, 0, 0)); }
glm::quat AboutZ(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1)); }

// The defaults give an unrotated unit cube; glm::quat's constructor takes w first, so (1, 0, 0, 0)
// is the identity. Rotation and half extents go through unchanged, which lets cases pass zero or
// scaled quaternions and negative sizes on purpose.
Obb Box(glm::vec3 center, glm::vec3 half = glm::vec3(0.5f), glm::quat rotation = glm::quat(1, 0, 0, 0)) {
  return Obb{center, half, rotation};
}

bool AllFinite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// EXPECT rather than ASSERT, so that one failure reports all the components that are off.
void ExpectVecNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Four independent normal values, normalised, give a direction spread evenly over the unit
// quaternions and so an unbiased rotation. The order in which the four arguments draw from rng is
// unspecified in C++, so the same seed may give other rotations with another compiler; tests must
// not depend on one particular trial.
glm::quat RandomRotation(std::mt19937& rng) {
  std::normal_distribution<float> n(0, 1);
  return glm::normalize(glm::quat(n(rng), n(rng), n(rng), n(rng)));
}

TEST(GeometryAabb, OverlapCases) {
  struct Case {
    std::string name;
    Aabb a, b;
    bool overlap;
  };
  const Aabb unit{glm::vec3(0), glm::vec3(1)};
  // Boxes are closed: sharing a face, an edge or a single corner counts as overlap. In the
  // crossing bars neither box has a corner inside the other, so a test of corners alone would miss
  // them. The NaN box must come out as apart, because no comparison with NaN holds.
  const std::vector<Case> cases = {
      {"separated in x", unit, {{1.5f, 0, 0}, {2, 1, 1}}, false},
      {"separated only in z", unit, {{0, 0, 1.01f}, {1, 1, 2}}, false},
      {"touching faces", unit, {{1, 0, 0}, {2, 1, 1}}, true},
      {"touching edges", unit, {{1, 1, 0}, {2, 2, 1}}, true},
      {"touching corners", unit, {{1, 1, 1}, {2, 2, 2}}, true},
      {"nested", unit, {{0.25f, 0.25f, 0.25f}, {0.5f, 0.5f, 0.5f}}, true},
      {"crossing bars", {{-1, 0.4f, 0.4f}, {2, 0.6f, 0.6f}}, {{0.4f, -1, 0.4f}, {0.6f, 2, 0.6f}}, true},
      {"point on a face", unit, {{1, 0.5f, 0.5f}, {1, 0.5f, 0.5f}}, true},
      {"NaN box", unit, {{NAN, 0, 0}, {1, 1, 1}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both orders are checked, since the answer must not depend on which box is asked.
    EXPECT_EQ(c.a.Overlaps(c.b), c.overlap);
    EXPECT_EQ(c.b.Overlaps(c.a), c.overlap);
  }
}

TEST(GeometryBounds, ObbAndSphere) {
  // Each half extent adds its projection: in x and z that is 0.5 * cos 45 + 0.5 * sin 45 = 0.7071,
  // so x runs from 0.293 to 1.707. The turn axis is y, so y keeps its plain 1.5 to 2.5.
  const Aabb rotated = BoundsOf(Box(glm::vec3(1, 2, 3), glm::vec3(0.5f), AboutY(45)));
  ExpectVecNear(rotated.min, glm::vec3(1 - kSqrtHalf, 1.5f, 3 - kSqrtHalf), 1e-5f);
  ExpectVecNear(rotated.max, glm::vec3(1 + kSqrtHalf, 2.5f, 3 + kSqrtHalf), 1e-5f);

  // A quarter turn about z swaps the x and y sizes: the long half extent 2 ends up in y and 0.5 in
  // x, while z stays at 0.25.
  const Aabb stretched = BoundsOf(Box(glm::vec3(0), glm::vec3(2, 0.5f, 0.25f), AboutZ(90)));
  ExpectVecNear(stretched.min, glm::vec3(-0.5f, -2, -0.25f), 1e-5f);
  ExpectVecNear(stretched.max, glm::vec3(0.5f, 2, 0.25f), 1e-5f);

  const Aabb ball = BoundsOf(Sphere{glm::vec3(1, 2, 3), 2});
  ExpectVecNear(ball.min, glm::vec3(-1, 0, 1), 1e-5f);
  ExpectVecNear(ball.max, glm::vec3(3, 4, 5), 1e-5f);
}

TEST(GeometryBounds, BoundsStepOutwardExactlyAsNextafterDoes) {
  // Bounds are rounded one float outward; the step must be std::nextafter's, bit for bit, at the
  // signed zeros, the subnormals, the ends of the range, the infinities and anywhere between.
  using L = std::numeric_limits<float>;
  std::vector<float> values = {0.0f, -0.0f, L::denorm_min(), -L::denorm_min(), L::min(), -L::min(), L::max(),
                               -L::max(), L::infinity(), -L::infinity(), L::quiet_NaN(), 1.0f, -1.0f, 0.1f, -1e30f};
  std::mt19937 rng(11);
  // Raw random bits reach every kind of float, subnormals, infinities and NaNs included. A uniform
  // distribution over a numeric range would almost never produce the tiny magnitudes.
  for (int i = 0; i < 20000; ++i) values.push_back(std::bit_cast<float>(static_cast<uint32_t>(rng())));
  // Compares bits because == treats 0.0f and -0.0f as equal. When a NaN is wanted, any NaN will
  // do, whatever its payload.
  const auto same = [](float got, float want) {
    return std::isnan(want) ? std::isnan(got) : std::bit_cast<uint32_t>(got) == std::bit_cast<uint32_t>(want);
  };
  // The values are used three at a time as one centre, so a leftover one or two at the end is not
  // used: 15 listed plus 20000 random ones make 6671 centres with 2 to spare.
  for (size_t i = 0; i + 2 < values.size(); i += 3) {
    const glm::vec3 c(values[i], values[i + 1], values[i + 2]);
    // With a radius of zero the outward step is the only thing that can move the bounds off the
    // centre. For a centre coordinate of 1 the minimum must be 1 - 2^-24 and the maximum 1 +
    // 2^-23, as floats lie closer together just below 1 than above it.
    const Aabb b = BoundsOf(Sphere{c, 0});
    for (int k = 0; k < 3; ++k) {
      SCOPED_TRACE(testing::Message() << "centre " << c[k]);
      EXPECT_TRUE(same(b.min[k], std::nextafter(c[k] - 0.0f, -L::infinity()))) << b.min[k];
      EXPECT_TRUE(same(b.max[k], std::nextafter(c[k] + 0.0f, L::infinity()))) << b.max[k];
    }
  }
}

TEST(GeometryBounds, DegenerateInputsGiveFinitePointBounds) {
  const glm::vec3 c(4, 5, 6);
  // Negative sizes are expected to act as zero, leaving the bounds at the centre. The zero
  // quaternion must behave as no rotation, and one of length 3 along the identity as the identity,
  // so both give the centre plus and minus 1. Without the clamp the ball of radius -2 would have
  // an inverted x range, from 6 down to 2.
  const Aabb negative_box = BoundsOf(Box(c, glm::vec3(-1, -2, -3), AboutX(30)));
  const Aabb zero_quat_box = BoundsOf(Box(c, glm::vec3(1), glm::quat(0, 0, 0, 0)));
  const Aabb scaled_quat_box = BoundsOf(Box(c, glm::vec3(1), glm::quat(3, 0, 0, 0)));
  const Aabb negative_ball = BoundsOf(Sphere{c, -2});
  ExpectVecNear(negative_box.min, c, 1e-5f);
  ExpectVecNear(negative_box.max, c, 1e-5f);
  ExpectVecNear(zero_quat_box.min, c - 1.0f, 1e-5f);
  ExpectVecNear(zero_quat_box.max, c + 1.0f, 1e-5f);
  ExpectVecNear(scaled_quat_box.max, c + 1.0f, 1e-5f);
  ExpectVecNear(negative_ball.min, c, 1e-5f);
  ExpectVecNear(negative_ball.max, c, 1e-5f);
}

TEST(GeometryBounds, ObbBoundsAreTightAroundTheCornersOfRandomBoxes) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> pos(-10, 10);
  std::uniform_real_distribution<float> size(0, 3);
  for (int trial = 0; trial < 500; ++trial) {
    const Obb box = Box({pos(rng), pos(rng), pos(rng)}, {size(rng), size(rng), size(rng)}, RandomRotation(rng));
    const Aabb bounds = BoundsOf(box);
    // The starting values are inverted so that the first corner replaces both of them.
    glm::vec3 lo(INFINITY), hi(-INFINITY);
    for (int i = 0; i < 8; ++i) {
      // The three low bits of i choose the sign on each axis, so 0 to 7 visits each corner once; i
      // = 5 gives (1, -1, 1).
      const glm::vec3 s((i & 1) ? 1 : -1, (i & 2) ? 1 : -1, (i & 4) ? 1 : -1);
      const glm::vec3 corner = box.center + box.rotation * (s * box.half_extents);
      lo = glm::min(lo, corner);
      hi = glm::max(hi, corner);
    }
    SCOPED_TRACE("trial " + std::to_string(trial));
    // Checked from both sides: bounds that are too small would cut off a corner, and bounds that
    // are merely loose fail as well. The tolerance leaves room for the outward rounding.
    ExpectVecNear(bounds.min, lo, 1e-4f);
    ExpectVecNear(bounds.max, hi, 1e-4f);
  }
}

TEST(GeometryOverlap, BoxBoxCases) {
  struct Case {
    std::string name;
    Obb a, b;
    bool overlap;
    std::optional<bool> bounds_overlap;  // whether the AABBs of the two boxes overlap, where worked out
  };
  const Obb unit = Box(glm::vec3(0));
  // Centre distance at which the turned cube's edge just meets the face at x = 0.5: 0.5 for the
  // plain cube plus 0.7071 for the turned one, about 1.2071.
  const float edge_to_face = 0.5f + 0.5f * std::sqrt(2.0f);
  // The turned boxes' own x axis, a face normal. Boxes placed along it at distance 1 touch face to
  // face, and at 1.05 they are 0.05 apart although their bounds still overlap.
  const glm::vec3 tilted_x = AboutY(45) * glm::vec3(1, 0, 0);

  // Two ridges crossing at right angles, one above the other: only the cross product of the ridge
  // edges (world y) separates them. The whole pair is then turned so that axis is not world-aligned.
  const float ridge_gap = 0.05f;
  const glm::quat turn = glm::angleAxis(0.6f, glm::normalize(glm::vec3(1, 2, 3)));
  // The lower cube has its top edge at height 0.7071 and the upper one, centred at 1.4142 + gap,
  // has its bottom edge at 0.7071 + gap. So the sign of gap alone decides: 0.05 leaves them apart
  // and -0.05 makes them cut into each other. Turning both the centre offset and the rotations by
  // turn keeps that relation.
  auto ridges = [&](float gap) {
    return std::pair<Obb, Obb>{Box(glm::vec3(0), glm::vec3(0.5f), turn * AboutZ(45)),
                               Box(turn * glm::vec3(0, std::sqrt(2.0f) + gap, 0), glm::vec3(0.5f), turn * AboutX(45))};
  };
  const auto [ridge_a, ridge_b] = ridges(ridge_gap);
  const auto [ridge_c, ridge_d] = ridges(-ridge_gap);

  // In the two 45 degree cases the deciding axis is the diagonal in x and z, where the plain cube
  // reaches 0.7071 and the turned one 0.5, 1.2071 together. A centre at (1, 0, 1) is 1.414 away
  // along it, so the boxes are apart, though their bounds meet since 0.293 is less than 0.5. At
  // (0.8, 0, 0.8) the distance is 1.131 and they overlap.
  const std::vector<Case> cases = {
      {"separated along x", unit, Box({1.1f, 0, 0}), false, false},
      {"touching faces", unit, Box({1, 0, 0}), true, true},
      {"touching edges", unit, Box({1, 1, 0}), true, true},
      {"touching corners", unit, Box({1, 1, 1}), true, true},
      {"identical", unit, unit, true, true},
      {"nested", unit, Box({0.2f, 0.1f, 0}, glm::vec3(0.1f)), true, true},
      {"45 deg about y: bounds overlap, boxes do not", unit, Box({1, 0, 1}, glm::vec3(0.5f), AboutY(45)), false, true},
      {"45 deg about y: closer, boxes overlap", unit, Box({0.8f, 0, 0.8f}, glm::vec3(0.5f), AboutY(45)), true, true},
      {"45 deg edge touches a face", unit, Box({edge_to_face, 0, 0}, glm::vec3(0.5f), AboutY(45)), true, true},
      {"45 deg edge just clear of a face", unit, Box({edge_to_face + 0.02f, 0, 0}, glm::vec3(0.5f), AboutY(45)), false,
       false},
      {"parallel edges, both turned, overlapping", Box({0, 0, 0}, glm::vec3(0.5f), AboutY(45)),
       Box({0.3f, 0.2f, 0.3f}, glm::vec3(0.5f), AboutY(45)), true, true},
      {"parallel edges, both turned, apart along a face normal", Box({0, 0, 0}, glm::vec3(0.5f), AboutY(45)),
       Box(tilted_x * 1.05f, glm::vec3(0.5f), AboutY(45)), false, true},
      {"parallel edges, both turned, touching along a face normal", Box({0, 0, 0}, glm::vec3(0.5f), AboutY(45)),
       Box(tilted_x * 1.0f, glm::vec3(0.5f), AboutY(45)), true, true},
      {"quarter turn, touching faces", unit, Box({1, 0, 0}, glm::vec3(0.5f), AboutZ(90)), true, true},
      {"crossed ridges apart: only an edge-edge axis separates", ridge_a, ridge_b, false, std::nullopt},
      {"crossed ridges interpenetrating", ridge_c, ridge_d, true, true},
      {"point box inside", unit, Box({0.4f, 0.4f, 0.4f}, glm::vec3(0)), true, true},
      {"point box outside", unit, Box({0.6f, 0, 0}, glm::vec3(0)), false, false},
      {"negative half extents act as a point (inside)", unit, Box({0.4f, 0, 0}, glm::vec3(-1)), true, true},
      {"negative half extents act as a point (outside)", unit, Box({0.6f, 0, 0}, glm::vec3(-1)), false, false},
      {"flat box resting on the top face", unit, Box({0, 0.5f, 0}, glm::vec3(2, 0, 2)), true, true},
      {"flat box above the top face", unit, Box({0, 0.6f, 0}, glm::vec3(2, 0, 2)), false, false},
      {"zero quaternion acts as no rotation", unit, Box({1, 0, 0}, glm::vec3(0.5f), glm::quat(0, 0, 0, 0)), true,
       true},
      {"unnormalised quaternion is normalised", unit, Box({1, 0, 1}, glm::vec3(0.5f), AboutY(45) * 2.0f), false,
       true},
      {"NaN centre", unit, Box({NAN, 0, 0}), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Overlaps(c.a, c.b), c.overlap);
    EXPECT_EQ(Overlaps(c.b, c.a), c.overlap);
    // Left out for the ridges that are apart, where the bounds of the turned pair are not worked
    // out. Wherever the boxes overlap the bounds must too, because they contain the boxes.
    if (c.bounds_overlap) {
      EXPECT_EQ(BoundsOf(c.a).Overlaps(BoundsOf(c.b)), *c.bounds_overlap);
    }
  }
}

TEST(GeometryOverlap, BoxesSharingARotationTouchOrSeparateCleanly) {
  // With one rotation for both boxes every cross axis degenerates and the face axes carry all the
  // rounding; touching must still count, and a small real gap must still separate.
  std::mt19937 rng(99);
  for (int trial = 0; trial < 300; ++trial) {
    const glm::quat q = RandomRotation(rng);
    const glm::vec3 along = q * glm::vec3(1, 0, 0);
    SCOPED_TRACE("trial " + std::to_string(trial));
    const Obb a = Box(glm::vec3(3, -2, 7), glm::vec3(0.5f), q);
    // The centres are 1 apart along the shared x axis and the half extents add up to 1, so only
    // rounding error decides. The next check opens a gap of 0.001, which any allowance for
    // rounding must not swallow.
    EXPECT_TRUE(Overlaps(a, Box(a.center + along, glm::vec3(0.5f), q)));
    EXPECT_FALSE(Overlaps(a, Box(a.center + along * 1.001f, glm::vec3(0.5f), q)));
    // Rails 10 long and 0.2 thick, placed in their own frame. Shifted by 9.9 along the length and
    // 0.05 sideways they still share a stretch of 0.1; shifted by 0.21 sideways they exceed the
    // combined 0.2 and are 0.01 apart.
    const Obb rail = Box(glm::vec3(0), glm::vec3(5, 0.1f, 0.1f), q);
    EXPECT_TRUE(Overlaps(rail, Box(q * glm::vec3(9.9f, 0.05f, 0.05f), glm::vec3(5, 0.1f, 0.1f), q)));
    EXPECT_FALSE(Overlaps(rail, Box(q * glm::vec3(9.9f, 0.21f, 0.05f), glm::vec3(5, 0.1f, 0.1f), q)));
  }
}

// Unturned boxes take a shortcut (their frames need not be worked out in each other); it must
// answer exactly as the general test, at exact touches, a float step either side and odd values.
TEST(GeometryOverlap, UnturnedBoxesAnswerExactlyAsTheGeneralTest) {
  // Takes the frame by value and clears the flag on the copy, so the same numbers go through the
  // general test while the caller's frame keeps its shortcut.
  auto general = [](BoxFrame f) {
    f.aligned = false;
    return f;
  };
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> grid(-16, 16);  // eighths: many pairs touch exactly
  std::uniform_int_distribution<int> nudge(-40, 40);  // float steps off the touch, within the bias
  int overlapping = 0, separated = 0;
  for (int trial = 0; trial < 20000; ++trial) {
    glm::vec3 ca, cb, ha, hb;
    for (int k = 0; k < 3; ++k) {
      // Eighths of this size are exact in float, and so are their sums and differences. Centres 0
      // and 1 with half extents 3/8 and 5/8 touch exactly. The half extents can be zero, which
      // brings in flat boxes and points.
      ca[k] = static_cast<float>(grid(rng)) / 8;
      cb[k] = static_cast<float>(grid(rng)) / 8;
      ha[k] = static_cast<float>(std::abs(grid(rng))) / 8;
      hb[k] = static_cast<float>(std::abs(grid(rng))) / 8;
      // Even trials keep the exact grid and odd ones are nudged. The loop walks n towards zero,
      // moving the centre by one representable float each time, so the distance moved scales with
      // the coordinate.
      const int steps = trial % 2 ? nudge(rng) : 0;
      for (int n = steps; n != 0; n += n > 0 ? -1 : 1) cb[k] = std::nextafter(cb[k], n > 0 ? INFINITY : -INFINITY);
    }
    const BoxFrame a = FrameOf(Box(ca, ha));
    const BoxFrame b = FrameOf(Box(cb, hb));
    // If a frame were not flagged as aligned, both calls below would take the general path and the
    // comparison would prove nothing.
    ASSERT_TRUE(a.aligned && b.aligned);
    const bool expected = Overlaps(general(a), general(b));
    ASSERT_EQ(Overlaps(a, b), expected) << "trial " << trial;
    (expected ? overlapping : separated)++;
  }
  // Guards against a generator that yields nearly one outcome, where agreement would say little.
  EXPECT_GT(overlapping, 2000);
  EXPECT_GT(separated, 2000);
  // No right answer is stated for these values, only that both paths agree. An infinite or NaN x
  // becomes the second box's half extent as well, so differences such as infinity minus infinity,
  // which is NaN, are reached too.
  const float odd[] = {0.0f, -0.0f, 1e-30f, 1e30f, INFINITY, -INFINITY, NAN};
  for (float x : odd)
    for (float y : odd) {
      SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(y));
      const BoxFrame a = FrameOf(Box({x, 0, 0}, glm::vec3(0.5f)));
      const BoxFrame b = FrameOf(Box({0, y, 0}, glm::vec3(std::fabs(x))));
      EXPECT_EQ(Overlaps(a, b), Overlaps(general(a), general(b)));
      EXPECT_EQ(Overlaps(b, a), Overlaps(general(b), general(a)));
    }
  // A turned box must not carry the flag, or the shortcut would ignore its rotation.
  EXPECT_FALSE(FrameOf(Box(glm::vec3(0), glm::vec3(0.5f), AboutY(45))).aligned);
}

// Independent oracle: project all 8 corners of both boxes on each of the 15 axes (normalised,
// degenerate ones skipped) and return the largest gap between the intervals. Negative = overlap.
float LargestGap(const Obb& a, const Obb& b) {
  auto corners = [](const Obb& o) {
    std::vector<glm::vec3> out;
    const glm::quat q = glm::normalize(o.rotation);
    for (int i = 0; i < 8; ++i) {
      const glm::vec3 s((i & 1) ? 1 : -1, (i & 2) ? 1 : -1, (i & 4) ? 1 : -1);
      out.push_back(o.center + q * (s * o.half_extents));
    }
    return out;
  };
  const std::vector<glm::vec3> ca = corners(a);
  const std::vector<glm::vec3> cb = corners(b);
  std::vector<glm::vec3> axes;
  const glm::mat3 ra = glm::mat3_cast(glm::normalize(a.rotation));
  const glm::mat3 rb = glm::mat3_cast(glm::normalize(b.rotation));
  // The columns of a rotation matrix are the box's axes in world space, which are its face normals
  // and also its edge directions. That gives 3 + 3 face axes and up to 9 edge pairs.
  for (int i = 0; i < 3; ++i) {
    axes.push_back(ra[i]);
    axes.push_back(rb[i]);
    for (int j = 0; j < 3; ++j) {
      const glm::vec3 cross = glm::cross(ra[i], rb[j]);
      // The length is the sine of the angle between the two edges. For parallel edges it is near
      // zero, and normalising it would turn rounding noise into an arbitrary axis; the face axes
      // cover that case.
      if (glm::length(cross) > 1e-3f) axes.push_back(glm::normalize(cross));
    }
  }
  float largest = -INFINITY;
  for (const glm::vec3& axis : axes) {
    float a_lo = INFINITY, a_hi = -INFINITY, b_lo = INFINITY, b_hi = -INFINITY;
    for (const glm::vec3& p : ca) {
      a_lo = std::min(a_lo, glm::dot(p, axis));
      a_hi = std::max(a_hi, glm::dot(p, axis));
    }
    for (const glm::vec3& p : cb) {
      b_lo = std::min(b_lo, glm::dot(p, axis));
      b_hi = std::max(b_hi, glm::dot(p, axis));
    }
    // The gap is signed. Intervals [0, 1] and [1.5, 2] give max(0.5, -2) = 0.5, while [0, 1] and
    // [0.8, 2] give max(-0.2, -2) = -0.2. One positive axis proves the boxes apart, hence the
    // maximum over the axes.
    largest = std::max(largest, std::max(b_lo - a_hi, a_lo - b_hi));
  }
  return largest;
}

TEST(GeometryOverlap, BoxBoxAgreesWithCornerProjectionOnRandomPairs) {
  std::mt19937 rng(20240611);
  std::uniform_real_distribution<float> pos(-2, 2);
  std::uniform_real_distribution<float> size(0.05f, 1.5f);
  int overlapping = 0, separated = 0;
  for (int trial = 0; trial < 4000; ++trial) {
    const Obb a = Box({pos(rng), pos(rng), pos(rng)}, {size(rng), size(rng), size(rng)}, RandomRotation(rng));
    // Every fourth pair shares a rotation so that parallel edges are exercised too.
    const glm::quat qb = trial % 4 == 0 ? a.rotation : RandomRotation(rng);
    const Obb b = Box({pos(rng), pos(rng), pos(rng)}, {size(rng), size(rng), size(rng)}, qb);
    const float gap = LargestGap(a, b);
    if (std::fabs(gap) < 1e-3f) continue;  // too close to call for a float oracle
    SCOPED_TRACE("trial " + std::to_string(trial) + ", gap " + std::to_string(gap));
    ASSERT_EQ(Overlaps(a, b), gap < 0);
    if (gap < 0) {
      ++overlapping;
      // Bounds enclose their boxes, so a real overlap must show in them; otherwise checking bounds
      // first would lose a contact.
      ASSERT_TRUE(BoundsOf(a).Overlaps(BoundsOf(b)));
    } else {
      ++separated;
    }
  }
  // Both outcomes must be well represented for the comparison to mean anything.
  EXPECT_GT(overlapping, 500);
  EXPECT_GT(separated, 500);
}

TEST(GeometryOverlap, BoxSphereCases) {
  struct Case {
    std::string name;
    Obb box;
    Sphere sphere;
    bool overlap;
  };
  const Obb unit = Box(glm::vec3(0));
  // The corner cases turn on distance to the corner at 0.5: from 0.7 on each axis it is 0.2 *
  // sqrt(3) = 0.346, within the radius 0.5, and from 0.9 it is 0.693. The 30 degree turn puts a
  // corner at x = 0.683, z = 0.183, which is 0.095 from the sphere's centre and just inside its
  // radius of 0.1.
  const std::vector<Case> cases = {
      {"centre inside", unit, {{0.1f, 0, 0}, 0.1f}, true},
      {"touching a face", unit, {{1, 0, 0}, 0.5f}, true},
      {"clear of a face", unit, {{1.01f, 0, 0}, 0.5f}, false},
      {"near a corner, reaching it", unit, {{0.7f, 0.7f, 0.7f}, 0.5f}, true},
      // The sphere's bounds overlap the box here, so an AABB shortcut would get this wrong.
      {"near a corner, short of it", unit, {{0.9f, 0.9f, 0.9f}, 0.5f}, false},
      {"rotated box's corner reaches the sphere", Box({0, 0, 0}, glm::vec3(0.5f), AboutY(45)), {{0.75f, 0, 0}, 0.1f},
       true},
      {"same sphere, unrotated box", unit, {{0.75f, 0, 0}, 0.1f}, false},
      // 30 degrees is not symmetric, so turning the wrong way would move the corner away.
      {"box turned 30 deg: sphere at the turned corner", Box({0, 0, 0}, glm::vec3(0.5f), AboutY(30)),
       {{0.75f, 0, 0.25f}, 0.1f}, true},
      {"box turned -30 deg: same sphere is clear", Box({0, 0, 0}, glm::vec3(0.5f), AboutY(-30)),
       {{0.75f, 0, 0.25f}, 0.1f}, false},
      {"rotated box: sphere beside a face", Box({0, 0, 0}, glm::vec3(0.5f), AboutY(45)), {{0.55f, 0, 0.55f}, 0.05f},
       false},
      {"offset box", Box({10, 0, 0}, glm::vec3(1, 2, 3)), {{10, 0, 3.4f}, 0.5f}, true},
      {"zero radius on the surface", unit, {{0.5f, 0.2f, 0}, 0}, true},
      {"negative radius acts as a point (inside)", unit, {{0.4f, 0, 0}, -1}, true},
      {"negative radius acts as a point (outside)", unit, {{0.6f, 0, 0}, -1}, false},
      {"point box touched", Box({0, 0, 0}, glm::vec3(0)), {{0, 0.5f, 0}, 0.5f}, true},
      {"point box missed", Box({0, 0, 0}, glm::vec3(0)), {{0, 0.6f, 0}, 0.5f}, false},
      {"negative half extents act as a point", Box({0, 0, 0}, glm::vec3(-1)), {{0, 0.6f, 0}, 0.5f}, false},
      {"NaN sphere", unit, {{NAN, 0, 0}, 0.5f}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Overlaps(c.box, c.sphere), c.overlap);
  }
}

TEST(GeometryOverlap, SphereSphereCases) {
  struct Case {
    std::string name;
    Sphere a, b;
    bool overlap;
  };
  // The diagonal touch is a 3-4-5 triangle, so distance 5 equals 2 + 3 without rounding. A radius
  // of -1 must count as 0: added as it is, it would cancel the other sphere's 1 and report the
  // pair at 0.9 as apart; taken as its size, it would make the pair at 1.1 overlap.
  const std::vector<Case> cases = {
      {"separated", {{0, 0, 0}, 0.5f}, {{1.1f, 0, 0}, 0.5f}, false},
      {"touching", {{0, 0, 0}, 0.5f}, {{1, 0, 0}, 0.5f}, true},
      {"touching diagonally", {{0, 0, 0}, 2}, {{3, 4, 0}, 3}, true},
      {"nested", {{0, 0, 0}, 2}, {{0.5f, 0, 0}, 0.1f}, true},
      {"two points at one place", {{1, 2, 3}, 0}, {{1, 2, 3}, 0}, true},
      {"negative radii act as points", {{0, 0, 0}, -1}, {{0.9f, 0, 0}, 1}, true},
      {"negative radius does not shrink the other", {{0, 0, 0}, -1}, {{1.1f, 0, 0}, 1}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Overlaps(c.a, c.b), c.overlap);
    EXPECT_EQ(Overlaps(c.b, c.a), c.overlap);
  }
}

// Distance is in world units along the ray, not in multiples of the direction's length.
struct ExpectedHit {
  float distance;
  glm::vec3 point;
  glm::vec3 normal;
};

void ExpectHit(const std::optional<RayHit>& hit, const std::optional<ExpectedHit>& expected, float tolerance) {
  // ASSERT leaves this function when only one side has a hit, so the lines below do not read an
  // empty optional. When both are empty the miss was expected and there is nothing more to
  // compare.
  ASSERT_EQ(hit.has_value(), expected.has_value());
  if (!hit) return;
  EXPECT_NEAR(hit->distance, expected->distance, tolerance);
  ExpectVecNear(hit->point, expected->point, tolerance);
  // The normal keeps its own tight tolerance even when a case loosens the one for distance and
  // point.
  ExpectVecNear(hit->normal, expected->normal, 1e-5f);
}

TEST(GeometryRay, BoxCases) {
  struct Case {
    std::string name;
    Ray ray;
    Obb box;
    float max_distance;
    std::optional<ExpectedHit> hit;
  };
  const Obb unit = Box(glm::vec3(0));
  // Where the line z = 0.2 meets the turned cube's face, which runs from the corner at x = -0.7071
  // along z = x + 0.7071. So x is -0.5071, and a ray from x = -5 travels 4.4929.
  const float rotated_x = 0.2f - 0.5f * std::sqrt(2.0f);
  // The first direction has length 2, yet the distance is 4.5 and not 2.25. The slanted ray falls
  // 1.5 and moves 1.5 sideways, hence 1.5 * sqrt(2). A ray that starts inside hits at distance 0,
  // at its own origin, with the normal facing back along the ray. The distance limit is inclusive.
  const std::vector<Case> cases = {
      {"front face, unnormalised direction", {{0, 0, -5}, {0, 0, 2}}, unit, 100, ExpectedHit{4.5f, {0, 0, -0.5f}, {0, 0, -1}}},
      {"side face", {{3, 0.2f, 0.1f}, {-1, 0, 0}}, unit, 100, ExpectedHit{2.5f, {0.5f, 0.2f, 0.1f}, {1, 0, 0}}},
      {"top face at a slant", {{0, 2, -1.5f}, {0, -1, 1}}, unit, 100,
       ExpectedHit{1.5f * std::sqrt(2.0f), {0, 0.5f, 0}, {0, 1, 0}}},
      {"misses beside", {{0.6f, 0, -5}, {0, 0, 1}}, unit, 100, std::nullopt},
      {"points away", {{0, 0, -5}, {0, 0, -1}}, unit, 100, std::nullopt},
      {"starts inside", {{0.1f, 0.2f, 0.3f}, {0, 3, 0}}, unit, 100, ExpectedHit{0, {0.1f, 0.2f, 0.3f}, {0, -1, 0}}},
      {"starts on the surface facing out", {{0, 0, 0.5f}, {0, 0, 1}}, unit, 100, ExpectedHit{0, {0, 0, 0.5f}, {0, 0, -1}}},
      {"max distance too short", {{0, 0, -5}, {0, 0, 1}}, unit, 4.49f, std::nullopt},
      {"max distance just enough", {{0, 0, -5}, {0, 0, 1}}, unit, 4.5f, ExpectedHit{4.5f, {0, 0, -0.5f}, {0, 0, -1}}},
      {"negative max distance, even from inside", {{0, 0, 0}, {0, 0, 1}}, unit, -1, std::nullopt},
      {"rotated box", {{-5, 0, 0.2f}, {1, 0, 0}}, Box({0, 0, 0}, glm::vec3(0.5f), AboutY(45)), 100,
       ExpectedHit{5 + rotated_x, {rotated_x, 0, 0.2f}, {-kSqrtHalf, 0, kSqrtHalf}}},
      {"rotated box missed past its corner", {{-5, 0, 0.75f}, {1, 0, 0}}, Box({0, 0, 0}, glm::vec3(0.5f), AboutY(45)),
       100, std::nullopt},
      {"offset, stretched box", {{10, 0, -10}, {0, 0, 1}}, Box({10, 0, 0}, glm::vec3(1, 2, 3)), 100,
       ExpectedHit{7, {10, 0, -3}, {0, 0, -1}}},
      {"grazing along a face plane", {{0.5f, 0, -5}, {0, 0, 1}}, unit, 100, ExpectedHit{4.5f, {0.5f, 0, -0.5f}, {0, 0, -1}}},
      {"zero direction", {{0, 0, -5}, {0, 0, 0}}, unit, 100, std::nullopt},
      {"zero direction from inside", {{0, 0, 0}, {0, 0, 0}}, unit, 100, std::nullopt},
      {"point box on the ray", {{0, 0, -5}, {0, 0, 1}}, Box({0, 0, 0}, glm::vec3(0)), 100,
       ExpectedHit{5, {0, 0, 0}, {0, 0, -1}}},
      {"point box beside the ray", {{0.01f, 0, -5}, {0, 0, 1}}, Box({0, 0, 0}, glm::vec3(0)), 100, std::nullopt},
      {"flat box hit from above", {{0.3f, 3, 0}, {0, -1, 0}}, Box({0, 0, 0}, glm::vec3(1, 0, 1)), 100,
       ExpectedHit{3, {0.3f, 0, 0}, {0, 1, 0}}},
      {"negative half extents act as a point", {{0, 0, -5}, {0, 0, 1}}, Box({0, 0, 0}, glm::vec3(-1)), 100,
       ExpectedHit{5, {0, 0, 0}, {0, 0, -1}}},
      {"NaN origin", {{NAN, 0, -5}, {0, 0, 1}}, unit, 100, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectHit(Intersect(c.ray, c.box, c.max_distance), c.hit, 1e-5f);
  }
}

TEST(GeometryRay, SphereCases) {
  struct Case {
    std::string name;
    Ray ray;
    Sphere sphere;
    float max_distance;
    std::optional<ExpectedHit> hit;
    // Overridden only by the far start, since floats near 10000 are about 0.001 apart.
    float tolerance = 1e-5f;
  };
  const Sphere unit{glm::vec3(0), 1};
  // For the off-centre ray the surface lies sqrt(1 - 0.36) = 0.8 before the centre plane, so the
  // distance is 5 - 0.8 = 4.2. In the far start c is 1e8 - 1, which rounds to 1e8 in float, so b*b
  // - c gives 0 where 1 is right.
  const std::vector<Case> cases = {
      {"head on, unnormalised direction", {{0, 0, -5}, {0, 0, 0.5f}}, unit, 100, ExpectedHit{4, {0, 0, -1}, {0, 0, -1}}},
      {"off centre", {{0.6f, 0, -5}, {0, 0, 1}}, unit, 100, ExpectedHit{4.2f, {0.6f, 0, -0.8f}, {0.6f, 0, -0.8f}}},
      {"offset sphere", {{0, 0, 0}, {1, 0, 0}}, {{10, 0, 0}, 2}, 100, ExpectedHit{8, {8, 0, 0}, {-1, 0, 0}}},
      {"tangent", {{1, 0, -5}, {0, 0, 1}}, unit, 100, ExpectedHit{5, {1, 0, 0}, {1, 0, 0}}},
      {"just misses", {{1.001f, 0, -5}, {0, 0, 1}}, unit, 100, std::nullopt},
      {"sphere behind the ray", {{0, 0, 5}, {0, 0, 1}}, unit, 100, std::nullopt},
      {"starts inside", {{0.2f, 0, 0}, {2, 0, 0}}, unit, 100, ExpectedHit{0, {0.2f, 0, 0}, {-1, 0, 0}}},
      {"max distance too short", {{0, 0, -5}, {0, 0, 1}}, unit, 3.9f, std::nullopt},
      // Solving b*b - c directly loses the whole answer here (an error of about 1).
      {"far start keeps precision", {{0, 0, -1e4f}, {0, 0, 1}}, unit, 1e5f, ExpectedHit{9999, {0, 0, -1}, {0, 0, -1}}, 1e-2f},
      {"point sphere on the ray", {{0, 0, -5}, {0, 0, 1}}, {{0, 0, 0}, 0}, 100, ExpectedHit{5, {0, 0, 0}, {0, 0, -1}}},
      {"negative radius acts as a point, missed", {{0.1f, 0, -5}, {0, 0, 1}}, {{0, 0, 0}, -1}, 100, std::nullopt},
      {"negative radius acts as a point, hit", {{0, -5, 0}, {0, 1, 0}}, {{0, 0, 0}, -1}, 100,
       ExpectedHit{5, {0, 0, 0}, {0, -1, 0}}},
      {"zero direction", {{0, 0, -5}, {0, 0, 0}}, unit, 100, std::nullopt},
      {"NaN direction", {{0, 0, -5}, {0, NAN, 1}}, unit, 100, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectHit(Intersect(c.ray, c.sphere, c.max_distance), c.hit, c.tolerance);
  }
}

// Sampling oracle: is the point inside the box shrunk (margin > 0) or grown (margin < 0) by margin?
bool InsideBox(const Obb& box, const glm::vec3& p, float margin) {
  // The conjugate undoes the rotation only for a unit quaternion, so callers must pass a
  // normalised one.
  const glm::vec3 local = glm::conjugate(box.rotation) * (p - box.center);
  return glm::all(glm::lessThanEqual(glm::abs(local), box.half_extents - margin));
}

TEST(GeometryRay, BoxHitsAreFirstContactOnRandomRays) {
  std::mt19937 rng(77);
  std::uniform_real_distribution<float> pos(-3, 3);
  std::uniform_real_distribution<float> size(0.2f, 1.5f);
  std::normal_distribution<float> dir(0, 1);
  constexpr float kMax = 12;
  constexpr float kStep = 0.005f;
  int hits = 0, misses = 0;
  for (int trial = 0; trial < 600; ++trial) {
    const Obb box = Box({pos(rng), pos(rng), pos(rng)}, {size(rng), size(rng), size(rng)}, RandomRotation(rng));
    // Aim roughly at the box so that a good share of rays hit.
    const glm::vec3 origin(pos(rng) * 2, pos(rng) * 2, pos(rng) * 2);
    const glm::vec3 direction = (box.center - origin) + glm::vec3(dir(rng), dir(rng), dir(rng));
    // The factor 3 keeps the direction unnormalised, so the checks with unit_dir also prove that
    // the distance does not scale with it.
    const Ray ray{origin, direction * 3.0f};
    const glm::vec3 unit_dir = glm::normalize(direction);
    const std::optional<RayHit> hit = Intersect(ray, box, kMax);
    SCOPED_TRACE("trial " + std::to_string(trial));

    // Up to the hit (or kMax) no sample may be clearly inside the box.
    const float clear_until = hit ? hit->distance - 0.01f : kMax;
    for (float t = 0; t < clear_until; t += kStep) {
      ASSERT_FALSE(InsideBox(box, origin + unit_dir * t, 1e-3f)) << "t=" << t;
    }
    if (!hit) {
      ++misses;
      continue;
    }
    ++hits;
    ASSERT_TRUE(AllFinite(hit->point) && AllFinite(hit->normal));
    EXPECT_NEAR(glm::length(hit->normal), 1.0f, 1e-5f);
    ExpectVecNear(hit->point, origin + unit_dir * hit->distance, 1e-4f);
    // The ray started inside, so the hit point is the origin and need not lie on a face; the
    // surface checks below do not apply.
    if (hit->distance == 0) {
      EXPECT_TRUE(InsideBox(box, origin, -1e-4f));
      continue;
    }
    EXPECT_LE(hit->distance, kMax);
    // The surface first met must face the ray, so a hit on the far side fails here.
    EXPECT_LT(glm::dot(hit->normal, unit_dir), 0.0f);
    // The point lies on the box surface, on the face the normal names.
    EXPECT_TRUE(InsideBox(box, hit->point, -1e-4f));
    const glm::vec3 local = glm::conjugate(box.rotation) * (hit->point - box.center);
    const glm::vec3 local_normal = glm::conjugate(box.rotation) * hit->normal;
    // With half extents (1, 2, 3) and local normal (0, -1, 0) the point must have y = -2, and both
    // sides are then 2. A point on another face, or a normal naming the wrong one, breaks the
    // equality.
    EXPECT_NEAR(glm::dot(local, local_normal), glm::dot(box.half_extents, glm::abs(local_normal)), 1e-4f);
  }
  // Enough of each outcome is needed, as hits and misses exercise different checks.
  EXPECT_GT(hits, 150);
  EXPECT_GT(misses, 50);
}

}  // namespace
}  // namespace engine
