// Primitive meshes: index validity, unit outward normals, winding, size, closure, the quad's
// texture orientation, names.
#include "platform/engine/mesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace engine {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// The point of the shape's "core" nearest p: the normal at p must point away from it.
using CoreFn = glm::vec3 (*)(glm::vec3);
glm::vec3 Origin(glm::vec3) { return glm::vec3(0); }
glm::vec3 CapsuleAxis(glm::vec3 p) { return {0, std::clamp(p.y, -0.5f, 0.5f), 0}; }
glm::vec3 TorusTube(glm::vec3 p) { return glm::normalize(glm::vec3(p.x, 0, p.z)) * 0.5f; }

struct PrimitiveCase {
  PrimitiveType type;
  glm::vec3 bounds_min, bounds_max;
  CoreFn core;
  bool smooth;         // the normal is exactly the direction away from the core
  int open_edges;      // edges on the rim of an open surface; 0 for a closed one
  float area, volume;  // of the ideal shape; the mesh approximates curved ones
  float tolerance;     // relative, for area and volume
};


// Ideal measures: torus area 4 pi^2 R r and volume 2 pi^2 R r^2 (R = 0.5, r = 0.2); cylinder
// side 2 pi r h plus two caps, volume pi r^2 h; capsule a unit-length cylinder plus a sphere.
constexpr float kTorusArea = 4 * kPi * kPi * 0.1f, kTorusVolume = 2 * kPi * kPi * 0.02f;
constexpr float kCylinderArea = 2 * kPi + kPi / 2, kCylinderVolume = kPi / 2;
constexpr float kCapsuleArea = kPi + kPi, kCapsuleVolume = kPi / 4 + kPi / 6;

