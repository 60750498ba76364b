// Collision shapes (axis-aligned box, oriented box, sphere) and their overlap and ray queries.
// Pure functions over glm types; nothing here knows about entities or the rest of the engine.
// Limits: single precision; touching shapes count as overlapping, and the box-box test is
// slightly conservative (a gap of about 1e-6 of the box size still reports overlap).
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

struct Aabb {
  glm::vec3 min{0};
  glm::vec3 max{0};
  // Touching faces count as overlap; NaN never overlaps.
  bool Overlaps(const Aabb& o) const {
    // Bitwise & on purpose: the broad phase runs this in a tight loop where short-circuit branches mispredict.
    return (min.x <= o.max.x) & (o.min.x <= max.x) & (min.y <= o.max.y) & (o.min.y <= max.y) & (min.z <= o.max.z) &
           (o.min.z <= max.z);
  }
};

// Half extents below zero act as zero (a flat or point box). The rotation need not be unit length;
// a zero or non-finite quaternion acts as no rotation.
struct Obb {
  glm::vec3 center{0};
  glm::vec3 half_extents{0.5f};
  glm::quat rotation{1, 0, 0, 0};
};

// A radius below zero acts as zero (a point).
struct Sphere {
  glm::vec3 center{0};
  float radius = 0.5f;
};

// An Obb with its rotation made unit length, its axes worked out and its half extents clamped:
// for a box met by many tests, such as a collider in a physics step. The queries below give the
// same results for a box and for its frame.
struct BoxFrame {
  glm::vec3 center{0};
  glm::vec3 half_extents{0.5f};
  glm::quat rotation{1, 0, 0, 0};
  glm::mat3 axes{1.0f};  // the box axes in world space, as columns
  // The axes are exactly the world's: most of a track and its donuts are not turned, and a pair of
  // such boxes is tested without working out one frame in the other.
  bool aligned = true;
};
inline BoxFrame FrameOf(const Obb& b);
// The same, written field by field into out (a kept frame, worked out again at every move).
inline void FrameInto(const Obb& b, BoxFrame& out);

// Rounded outward by a hair, so shapes that test as touching never drop out of a broad phase.
Aabb BoundsOf(const Obb& b);
inline Aabb BoundsOf(const BoxFrame& b);
Aabb BoundsOf(const Sphere& s);

// For two unturned boxes (clamped half extents, as in their frames) every one of the fifteen
// separating-axis tests reaches at least as far as the plain gap test on one world axis (each of
// its reach terms is a non-negative extent times a factor of at least one, and rounding keeps sums
// of non-negative terms in order), and each measures a distance that is exactly an offset along
// that axis, or zero. So a pair whose finite offsets are within the summed half extents on all
// three axes overlaps, as the full test says; false means only "take the full test" (apart, or
// within a hair of touching). The same whichever box comes first.
inline bool UnturnedBoxesPlainlyOverlap(const glm::vec3& center_a, const glm::vec3& half_a, const glm::vec3& center_b,
                                        const glm::vec3& half_b) {
  const glm::vec3 t = center_b - center_a;
  const glm::vec3 reach = half_a + half_b;
  constexpr float kMax = std::numeric_limits<float>::max();
  const float x = std::fabs(t.x), y = std::fabs(t.y), z = std::fabs(t.z);
  return (x <= reach.x) & (y <= reach.y) & (z <= reach.z) & (x <= kMax) & (y <= kMax) & (z <= kMax);
}

// Exact separating-axis test over the 15 candidate axes; stays correct for parallel edges.
bool Overlaps(const Obb& a, const Obb& b);
bool Overlaps(const BoxFrame& a, const BoxFrame& b);
bool Overlaps(const Obb& a, const Sphere& s);
bool Overlaps(const BoxFrame& a, const Sphere& s);
bool Overlaps(const Sphere& a, const Sphere& b);

// The direction need not be normalised; a zero-length one never hits.
struct Ray {
  glm::vec3 origin{0};
  glm::vec3 direction{0, 0, 1};
};

// distance is along the normalised direction; normal is unit length and faces the ray.
struct RayHit {
  float distance = 0;
  glm::vec3 point{0};
  glm::vec3 normal{0};
};

