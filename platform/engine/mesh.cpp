// Builders for the primitive meshes: everything curved is one parametric grid of quads.
// Relies on glm. Grids are laid out with u to the right and v upwards as seen from outside,
// which makes the (u, v) quads counter-clockwise from outside. Limits: seams and poles
// duplicate vertices (for UVs), and triangles that collapse at a pole are dropped.
#include "platform/engine/mesh.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

constexpr double kTau = 2 * std::numbers::pi;
constexpr double kHalfPi = std::numbers::pi / 2;

struct Vertex {
  glm::vec3 position;
  glm::vec3 normal;
  glm::vec2 uv;
};

std::uint32_t AddVertex(Mesh& mesh, const Vertex& v) {
  mesh.positions.push_back(v.position);
  mesh.normals.push_back(v.normal);
  mesh.uvs.push_back(v.uv);
  return static_cast<std::uint32_t>(mesh.positions.size() - 1);
}

void AddTriangle(Mesh& mesh, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  const auto& p = mesh.positions;
  if (p[a] == p[b] || p[b] == p[c] || p[c] == p[a]) return;
  mesh.indices.insert(mesh.indices.end(), {a, b, c});
}

// A (cols x rows) grid of quads; vertex(j, i) gives the vertex at column j, row i.
template <class F>
void AddGrid(Mesh& mesh, int cols, int rows, F vertex) {
  const auto base = static_cast<std::uint32_t>(mesh.positions.size());
  for (int i = 0; i <= rows; ++i) {
    for (int j = 0; j <= cols; ++j) AddVertex(mesh, vertex(j, i));
  }
  const auto stride = static_cast<std::uint32_t>(cols + 1);
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < cols; ++j) {
      const std::uint32_t a =
          base + static_cast<std::uint32_t>(i) * stride + static_cast<std::uint32_t>(j);
      const std::uint32_t b = a + 1;
      const std::uint32_t c = b + stride;
      const std::uint32_t d = a + stride;
      AddTriangle(mesh, a, b, c);
      AddTriangle(mesh, a, c, d);
    }
  }
}

// Unit direction in xz at column j of n around y; column n is column 0 again, exactly, so
// seam vertices coincide.
glm::dvec3 Around(int j, int n) {
  const double theta = kTau * (j % n) / n;
  return {std::sin(theta), 0, std::cos(theta)};
}

// Unit vector at latitude row i of n (0 = south pole, n = north pole) and column j of cols.
glm::dvec3 OnSphere(int j, int cols, int i, int n) {
  if (i == 0) return {0, -1, 0};
  if (i == n) return {0, 1, 0};
  const double lat = -kHalfPi + std::numbers::pi * i / n;
  return Around(j, cols) * std::cos(lat) + glm::dvec3(0, std::sin(lat), 0);
}

// U at column j of a latitude row. Each pole triangle uses one pole vertex (column j of the
// south row for wedge j, column j + 1 of the north row for wedge j), placed mid-wedge.
float LatitudeU(int j, int cols, int row, int rows) {
  const float shift = row == 0 ? 0.5f : row == rows ? -0.5f : 0.0f;
  return std::clamp((static_cast<float>(j) + shift) / static_cast<float>(cols), 0.0f, 1.0f);
}

// One square face of the cube: outward normal n, with `up` as the texture's up direction.
void AddCubeFace(Mesh& mesh, glm::vec3 n, glm::vec3 up) {
  const glm::vec3 right = glm::cross(up, n);
  AddGrid(mesh, 1, 1, [&](int j, int i) {
    const glm::vec2 uv(j, i);
    return Vertex{n * 0.5f + right * (uv.x - 0.5f) + up * (uv.y - 0.5f), n, uv};
  });
}