// clang-format off
const PrimitiveCase kCases[] = {
    {PrimitiveType::Cube, glm::vec3(-0.5f), glm::vec3(0.5f), Origin, false, 0, 6, 1, 1e-5f},
    {PrimitiveType::Sphere, glm::vec3(-0.5f), glm::vec3(0.5f), Origin, true, 0, kPi, kPi / 6, 0.03f},
    {PrimitiveType::Torus, {-0.7f, -0.2f, -0.7f}, {0.7f, 0.2f, 0.7f}, TorusTube, true, 0,
     kTorusArea, kTorusVolume, 0.03f},
    {PrimitiveType::Cylinder, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, Origin, false, 0,
     kCylinderArea, kCylinderVolume, 0.03f},
    {PrimitiveType::Capsule, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, CapsuleAxis, true, 0,
     kCapsuleArea, kCapsuleVolume, 0.03f},
    {PrimitiveType::Plane, {-5, 0, -5}, {5, 0, 5}, Origin, false, 40, 100, 0, 1e-5f},
    {PrimitiveType::Quad, {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, Origin, false, 4, 1, 0, 1e-5f},
};
// clang-format on

// Every shape at each detail: a coarse mesh keeps every property but the closeness of its area and
// volume to the ideal shape's, whose error grows fourfold with segments twice as long.
struct DetailCase {
  PrimitiveCase shape;
  MeshDetail detail;
  float tolerance() const { return shape.tolerance * (detail == MeshDetail::Coarse ? 4 : 1); }
};

std::vector<DetailCase> AllDetails() {
  std::vector<DetailCase> cases;
  for (const MeshDetail detail : {MeshDetail::Full, MeshDetail::Coarse})
    for (const PrimitiveCase& c : kCases) cases.push_back({c, detail});
  return cases;
}

void PrintTo(const DetailCase& c, std::ostream* os) {
  *os << PrimitiveName(c.shape.type) << (c.detail == MeshDetail::Coarse ? " coarse" : "");
}

class PrimitiveMeshTest : public ::testing::TestWithParam<DetailCase> {
 protected:
  const Mesh& mesh_ = PrimitiveMesh(GetParam().shape.type, GetParam().detail);

  glm::vec3 Corner(std::size_t triangle, int k) const {
    return mesh_.positions[mesh_.indices[triangle * 3 + static_cast<std::size_t>(k)]];
  }
};

TEST_P(PrimitiveMeshTest, ArraysAndIndicesAreConsistent) {
  EXPECT_EQ(mesh_.name, PrimitiveName(GetParam().shape.type));
  ASSERT_FALSE(mesh_.positions.empty());
  EXPECT_EQ(mesh_.normals.size(), mesh_.positions.size());
  EXPECT_EQ(mesh_.uvs.size(), mesh_.positions.size());
  ASSERT_EQ(mesh_.indices.size() % 3, 0u);
  ASSERT_GT(mesh_.TriangleCount(), 0u);
  for (std::uint32_t i : mesh_.indices) ASSERT_LT(i, mesh_.positions.size());
  for (const glm::vec2& uv : mesh_.uvs) {
    EXPECT_TRUE(uv.x >= 0 && uv.x <= 1 && uv.y >= 0 && uv.y <= 1) << uv.x << ", " << uv.y;
  }
}

TEST_P(PrimitiveMeshTest, NormalsAreUnitAndPointOutward) {
  const PrimitiveCase& c = GetParam().shape;
  for (std::size_t i = 0; i < mesh_.positions.size(); ++i) {
    const glm::vec3 p = mesh_.positions[i];
    const glm::vec3 n = mesh_.normals[i];
    ASSERT_NEAR(glm::length(n), 1.0f, 1e-5f) << i;
    const glm::vec3 away = p - c.core(p);
    if (c.type == PrimitiveType::Plane) {
      ASSERT_EQ(n, glm::vec3(0, 1, 0));
    } else if (c.type == PrimitiveType::Quad) {
      ASSERT_EQ(n, glm::vec3(0, 0, -1));
    } else {
      ASSERT_GT(glm::dot(n, away), 0) << i;
    }
    if (c.smooth) {
      const glm::vec3 expected = glm::normalize(away);
      ASSERT_NEAR(glm::length(n - expected), 0, 1e-5f) << i;
    }
  }
}

// Counter-clockwise seen from outside: each triangle's geometric normal agrees with the
// vertex normals at its corners.
TEST_P(PrimitiveMeshTest, TrianglesWindCounterClockwiseFromOutside) {
  for (std::size_t t = 0; t < mesh_.TriangleCount(); ++t) {
    const glm::vec3 face = glm::cross(Corner(t, 1) - Corner(t, 0), Corner(t, 2) - Corner(t, 0));
    ASSERT_GT(glm::length(face), 1e-7f) << "degenerate triangle " << t;
    for (int k = 0; k < 3; ++k) {
      const glm::vec3 n = mesh_.normals[mesh_.indices[t * 3 + static_cast<std::size_t>(k)]];
      ASSERT_GT(glm::dot(glm::normalize(face), n), 0.5f) << "triangle " << t;
    }
  }
}

TEST_P(PrimitiveMeshTest, BoundsMatchTheStatedSize) {
  const PrimitiveCase& c = GetParam().shape;
  for (int a = 0; a < 3; ++a) {
    EXPECT_NEAR(mesh_.bounds_min[a], c.bounds_min[a], 1e-5f) << "axis " << a;
    EXPECT_NEAR(mesh_.bounds_max[a], c.bounds_max[a], 1e-5f) << "axis " << a;
  }
  Mesh copy = mesh_;
  copy.bounds_min = copy.bounds_max = glm::vec3(42);
  copy.RecomputeBounds();
  EXPECT_EQ(copy.bounds_min, mesh_.bounds_min);
  EXPECT_EQ(copy.bounds_max, mesh_.bounds_max);
}

TEST_P(PrimitiveMeshTest, AreaAndEnclosedVolumeMatchTheShape) {
  const PrimitiveCase& c = GetParam().shape;
  double area = 0, volume = 0;
  for (std::size_t t = 0; t < mesh_.TriangleCount(); ++t) {
    const glm::dvec3 a = Corner(t, 0), b = Corner(t, 1), d = Corner(t, 2);
    area += glm::length(glm::cross(b - a, d - a)) / 2;
    volume += glm::dot(a, glm::cross(b, d)) / 6;  // signed: positive when wound outward
  }
  EXPECT_NEAR(area, c.area, c.area * GetParam().tolerance());
  if (c.open_edges == 0) {
    EXPECT_NEAR(volume, c.volume, c.volume * GetParam().tolerance());
  }
}

// After welding vertices that share a position (seams, poles, cube corners), a consistently
// wound surface uses each directed edge once; an edge whose reverse is missing lies on a rim,
// and only the flat shapes have one (10 cells a side for the plane, 4 sides for the quad).
TEST_P(PrimitiveMeshTest, SurfaceIsWatertightExceptForFlatShapesRims) {
  std::map<std::tuple<long, long, long>, int> ids;
  std::vector<int> weld(mesh_.positions.size());
  for (std::size_t i = 0; i < mesh_.positions.size(); ++i) {
    const glm::vec3 q = glm::round(mesh_.positions[i] * 1e4f);
    const auto key = std::tuple(std::lround(q.x), std::lround(q.y), std::lround(q.z));
    weld[i] = ids.try_emplace(key, static_cast<int>(ids.size())).first->second;
  }
  std::map<std::pair<int, int>, int> edges;
  for (std::size_t t = 0; t < mesh_.TriangleCount(); ++t) {
    for (int k = 0; k < 3; ++k) {
      const int a = weld[mesh_.indices[t * 3 + static_cast<std::size_t>(k)]];
      const int b = weld[mesh_.indices[t * 3 + static_cast<std::size_t>((k + 1) % 3)]];
      ++edges[{a, b}];
    }
  }
  int open_edges = 0;
  for (const auto& [edge, count] : edges) {
    ASSERT_EQ(count, 1) << "edge " << edge.first << "-" << edge.second << " used twice one way";
    open_edges += edges.count({edge.second, edge.first}) == 0 ? 1 : 0;
  }
  EXPECT_EQ(open_edges, GetParam().shape.open_edges);
}

INSTANTIATE_TEST_SUITE_P(AllPrimitives, PrimitiveMeshTest, ::testing::ValuesIn(AllDetails()),
                         [](const auto& param_info) {
                           return std::string(PrimitiveName(param_info.param.shape.type)) +
                                  (param_info.param.detail == MeshDetail::Coarse ? "_coarse" : "");
                         });

// A quad is a sign or a picture: seen from its front (a camera at -z looking along +z, whose right
// is +x in the engine's left-handed frame) its texture's u grows to the right and v upward.
TEST(PrimitiveMeshQuadTest, ReadsTheRightWayRoundFromItsFront) {
  const Mesh& quad = PrimitiveMesh(PrimitiveType::Quad);
  for (std::size_t i = 0; i < quad.positions.size(); ++i) {
    EXPECT_NEAR(quad.uvs[i].x, quad.positions[i].x + 0.5f, 1e-6f) << i;
    EXPECT_NEAR(quad.uvs[i].y, quad.positions[i].y + 0.5f, 1e-6f) << i;
  }
}

// Coarse round shapes have half the segments each way they are round (a quarter of the sphere's
// triangles, half of the cylinder's); flat ones are the same mesh.
TEST(PrimitiveMeshDetailTest, CoarseRoundShapesHaveHalfTheSegments) {
  for (const PrimitiveCase& c : kCases) {
    const Mesh& full = PrimitiveMesh(c.type);
    const Mesh& coarse = PrimitiveMesh(c.type, MeshDetail::Coarse);
    EXPECT_EQ(&full, &PrimitiveMesh(c.type, MeshDetail::Full)) << PrimitiveName(c.type);
    if (c.type == PrimitiveType::Cube || c.type == PrimitiveType::Plane || c.type == PrimitiveType::Quad) {
      EXPECT_EQ(coarse.indices, full.indices) << PrimitiveName(c.type);
    } else {
      const size_t fewer = c.type == PrimitiveType::Cylinder ? 2 : 4;
      EXPECT_NEAR(static_cast<double>(coarse.TriangleCount() * fewer), static_cast<double>(full.TriangleCount()),
                  full.TriangleCount() * 0.1)
          << PrimitiveName(c.type);
    }
  }
}

TEST(PrimitiveMeshNamesTest, NamesRoundTripIgnoringCase) {
  for (const PrimitiveCase& c : kCases) {
    const std::string name(PrimitiveName(c.type));
    ASSERT_FALSE(name.empty());
    EXPECT_EQ(PrimitiveFromName(name), c.type);
    std::string upper = name;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](char ch) { return static_cast<char>(ch - 'a' + 'A'); });
    EXPECT_EQ(PrimitiveFromName(upper), c.type) << upper;
  }
  EXPECT_EQ(PrimitiveFromName("Torus"), PrimitiveType::Torus);
  for (const char* bad : {"", "cub", "cubes", "donut", " sphere"}) {
    EXPECT_EQ(PrimitiveFromName(bad), std::nullopt) << bad;
  }
}

TEST(PrimitiveMeshSharingTest, EveryThreadGetsTheSameInstance) {
  std::vector<const Mesh*> seen(8);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < seen.size(); ++i) {
    threads.emplace_back([&seen, i] { seen[i] = &PrimitiveMesh(PrimitiveType::Torus); });
  }
  for (std::thread& t : threads) t.join();
  for (const Mesh* m : seen) EXPECT_EQ(m, &PrimitiveMesh(PrimitiveType::Torus));
  EXPECT_NE(&PrimitiveMesh(PrimitiveType::Cube), &PrimitiveMesh(PrimitiveType::Sphere));
}

}  // namespace
}  // namespace engine
