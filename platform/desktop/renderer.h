// The OpenGL 3.3 core renderer of a SceneView (scene_view.h): the sky ramp as the background, every
// mesh item lit by one directional light plus ambient, with linear fog, then particle billboards
// blended over. Also the texture cache that the UI painter shares, and reading the frame back.
// Relies on a current GL context (window.h). Limits: no shadows, no culling (the engine's winding
// is not relied on), transparent items sorted by distance of their origins only.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/desktop/scene_view.h"

namespace desktop {

// GL textures for engine textures, uploaded on first use and freed once the engine drops them.
class TextureCache {
 public:
  TextureCache() = default;
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // A GL texture name; 0 for null.
  unsigned Get(const std::shared_ptr<const engine::Texture>& texture);
  // Frees the textures whose engine texture is gone.
  void Collect();
  size_t Size() const { return entries_.size(); }

 private:
  struct Entry {
    std::weak_ptr<const engine::Texture> texture;
    unsigned id = 0;
  };
  std::map<const engine::Texture*, Entry> entries_;
};

// What the last Draw asked of GL: draw calls, and the state changes between them (program, vertex
// array and texture binds, capabilities switched on or off, blend and depth-write changes).
struct RenderCounts {
  int items = 0;          // mesh items in the scene view
  int drawn = 0;          // of them, those drawn (the rest are out of the camera's view)
  int draw_calls = 0;     // sky, items and billboards
  int state_changes = 0;
  int triangles = 0;      // submitted, before GL's own clipping
};

class Renderer {
 public:
  Renderer() = default;
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Compiles the shaders and makes the shared buffers; false with the GL error text.
  bool Init(std::string* error);
  // Clears the default framebuffer and draws into its width x height pixels from `left` (the game's
  // area of a wider window).
  void Draw(const SceneView& view, int width, int height, int left = 0);
  TextureCache& Textures() { return textures_; }
  const RenderCounts& Counts() const { return counts_; }

 private:
  struct MeshBuffers {
    unsigned vao = 0, vbo = 0, ebo = 0;
    int index_count = 0;
  };
  const MeshBuffers& Mesh(engine::PrimitiveType type);
  void DrawSky(const SceneView& view, int width, int height);
  void DrawItems(const SceneView& view);
  void DrawBillboards(const SceneView& view);

  unsigned lit_program_ = 0, sky_program_ = 0, sprite_program_ = 0;
  unsigned empty_vao_ = 0;  // the sky's full-screen triangle has no vertex data
  unsigned sprite_vao_ = 0, sprite_vbo_ = 0;
  unsigned white_ = 0;
  std::map<engine::PrimitiveType, MeshBuffers> meshes_;
  TextureCache textures_;
  RenderCounts counts_;
};

// The default framebuffer as RGBA, top row first.
std::vector<uint8_t> ReadPixels(int width, int height);
// Writes RGBA pixels (top row first) as a PNG; false with a message.
bool SavePng(const std::string& file, int width, int height, const std::vector<uint8_t>& rgba, std::string* error);

}  // namespace desktop
