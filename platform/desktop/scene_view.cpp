// Gathering the scene's render data for the desktop renderer.
#include "platform/desktop/scene_view.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/camera.h"
#include "platform/engine/engine.h"
#include "platform/engine/material.h"
#include "platform/engine/particles.h"
#include "platform/engine/render.h"
#include "platform/engine/transform.h"

namespace desktop {
namespace {

// Turns the engine's live scene into one plain SceneView value, keeping no state between calls.
// CollectScene fills in the light settings and background first and stops there when no main
// camera exists; otherwise it adds the camera, one light, the visible meshes and the billboards of
// active particle systems. ParticleBurst works each particle out afresh from the system's clock
// and an emission index, so the same clock reading and settings give the same billboards.
constexpr int kMaxBurst = 24;

// A fixed direction per emission index, spread evenly over the sphere (golden-angle spiral), so a
// particle keeps its heading for its whole life.
glm::vec3 BurstDirection(int64_t index) {
  // Index 0 gives f = 0 and y = 1, straight up; index 1 gives f = 0.618, y = -0.236 and r = 0.972.
  // Equal steps in y cover equal areas of a sphere, so the poles do not crowd.
  const double f = std::fmod(static_cast<double>(index) * 0.6180339887, 1.0);
  const float y = static_cast<float>(1.0 - 2.0 * f);
  const float r = std::sqrt(std::max(0.0f, 1.0f - y * y));
  const float phi = static_cast<float>(std::fmod(static_cast<double>(index) * 2.399963, 6.283185307));
  return {r * std::cos(phi), y, r * std::sin(phi)};
}

}  // namespace

std::vector<Billboard> ParticleBurst(const engine::ParticleSystem& system, const glm::vec3& origin) {
  std::vector<Billboard> out;
  if (!system.IsPlaying() || !(system.start_lifetime > 0)) return out;
  const float time = system.Time();
  const float lifetime = system.start_lifetime;
  // A rate of zero or less reads as a single burst at the start of the cycle.
  const bool burst = !(system.emission_rate > 0);
  // At a rate of 10 and time 1.05 the newest index is 10, born at 1.0. A single burst runs through
  // indices 23 down to 0, all born at 0.
  const auto newest = burst ? int64_t{kMaxBurst - 1} : static_cast<int64_t>(std::floor(time * system.emission_rate));
  for (int k = 0; k < kMaxBurst; ++k) {
    const int64_t index = newest - k;
    if (index < 0) break;
    const float born = burst ? 0.0f : static_cast<float>(index) / system.emission_rate;
    const float age = time - born;
    // Rounding in the division can put a birth slightly after the clock, hence the test for a
    // negative age.
    if (age < 0 || age >= lifetime) continue;
    const float life = age / lifetime;
    Billboard b;
    b.position = origin + BurstDirection(index) * system.start_speed * age;
    // Halfway through its life a particle has 75% of its start size and half its start alpha.
    b.size = system.start_size * (1.0f - 0.5f * life);
    b.color = system.start_color;
    b.color.a *= 1.0f - life;
    out.push_back(b);
  }
  return out;
}

// The far clip must never show as an edge: the fog is complete by the camera's far clip (a virtual
// camera's is much nearer than the scene's fog end) and takes the sky's colour where the ground
// meets it, so the track's end melts into the sky instead of popping in.
namespace {

void FogToTheHorizon(SceneView& view) {
  view.fog_end = std::min(view.fog_end, view.far_clip * 0.98f);
  view.fog_start = std::min(view.fog_start, view.fog_end * 0.45f);
  if (!view.sky_texture || view.sky_texture->width <= 0) return;
  // Where a point at the fog's end down the track (+z), at ground level, lands on screen.
  const glm::vec4 clip =
      view.projection * view.view * glm::vec4(view.camera_position.x, 0, view.camera_position.z + view.fog_end, 1);
  const float down = clip.w > 0 ? std::clamp(0.5f - 0.5f * clip.y / clip.w, 0.0f, 1.0f) : 0.5f;
  const int x = std::clamp(static_cast<int>(down * static_cast<float>(view.sky_texture->width)), 0,
                           view.sky_texture->width - 1);
  view.fog_color = glm::vec3(view.sky_color) * glm::vec3(view.sky_texture->Pixel(x, 0));
}

}  // namespace

SceneView CollectScene(engine::Engine& engine) {
  SceneView view;
  const engine::RenderSettings& settings = engine.Materials().Settings();
  view.ambient = glm::vec3(settings.ambient_color);
  view.fog = settings.fog;
  view.fog_color = glm::vec3(settings.fog_color);
  view.fog_start = settings.fog_start;
  view.fog_end = settings.fog_end;

  engine::Camera* camera = engine::Camera::Main(engine);
  if (camera) view.sky_color = camera->background_color;
  if (engine::Material* sky = settings.sky_material.Get(engine.Materials())) {
    view.sky_color = sky->MainColor();
    view.sky_texture = sky->MainTexture();
    if (!view.sky_texture) view.sky_texture = sky->GetTexture("_RampTex");
  }
  if (!camera) return view;

  view.has_camera = true;
  view.view = camera->ViewMatrix();
  view.projection = camera->ProjectionMatrix();
  const engine::Transform& eye = camera->Xform();
  view.camera_position = eye.Position();
  view.camera_right = eye.Rotation() * glm::vec3(1, 0, 0);
  view.camera_up = eye.Rotation() * glm::vec3(0, 1, 0);
  view.near_clip = camera->near_clip;
  view.far_clip = camera->far_clip;
  if (view.fog) FogToTheHorizon(view);

  for (engine::Light* light : engine.FindObjectsOfType<engine::Light>()) {
    if (!light->IsActiveAndEnabled() || light->light_type != engine::LightType::Directional) continue;
    view.has_light = true;
    view.light_direction = glm::normalize(light->Xform().Forward());
    view.light_color = glm::vec3(light->color) * light->intensity;
    break;
  }

  for (engine::MeshRenderer* r : engine.FindObjectsOfType<engine::MeshRenderer>()) {
    if (!r->IsVisible()) continue;
    DrawItem item;
    item.mesh = r->mesh;
    item.model = r->Xform().LocalToWorld();
    item.color = r->EffectiveColor();
    item.texture = r->EffectiveTexture();
    view.items.push_back(std::move(item));
  }

  for (engine::ParticleSystem* p : engine.FindObjectsOfType<engine::ParticleSystem>()) {
    if (!p->IsActiveAndEnabled()) continue;
    std::vector<Billboard> burst = ParticleBurst(*p, p->Xform().Position());
    view.billboards.insert(view.billboards.end(), burst.begin(), burst.end());
  }
  return view;
}

}  // namespace desktop