// A ray starting inside (or on) the shape hits at distance 0 with normal = -direction.
// Hits further than max_distance are dropped; a negative or NaN max_distance never hits.
std::optional<RayHit> Intersect(const Ray& ray, const Obb& box, float max_distance);
std::optional<RayHit> Intersect(const Ray& ray, const Sphere& s, float max_distance);

// Helpers shared by the queries above, exposed for callers that cache them.
// Unit-length rotation, identity for a zero or non-finite quaternion.
glm::quat UnitRotation(const glm::quat& q);
// Unit-length direction, or nullopt for a zero-length or non-finite one.
std::optional<glm::vec3> UnitDirection(const glm::vec3& d);

// ---- Inline: a physics step works out the frame and bounds of every moving box ----------------

namespace geometry_detail {

// Added to |R| terms of the box-box test; scales with the half extents it multiplies.
inline constexpr float kAxisBias = 1e-6f;

inline glm::vec3 ClampHalf(const glm::vec3& h) { return glm::max(h, glm::vec3(0.0f)); }

// A float's bits and back, as std::bit_cast (which not every standard library has yet) gives them.
inline uint32_t Bits(float x) {
  uint32_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  return bits;
}
inline float FromBits(uint32_t bits) {
  float x;
  std::memcpy(&x, &bits, sizeof x);
  return x;
}

// The next float toward +infinity, as std::nextafter gives it, on the float's bits and without a
// call into the maths library or a branch: every moving collider's bounds take six of these at
// each step. NaN and +infinity stay, a zero of either sign becomes the least subnormal, and any
// other float steps by one in its bits, up for a positive one and down for a negative one.
inline uint32_t StepUpBits(uint32_t bits) {
  const uint32_t magnitude = bits & 0x7fffffffu;
  const uint32_t stepped = magnitude == 0 ? 1u : bits + 1u - ((bits >> 31) << 1);
  return ((magnitude > 0x7f800000u) | (bits == 0x7f800000u)) ? bits : stepped;
}

inline float StepUp(float x) { return FromBits(StepUpBits(Bits(x))); }
inline float StepDown(float x) { return -StepUp(-x); }

// center -/+ extent, each rounded one step outward so rounding never shrinks the bounds.
inline Aabb OutwardBounds(const glm::vec3& center, const glm::vec3& extent) {
  const glm::vec3 lo = center - extent, hi = center + extent;
  return {{StepDown(lo.x), StepDown(lo.y), StepDown(lo.z)}, {StepUp(hi.x), StepUp(hi.y), StepUp(hi.z)}};
}

// h clamped, axes as columns.
inline Aabb BoxBounds(const glm::vec3& center, const glm::vec3& h, const glm::mat3& axes) {
  // The same bias as the box-box test, so boxes that test as touching keep overlapping bounds.
  const glm::vec3 extent = glm::abs(axes[0]) * h.x + glm::abs(axes[1]) * h.y + glm::abs(axes[2]) * h.z +
                           kAxisBias * (h.x + h.y + h.z);
  return OutwardBounds(center, extent);
}

BoxFrame TurnedFrameOf(const Obb& b);

}  // namespace geometry_detail

inline void FrameInto(const Obb& b, BoxFrame& out) {
  using namespace geometry_detail;
  // Most boxes are not turned at all: the identity, bit for bit, is its own unit rotation and axes.
  const glm::quat& q = b.rotation;
  if (q.w == 1.0f && Bits(q.x) == 0 && Bits(q.y) == 0 && Bits(q.z) == 0) {
    out.center = b.center;
    out.half_extents = ClampHalf(b.half_extents);
    out.rotation = q;
    out.axes = glm::mat3(1.0f);
    out.aligned = true;
    return;
  }
  out = TurnedFrameOf(b);
}

inline BoxFrame FrameOf(const Obb& b) {
  BoxFrame frame;
  FrameInto(b, frame);
  return frame;
}

inline Aabb BoundsOf(const BoxFrame& b) { return geometry_detail::BoxBounds(b.center, b.half_extents, b.axes); }

}  // namespace engine