Mesh BuildCube() {
  Mesh mesh;
  AddCubeFace(mesh, {0, 0, 1}, {0, 1, 0});
  AddCubeFace(mesh, {0, 0, -1}, {0, 1, 0});
  AddCubeFace(mesh, {1, 0, 0}, {0, 1, 0});
  AddCubeFace(mesh, {-1, 0, 0}, {0, 1, 0});
  AddCubeFace(mesh, {0, 1, 0}, {0, 0, -1});
  AddCubeFace(mesh, {0, -1, 0}, {0, 0, 1});
  return mesh;
}

// `fewer` divides a round shape's segment counts (1: full detail).
Mesh BuildSphere(int fewer) {
  const int kCols = 32 / fewer, kRows = 16 / fewer;
  constexpr double kRadius = 0.5;
  Mesh mesh;
  AddGrid(mesh, kCols, kRows, [&](int j, int i) {
    const glm::dvec3 n = OnSphere(j, kCols, i, kRows);
    return Vertex{glm::vec3(n * kRadius),
                  glm::vec3(n),
                  {LatitudeU(j, kCols, i, kRows), static_cast<float>(i) / kRows}};
  });
  return mesh;
}

Mesh BuildTorus(int fewer) {
  // Enough segments for a smooth silhouette on a hero object.
  const int kRingSegments = 48 / fewer, kTubeSegments = 24 / fewer;
  constexpr double kRing = 0.5, kTube = 0.2;
  Mesh mesh;
  AddGrid(mesh, kRingSegments, kTubeSegments, [&](int j, int i) {
    const glm::dvec3 radial = Around(j, kRingSegments);
    // Tube angle 0 is the outer equator; increasing it first moves up (+y).
    const double psi = kTau * (i % kTubeSegments) / kTubeSegments;
    const glm::dvec3 n = radial * std::cos(psi) + glm::dvec3(0, std::sin(psi), 0);
    return Vertex{glm::vec3(radial * kRing + n * kTube),
                  glm::vec3(n),
                  {static_cast<float>(j) / kRingSegments, static_cast<float>(i) / kTubeSegments}};
  });
  return mesh;
}

Mesh BuildCylinder(int fewer) {
  const int kCols = 32 / fewer;
  constexpr double kRadius = 0.5;
  Mesh mesh;
  AddGrid(mesh, kCols, 1, [&](int j, int i) {
    const glm::dvec3 n = Around(j, kCols);
    const glm::dvec3 p = n * kRadius + glm::dvec3(0, i == 0 ? -1 : 1, 0);
    return Vertex{
        glm::vec3(p), glm::vec3(n), {static_cast<float>(j) / kCols, static_cast<float>(i)}};
  });
  // Caps: flat fans with their own vertices so the rim keeps a hard edge. Their UVs are a
  // top-down (or bottom-up) projection of the disc onto the unit square.
  for (const float side : {1.0f, -1.0f}) {
    const glm::vec3 n(0, side, 0);
    const std::uint32_t centre = AddVertex(mesh, {n, n, {0.5f, 0.5f}});
    const auto first = static_cast<std::uint32_t>(mesh.positions.size());
    for (int j = 0; j < kCols; ++j) {
      const glm::vec3 p = glm::vec3(Around(j, kCols) * kRadius) + n;
      AddVertex(mesh, {p, n, {p.x + 0.5f, 0.5f - side * p.z}});
    }
    for (int j = 0; j < kCols; ++j) {
      const std::uint32_t a = first + static_cast<std::uint32_t>(j);
      const std::uint32_t b = first + static_cast<std::uint32_t>((j + 1) % kCols);
      if (side > 0) {
        AddTriangle(mesh, centre, a, b);
      } else {
        AddTriangle(mesh, centre, b, a);
      }
    }
  }
  return mesh;
}

