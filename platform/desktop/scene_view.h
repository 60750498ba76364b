// What the desktop renderer draws of the engine's scene, gathered as plain data: the main camera's
// matrices and far clip, the sky behind everything, one directional light, ambient light and fog,
// every visible mesh renderer with its colour and texture (property blocks applied), and a burst of
// billboards for each playing particle system. Reading it needs no GL, so tests check it directly.
// Limits: one light (the first active directional one); particles are a look, not a simulation.
#pragma once
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "platform/engine/mesh.h"
#include "platform/engine/texture.h"

namespace engine {
class Engine;
class ParticleSystem;
}  // namespace engine

namespace desktop {

struct DrawItem {
  engine::PrimitiveType mesh = engine::PrimitiveType::Cube;
  glm::mat4 model{1.0f};
  glm::vec4 color{1.0f};
  std::shared_ptr<const engine::Texture> texture;  // null: colour only
};

struct Billboard {
  glm::vec3 position{0};
  float size = 1;  // world units, edge length
  glm::vec4 color{1.0f};
};

struct SceneView {
  bool has_camera = false;
  // Engine (left-handed) world to GL clip space: Camera::ViewMatrix and ProjectionMatrix.
  glm::mat4 view{1.0f};
  glm::mat4 projection{1.0f};
  glm::vec3 camera_position{0};
  glm::vec3 camera_right{1, 0, 0}, camera_up{0, 1, 0};  // billboards face the camera
  float near_clip = 0.3f, far_clip = 1000;

  // The background: sky_color times the sky texture, whose u runs from the top of the view (0) to
  // the bottom (1); with no sky material, the camera's background colour.
  glm::vec4 sky_color{0.19f, 0.30f, 0.47f, 1.0f};
  std::shared_ptr<const engine::Texture> sky_texture;

  bool has_light = false;
  glm::vec3 light_direction{0, -1, 0};  // the way the light travels, unit length
  glm::vec3 light_color{1.0f};          // colour times intensity
  glm::vec3 ambient{0.21f, 0.23f, 0.26f};
  bool fog = false;
  glm::vec3 fog_color{0.5f};
  float fog_start = 0, fog_end = 300;

  std::vector<DrawItem> items;
  std::vector<Billboard> billboards;
};

// Reads the scene as it stands after a frame. Without a main camera only the background is set.
SceneView CollectScene(engine::Engine& engine);

// The billboards of one playing system at `origin`: up to 24 particles flying out from it on fixed
// directions, each emitted 1/emission_rate after the one before and living start_lifetime seconds,
// so the burst grows, moves and fades with the system's clock. Empty when it is not playing.
std::vector<Billboard> ParticleBurst(const engine::ParticleSystem& system, const glm::vec3& origin);

}  // namespace desktop
