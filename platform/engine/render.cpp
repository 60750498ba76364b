// Renderer property resolution, the scene render-settings component and the content registration
// of the render types.
#include "platform/engine/render.h"

#include "platform/engine/engine.h"
#include "platform/engine/registry.h"

namespace engine {

// Only the first slot counts here; null when the renderer has no materials.
Material* MeshRenderer::SharedMaterial() const {
  return materials.empty() ? nullptr : materials.front().Get(GetEngine().Materials());
}

// Replaces the first slot and leaves further slots alone. Clearing the flag makes the next
// InstanceMaterial call copy the new material instead of handing it out for editing.
void MeshRenderer::SetSharedMaterial(MaterialRef material) {
  if (materials.empty())
    materials.push_back(std::move(material));
  else
    materials.front() = std::move(material);
  instanced_ = false;
}

// The first call swaps the shared material for a private copy, so edits through the result do not
// reach other renderers. Later calls return that same copy until SetSharedMaterial is called.
Material& MeshRenderer::InstanceMaterial() {
  if (!instanced_) {
    const Material* shared = SharedMaterial();
    auto copy = shared ? std::make_shared<Material>(*shared) : std::make_shared<Material>("Default-Material");
    // A material named "Stone" becomes "Stone (Instance)"; with no material to copy, the name is
    // "Default-Material (Instance)".
    copy->SetName(copy->Name() + " (Instance)");
    SetSharedMaterial(MaterialRef(std::move(copy)));
    // Must follow SetSharedMaterial, which resets the flag; set earlier, it would be lost and each
    // call would make another copy.
    instanced_ = true;
  }
  return *SharedMaterial();
}

// The renderer's own property block wins, then the first material, then opaque white.
glm::vec4 MeshRenderer::EffectiveColor(std::string_view property) const {
  if (auto c = block_.FindColor(property)) return *c;
  const Material* m = SharedMaterial();
  return m ? m->GetColor(property) : glm::vec4(1);
}

// Same order as EffectiveColor, ending in 0 when there is no material.
float MeshRenderer::EffectiveFloat(std::string_view property) const {
  if (auto f = block_.FindFloat(property)) return *f;
  const Material* m = SharedMaterial();
  return m ? m->GetFloat(property) : 0.0f;
}

std::shared_ptr<const Texture> MeshRenderer::EffectiveTexture(std::string_view property) const {
  if (auto t = block_.FindTexture(property)) return t;
  const Material* m = SharedMaterial();
  return m ? m->GetTexture(property) : nullptr;
}

// Copies the values once into the settings shared through the engine. Later changes to these
// fields have no effect through this method, and if several such components wake, the last one
// wins.
void SceneRenderSettings::Awake() {
  RenderSettings& s = GetEngine().Materials().Settings();
  s.fog = fog;
  s.fog_color = fog_color;
  s.fog_start = fog_start;
  s.fog_end = fog_end;
  s.ambient_color = ambient_color;
  s.sky_material = sky_material;
}

void RegisterRenderComponents(ComponentRegistry& r) {
  std::vector<std::pair<std::string, int>> primitives;
  // A primitive missing from this list gets no name in the registry's enum entry.
  for (PrimitiveType p : {PrimitiveType::Cube, PrimitiveType::Sphere, PrimitiveType::Torus, PrimitiveType::Cylinder,
                          PrimitiveType::Capsule, PrimitiveType::Plane, PrimitiveType::Quad})
    primitives.emplace_back(std::string(PrimitiveName(p)), static_cast<int>(p));
  r.Enum<PrimitiveType>("PrimitiveType", std::move(primitives));
  // Unlike the primitives, these numbers are written by hand and must match the LightType
  // enumerators.
  r.Enum<LightType>("LightType", {{"Directional", 0}, {"Point", 1}});

  // The content field "color" fills the property block, which the Effective look-ups consult
  // before the material.
  r.Component<MeshRenderer>("MeshRenderer")
      .Field("mesh", &MeshRenderer::mesh)
      .Field("materials", &MeshRenderer::materials)
      .Field("color", &MeshRenderer::block_);
  r.Component<Camera>("Camera")
      .Field("field_of_view", &Camera::field_of_view)
      .Field("near_clip", &Camera::near_clip)
      .Field("far_clip", &Camera::far_clip)
      .Field("background_color", &Camera::background_color)
      .Field("orthographic", &Camera::orthographic)
      .Field("orthographic_size", &Camera::orthographic_size)
      .Field("depth", &Camera::depth);
  r.Component<Light>("Light")
      .Field("light_type", &Light::light_type)
      .Field("color", &Light::color)
      .Field("intensity", &Light::intensity)
      .Field("range", &Light::range);
  r.Component<SceneRenderSettings>("SceneRenderSettings")
      .Field("fog", &SceneRenderSettings::fog)
      .Field("fog_color", &SceneRenderSettings::fog_color)
      .Field("fog_start", &SceneRenderSettings::fog_start)
      .Field("fog_end", &SceneRenderSettings::fog_end)
      .Field("ambient_color", &SceneRenderSettings::ambient_color)
      .Field("sky_material", &SceneRenderSettings::sky_material);
}

}  // namespace engine
