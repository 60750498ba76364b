// Overlap and ray queries for Aabb, Obb and Sphere.
// Relies on glm only. Box-box uses the 15-axis separating-axis test with a small bias on the
// rotation terms so that near-zero cross-product axes (parallel edges) never separate by rounding.
// NaN inputs never overlap or hit: every acceptance test is written so that NaN fails it.
#include "platform/engine/geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace engine {
namespace {

using namespace geometry_detail;

// A normalised local direction component below this is treated as parallel to that slab, so
// 1/d never overflows; the drift this ignores is at most 1e-6 of the distance travelled.
constexpr float kParallel = 1e-6f;

float ClampRadius(float r) { return r > 0.0f ? r : 0.0f; }

}  // namespace

glm::quat UnitRotation(const glm::quat& q) {
  const float s = std::max(std::max(std::fabs(q.w), std::fabs(q.x)), std::max(std::fabs(q.y), std::fabs(q.z)));
  if (!(s > 0.0f) || !std::isfinite(s)) return glm::quat(1, 0, 0, 0);
  // Scaling first keeps the squared length from underflowing for tiny quaternions.
  const glm::quat scaled(q.w / s, q.x / s, q.y / s, q.z / s);
  return scaled / std::sqrt(glm::dot(scaled, scaled));
}

std::optional<glm::vec3> UnitDirection(const glm::vec3& d) {
  const float s = std::max(std::max(std::fabs(d.x), std::fabs(d.y)), std::fabs(d.z));
  if (!(s > 0.0f) || !std::isfinite(s)) return std::nullopt;
  const glm::vec3 scaled = d / s;
  return scaled / std::sqrt(glm::dot(scaled, scaled));
}

namespace geometry_detail {
BoxFrame TurnedFrameOf(const Obb& b) {
  const glm::quat rotation = UnitRotation(b.rotation);
  const glm::mat3 axes = glm::mat3_cast(rotation);
  return {b.center, ClampHalf(b.half_extents), rotation, axes, axes == glm::mat3(1.0f)};
}
}  // namespace geometry_detail

// Worked out here without a frame: every collider's bounds are asked for every step.
Aabb BoundsOf(const Obb& b) {
  return BoxBounds(b.center, ClampHalf(b.half_extents), glm::mat3_cast(UnitRotation(b.rotation)));
}

Aabb BoundsOf(const Sphere& s) { return OutwardBounds(s.center, glm::vec3(ClampRadius(s.radius))); }

bool Overlaps(const Obb& a, const Obb& b) { return Overlaps(FrameOf(a), FrameOf(b)); }

namespace {
// The separating-axis test on a_I x b_J, all terms expressed in a's frame. The indices are
// constants so that the nine tests cost no index arithmetic (they are most of a physics step).
template <int I, int J>
bool CrossAxisOverlaps(const glm::vec3& ea, const glm::vec3& eb, const float (&r)[3][3], const float (&abs_r)[3][3],
                       const float (&t)[3]) {
  constexpr int i1 = (I + 1) % 3, i2 = (I + 2) % 3;
  constexpr int j1 = (J + 1) % 3, j2 = (J + 2) % 3;
  const float reach = ea[i1] * abs_r[i2][J] + ea[i2] * abs_r[i1][J] + eb[j1] * abs_r[I][j2] + eb[j2] * abs_r[I][j1];
  const float d = t[i2] * r[i1][J] - t[i1] * r[i2][J];
  return std::fabs(d) <= reach;
}

// b's axes in a's frame when both boxes are aligned: what the dot products give for exact unit
// axes, so that the aligned test answers exactly as the general one.
constexpr float kAlignedR[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
constexpr float kAlignedAbsR[3][3] = {{1 + kAxisBias, kAxisBias, kAxisBias},
                                      {kAxisBias, 1 + kAxisBias, kAxisBias},
                                      {kAxisBias, kAxisBias, 1 + kAxisBias}};

template <bool kAligned>
bool BoxesOverlap(const BoxFrame& a, const BoxFrame& b) {
  const glm::mat3& axes_a = a.axes;
  const glm::mat3& axes_b = b.axes;
  const glm::vec3& ea = a.half_extents;
  const glm::vec3& eb = b.half_extents;

  // r[i][j] expresses b's axis j in a's frame.
  float r[3][3];
  float abs_r[3][3];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      if constexpr (kAligned) {
        r[i][j] = kAlignedR[i][j];
        abs_r[i][j] = kAlignedAbsR[i][j];
      } else {
        r[i][j] = glm::dot(axes_a[i], axes_b[j]);
        abs_r[i][j] = std::fabs(r[i][j]) + kAxisBias;
      }
    }
  }
  const glm::vec3 offset = b.center - a.center;
  const float t[3] = {glm::dot(offset, axes_a[0]), glm::dot(offset, axes_a[1]), glm::dot(offset, axes_a[2])};