Mesh BuildCapsule(int fewer) {
  // Two hemispheres of kHalfRows latitude rows each; their equators, one at y = -0.5 and one
  // at y = +0.5, are joined by the straight middle band of the grid.
  const int kCols = 32 / fewer, kHalfRows = 8 / fewer;
  const int kRows = 2 * kHalfRows + 1;
  constexpr double kRadius = 0.5, kHalfSpan = 0.5;
  Mesh mesh;
  AddGrid(mesh, kCols, kRows, [&](int j, int i) {
    const bool top = i > kHalfRows;
    const int sphere_row = top ? i - 1 : i;  // row on a 2*kHalfRows sphere
    const glm::dvec3 n = OnSphere(j, kCols, sphere_row, 2 * kHalfRows);
    const glm::dvec3 p = n * kRadius + glm::dvec3(0, top ? kHalfSpan : -kHalfSpan, 0);
    return Vertex{glm::vec3(p),
                  glm::vec3(n),
                  {LatitudeU(j, kCols, i, kRows), static_cast<float>((p.y + 1) / 2)}};
  });
  return mesh;
}

Mesh BuildPlane() {
  constexpr int kCells = 10;
  constexpr float kSize = 10;
  Mesh mesh;
  // Seen from above, +x is right and -z is up.
  AddGrid(mesh, kCells, kCells, [](int j, int i) {
    const glm::vec2 uv(static_cast<float>(j) / kCells, static_cast<float>(i) / kCells);
    return Vertex{{(uv.x - 0.5f) * kSize, 0, (0.5f - uv.y) * kSize}, {0, 1, 0}, uv};
  });
  return mesh;
}

Mesh BuildQuad() {
  Mesh mesh;
  // Seen from its front (from -z, looking along +z) +x is on the right in this left-handed frame:
  // u grows with x so that a texture reads the right way round there.
  AddGrid(mesh, 1, 1, [](int j, int i) {
    const glm::vec2 uv(j, i);
    return Vertex{{0.5f - uv.x, uv.y - 0.5f, 0}, {0, 0, -1}, {1 - uv.x, uv.y}};
  });
  return mesh;
}

constexpr std::array<std::string_view, 7> kNames{"cube",    "sphere", "torus", "cylinder",
                                                 "capsule", "plane",  "quad"};

std::array<Mesh, kNames.size()> BuildAll(int fewer) {
  std::array<Mesh, kNames.size()> meshes{BuildCube(),           BuildSphere(fewer),  BuildTorus(fewer),
                                         BuildCylinder(fewer), BuildCapsule(fewer), BuildPlane(),
                                         BuildQuad()};
  for (std::size_t i = 0; i < meshes.size(); ++i) {
    meshes[i].name = std::string(kNames[i]);
    meshes[i].RecomputeBounds();
  }
  return meshes;
}

constexpr char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

void Mesh::RecomputeBounds() {
  if (positions.empty()) {
    bounds_min = bounds_max = glm::vec3(0);
    return;
  }
  bounds_min = bounds_max = positions.front();
  for (const glm::vec3& p : positions) {
    bounds_min = glm::min(bounds_min, p);
    bounds_max = glm::max(bounds_max, p);
  }
}

const Mesh& PrimitiveMesh(PrimitiveType type) { return PrimitiveMesh(type, MeshDetail::Full); }

const Mesh& PrimitiveMesh(PrimitiveType type, MeshDetail detail) {
  assert(static_cast<std::size_t>(type) < kNames.size());
  // Each set is built at its first use: headless runs never ask for the coarse one.
  if (detail == MeshDetail::Coarse) {
    static const std::array<Mesh, kNames.size()> coarse = BuildAll(2);
    return coarse[static_cast<std::size_t>(type)];
  }
  static const std::array<Mesh, kNames.size()> full = BuildAll(1);
  return full[static_cast<std::size_t>(type)];
}

std::optional<PrimitiveType> PrimitiveFromName(std::string_view name) {
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    if (std::equal(name.begin(), name.end(), kNames[i].begin(), kNames[i].end(),
                   [](char a, char b) { return Lower(a) == b; })) {
      return static_cast<PrimitiveType>(i);
    }
  }
  return std::nullopt;
}

std::string_view PrimitiveName(PrimitiveType type) {
  const auto i = static_cast<std::size_t>(type);
  return i < kNames.size() ? kNames[i] : std::string_view{};
}

}  // namespace engine
