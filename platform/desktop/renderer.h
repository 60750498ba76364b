// The OpenGL 3.3 core renderer of a SceneView (scene_view.h): every mesh item lit by one directional
// light plus ambient, with linear fog, the sky ramp behind them, then particle billboards blended
// over. Also the texture cache that the UI painter shares, and reading the frame back.
// Software GL pays for every draw call and every shaded pixel, so items are drawn instanced: opaque
// ones grouped by mesh, texture and facing, each group one draw call, nearer groups (and, within a
// group, nearer items) first so hidden pixels fail the depth test before they are shaded, with the
// few items that fill much of the view (the road, the ground) drawn alone in their turn; the sky
// after them, only where nothing covers it, and not in the rows that a box's face is known to fill.
// Items whose bounds lie outside the camera's view are skipped, and the back faces of closed opaque
// meshes are culled when the camera is clearly outside them; round meshes seen small are drawn
// coarse. The fog, a large share of each pixel's cost, is worked out only where it can show: not
// for items wholly nearer than its start, and the road and the ground are drawn in two bands of
// rows split where their nearer part ends. Transparent items go last, farthest first, neighbours
// that share a mesh and texture in one draw. Relies on a current GL context (window.h). Limits: no shadows; transparent items sorted by
// the distance of their origins only.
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
  int state_changes = 0;  // a group's instances re-pointed counts as one
  int triangles = 0;      // submitted, before GL's own clipping and culling
};

// How items are drawn; the benchmark compares the picture of the default (and of the default at
// full detail) with drawing each item alone, in the scene's order, unculled, the sky first.
struct RenderOptions {
  bool batch = true;   // instanced groups, near first, sky after the opaque items
  bool cull = true;    // items out of view skipped, back faces of closed meshes culled
  bool coarse = true;  // round meshes seen small drawn coarse
  bool fog_where_needed = true;  // items wholly nearer than the fog's start drawn without fog
};

class Renderer {
 public:
  Renderer() = default;
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Compiles the shaders and makes the shared buffers; false with the GL error text.
  bool Init(std::string* error);
  void SetOptions(const RenderOptions& options) { options_ = options; }
  // Clears the default framebuffer and draws into its width x height pixels from `left` (the game's
  // area of a wider window).
  void Draw(const SceneView& view, int width, int height, int left = 0);
  TextureCache& Textures() { return textures_; }
  const RenderCounts& Counts() const { return counts_; }

 private:
  struct MeshBuffers {
    unsigned vao = 0, vbo = 0, ebo = 0;
    int index_count = 0;
    glm::vec3 low{0}, high{0};  // the vertices' bounding box
    glm::vec3 centre{0};        // and sphere
    float radius = 0;
    bool closed = false;  // no hole: from outside, its back faces are always hidden
    bool flat = false;    // flat faces: lit per vertex
  };
  // One instanced draw: `count` instances of instances_ from `first`.
  struct Batch {
    engine::PrimitiveType mesh = engine::PrimitiveType::Cube;
    engine::MeshDetail detail = engine::MeshDetail::Full;
    unsigned texture = 0;
    int facing = 0;  // 0: both faces drawn; 1: front faces wound clockwise on screen, -1: anticlockwise
    bool alone = false;  // an item that fills much of the view: drawn by itself, in its turn
    bool fogged = true;  // false: wholly nearer than the fog's start, drawn without fog
    int clear_rows = 0;  // fogged and alone: the view's rows from the bottom drawn without fog
    size_t first = 0, count = 0;
    float nearest = 0;  // the least distance from the camera to an item's bounds
  };
  const MeshBuffers& Mesh(engine::PrimitiveType type, engine::MeshDetail detail = engine::MeshDetail::Full);
  void DrawSky(const SceneView& view, int width, int height, bool behind_items);
  void PrepareItems(const SceneView& view, int height);
  void DrawBatches(const std::vector<Batch>& batches);
  void DrawBillboards(const SceneView& view);

  // The lit program's builds: lighting per pixel (round meshes) or per vertex (flat-faced ones),
  // with a texture or without (renderer.cpp).
  unsigned lit_programs_[8] = {};
  unsigned sky_program_ = 0, sprite_program_ = 0;
  unsigned empty_vao_ = 0;  // the sky's full-screen triangle has no vertex data
  unsigned sprite_vao_ = 0, sprite_vbo_ = 0;
  unsigned white_ = 0;
  unsigned instance_vbo_ = 0;
  std::map<std::pair<engine::PrimitiveType, engine::MeshDetail>, MeshBuffers> meshes_;
  TextureCache textures_;
  RenderOptions options_;
  int view_left_ = 0, view_width_ = 0, view_height_ = 0;  // the viewport of the Draw under way
  int sky_hidden_rows_ = 0;  // rows from the bottom known to show an opaque box: the sky skips them
  RenderCounts counts_;
  // Kept between frames so a frame allocates nothing once they have grown.
  struct Candidate {
    const DrawItem* item;
    Batch key;  // mesh, texture, facing; nearest
    float order;  // opaque: distance to its bounding box; transparent: distance of the origin
  };
  std::vector<Candidate> opaque_, blended_;
  std::vector<Batch> opaque_batches_, blended_batches_;
  std::vector<float> instances_;  // per instance: model matrix, colour, normal matrix (29 floats)
};

// The default framebuffer as RGBA, top row first.
std::vector<uint8_t> ReadPixels(int width, int height);
// Writes RGBA pixels (top row first) as a PNG; false with a message.
bool SavePng(const std::string& file, int width, int height, const std::vector<uint8_t>& rgba, std::string* error);

}  // namespace desktop
