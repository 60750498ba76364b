// What the front end draws: mesh renderers (a primitive mesh, shared materials, per-renderer
// overrides), lights, the camera (camera.h), materials and render settings (material.h), and a
// component that puts a scene's fog, ambient and sky into the render settings.
// Relies on mesh.h for shapes and on the engine's MaterialLibrary (Engine::Materials()).
// Limits: one mesh per renderer, drawn with its first material; no render queue or culling here.
#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "platform/engine/camera.h"
#include "platform/engine/component.h"
#include "platform/engine/material.h"
#include "platform/engine/mesh.h"

namespace engine {

class ComponentRegistry;

class MeshRenderer final : public Component {
 public:
  PrimitiveType mesh = PrimitiveType::Cube;
  // Shared: changing one of these materials changes every renderer that uses it.
  std::vector<MaterialRef> materials;

  const Mesh& GetMesh() const { return PrimitiveMesh(mesh); }
  bool IsVisible() const { return IsActiveAndEnabled(); }

  // The first material, resolved through the engine's library; null when there is none.
  Material* SharedMaterial() const;
  // Replaces the first material (and drops a private copy made by InstanceMaterial).
  void SetSharedMaterial(MaterialRef material);
  // This renderer's private copy of its first material, made on the first call and returned by
  // later ones; changing it changes this renderer only. With no material, a default one is made.
  Material& InstanceMaterial();
  bool HasInstancedMaterial() const { return instanced_; }

  // Overrides for this renderer only, on top of whatever material it has (shared or instanced).
  void SetPropertyBlock(const MaterialPropertyBlock& block) { block_ = block; }
  const MaterialPropertyBlock& GetPropertyBlock() const { return block_; }

  // What the renderer shows for a property: its block's override, else its first material's value
  // (white, 0 or null when there is no material or the material lacks it).
  glm::vec4 EffectiveColor(std::string_view property = kMainColor) const;
  float EffectiveFloat(std::string_view property) const;
  std::shared_ptr<const Texture> EffectiveTexture(std::string_view property = kMainTexture) const;

 private:
  friend void RegisterRenderComponents(ComponentRegistry& registry);
  MaterialPropertyBlock block_;  // content field "color"
  bool instanced_ = false;
};

enum class LightType { Directional, Point };

class Light final : public Component {
 public:
  // Not "type": content files use that key for the component's own type name.
  LightType light_type = LightType::Directional;  // a directional light shines along its forward axis
  glm::vec4 color{1.0f, 0.96f, 0.84f, 1.0f};
  float intensity = 1;
  float range = 10;  // point lights
};

// Copies its fields into the engine's render settings when it wakes: the way a scene file sets
// its fog, ambient light and sky.
class SceneRenderSettings final : public Component {
 public:
  bool fog = false;
  glm::vec4 fog_color{0.5f, 0.5f, 0.5f, 1.0f};
  float fog_start = 0;
  float fog_end = 300;
  glm::vec4 ambient_color{0.21f, 0.23f, 0.26f, 1.0f};
  MaterialRef sky_material;

  void Awake() override;
};

// MeshRenderer ("mesh", "materials", "color"), Camera, Light and SceneRenderSettings, with the
// PrimitiveType and LightType enumerations.
void RegisterRenderComponents(ComponentRegistry& registry);

}  // namespace engine
