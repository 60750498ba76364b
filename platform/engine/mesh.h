// Triangle meshes as plain vertex arrays, and the shared built-in primitive shapes.
// Relies on glm. Winding is counter-clockwise seen from outside (right-handed axes), normals
// are unit length and point out. Limits: one UV set, no tangents or vertex colours; the
// primitives are built once on first use and never change.
#pragma once

#include <cstddef>
#include <cstdint>
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct Mesh {
  std::string name;
  std::vector<glm::vec3> positions;
  std::vector<glm::vec3> normals;
  std::vector<glm::vec2> uvs;
  std::vector<std::uint32_t> indices;  // three per triangle
  glm::vec3 bounds_min{0};
  glm::vec3 bounds_max{0};

  // Fits the bounds to the positions; an empty mesh gets zero bounds.
  void RecomputeBounds();
  std::size_t TriangleCount() const { return indices.size() / 3; }
};

// Sizes, all centred on the origin: cube 1x1x1; sphere diameter 1; cylinder and capsule
// height 2 and diameter 1 along y; plane 10x10 in xz facing +y; quad 1x1 in xy facing -z;
// torus around y with ring radius 0.5 and tube radius 0.2.
enum class PrimitiveType { Cube, Sphere, Torus, Cylinder, Capsule, Plane, Quad };

// Coarse: the round shapes with half the segments each way they are round (a quarter of a sphere's
// triangles), for things seen small, where the full mesh's extra edges fall within a pixel; the
// flat shapes as they are.
enum class MeshDetail { Full, Coarse };

// Built once (thread-safe) and shared by every caller.
const Mesh& PrimitiveMesh(PrimitiveType type);
const Mesh& PrimitiveMesh(PrimitiveType type, MeshDetail detail);
// "cube", "sphere", ... ignoring ASCII case.
std::optional<PrimitiveType> PrimitiveFromName(std::string_view name);
// Lower-case name, as accepted by PrimitiveFromName; empty outside the enumeration.
std::string_view PrimitiveName(PrimitiveType type);

}  // namespace engine