  // Written as !(d <= reach) so that NaN separates.
  for (int i = 0; i < 3; ++i) {
    const float reach = ea[i] + eb[0] * abs_r[i][0] + eb[1] * abs_r[i][1] + eb[2] * abs_r[i][2];
    if (!(std::fabs(t[i]) <= reach)) return false;
  }
  for (int j = 0; j < 3; ++j) {
    const float reach = ea[0] * abs_r[0][j] + ea[1] * abs_r[1][j] + ea[2] * abs_r[2][j] + eb[j];
    const float d = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
    if (!(std::fabs(d) <= reach)) return false;
  }
  return CrossAxisOverlaps<0, 0>(ea, eb, r, abs_r, t) && CrossAxisOverlaps<0, 1>(ea, eb, r, abs_r, t) &&
         CrossAxisOverlaps<0, 2>(ea, eb, r, abs_r, t) && CrossAxisOverlaps<1, 0>(ea, eb, r, abs_r, t) &&
         CrossAxisOverlaps<1, 1>(ea, eb, r, abs_r, t) && CrossAxisOverlaps<1, 2>(ea, eb, r, abs_r, t) &&
         CrossAxisOverlaps<2, 0>(ea, eb, r, abs_r, t) && CrossAxisOverlaps<2, 1>(ea, eb, r, abs_r, t) &&
         CrossAxisOverlaps<2, 2>(ea, eb, r, abs_r, t);
}
}  // namespace

bool Overlaps(const BoxFrame& a, const BoxFrame& b) {
  if (!(a.aligned && b.aligned)) return BoxesOverlap<false>(a, b);
  if (UnturnedBoxesPlainlyOverlap(a.center, a.half_extents, b.center, b.half_extents)) return true;
  return BoxesOverlap<true>(a, b);
}

bool Overlaps(const Obb& a, const Sphere& s) { return Overlaps(FrameOf(a), s); }

bool Overlaps(const BoxFrame& a, const Sphere& s) {
  const glm::vec3& h = a.half_extents;
  const glm::vec3 local = glm::conjugate(a.rotation) * (s.center - a.center);
  const glm::vec3 gap = local - glm::clamp(local, -h, h);
  const float r = ClampRadius(s.radius);
  return glm::dot(gap, gap) <= r * r;
}

bool Overlaps(const Sphere& a, const Sphere& b) {
  const glm::vec3 d = b.center - a.center;
  const float reach = ClampRadius(a.radius) + ClampRadius(b.radius);
  return glm::dot(d, d) <= reach * reach;
}

std::optional<RayHit> Intersect(const Ray& ray, const Obb& box, float max_distance) {
  const std::optional<glm::vec3> dir = UnitDirection(ray.direction);
  if (!dir || !(max_distance >= 0.0f)) return std::nullopt;
  const glm::quat rot = UnitRotation(box.rotation);
  const glm::quat inv = glm::conjugate(rot);
  const glm::vec3 h = ClampHalf(box.half_extents);
  const glm::vec3 o = inv * (ray.origin - box.center);
  const glm::vec3 d = inv * *dir;
  if (!std::isfinite(o.x) || !std::isfinite(o.y) || !std::isfinite(o.z)) return std::nullopt;

  if (std::fabs(o.x) <= h.x && std::fabs(o.y) <= h.y && std::fabs(o.z) <= h.z) {
    return RayHit{0.0f, ray.origin, -*dir};
  }

  // Slab test; the origin is outside, so some slab excludes t = 0 and sets the entry axis.
  float t_near = -std::numeric_limits<float>::infinity();
  float t_far = max_distance;
  int entry_axis = -1;
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(d[i]) < kParallel) {
      if (!(std::fabs(o[i]) <= h[i])) return std::nullopt;
      continue;
    }
    float t1 = (-h[i] - o[i]) / d[i];
    float t2 = (h[i] - o[i]) / d[i];
    if (t1 > t2) std::swap(t1, t2);
    if (t1 > t_near) {
      t_near = t1;
      entry_axis = i;
    }
    t_far = std::min(t_far, t2);
    if (!(t_near <= t_far)) return std::nullopt;
  }
  if (entry_axis < 0 || !(t_near >= 0.0f)) return std::nullopt;

  glm::vec3 local_normal(0.0f);
  local_normal[entry_axis] = d[entry_axis] > 0.0f ? -1.0f : 1.0f;
  return RayHit{t_near, ray.origin + *dir * t_near, rot * local_normal};
}

std::optional<RayHit> Intersect(const Ray& ray, const Sphere& s, float max_distance) {
  const std::optional<glm::vec3> dir = UnitDirection(ray.direction);
  if (!dir || !(max_distance >= 0.0f)) return std::nullopt;
  const float r = ClampRadius(s.radius);
  const glm::vec3 m = ray.origin - s.center;
  const float m2 = glm::dot(m, m);
  if (m2 <= r * r) return RayHit{0.0f, ray.origin, -*dir};

  const float b = glm::dot(m, *dir);
  if (!(b < 0.0f)) return std::nullopt;  // outside and heading away (or NaN)
  // Distance to the line measured directly rather than as b*b - c, which cancels badly far away.
  const glm::vec3 perp = m - b * *dir;
  const float disc = r * r - glm::dot(perp, perp);
  if (!(disc >= 0.0f)) return std::nullopt;
  // Near root as c/q keeps precision when the ray starts far from the sphere.
  const float q = -b + std::sqrt(disc);
  const float t = (m2 - r * r) / q;
  if (!(t <= max_distance)) return std::nullopt;

  const glm::vec3 point = ray.origin + *dir * t;
  const glm::vec3 out = point - s.center;
  const float out_len = std::sqrt(glm::dot(out, out));
  // A point sphere has no surface to face; the ray's reverse is the neutral answer.
  const glm::vec3 normal = (r > 0.0f && out_len > 0.0f) ? out / out_len : -*dir;
  return RayHit{t, point, normal};
}

}  // namespace engine
