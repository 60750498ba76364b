// GL 3.3 core drawing of the scene view. Function prototypes come from the system's libGL, which
// exports every core entry point on Linux, so no loader is needed.
#include "platform/desktop/renderer.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/type_ptr.hpp>

namespace desktop {
namespace {

// Instanced: each instance brings its model matrix, colour and normal matrix (PointInstances). Four
// builds of the lit program: FLAT_FACES for meshes whose faces are flat (every vertex of a face
// carries the face's normal), lit once per vertex and the lit colour taken flat, since the light is
// the same across the face; without it, lit per pixel along the interpolated normal; TEXTURED or
// not, so that items without a texture interpolate and sample nothing. Fog keeps
// distance * scale + offset of the colour (all of it without fog: scale 0, offset 1), the distance
// taken from the eye-to-point vector, which interpolates exactly.
constexpr const char* kLitVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 i_model0;
layout(location = 4) in vec4 i_model1;
layout(location = 5) in vec4 i_model2;
layout(location = 6) in vec4 i_model3;
layout(location = 7) in vec4 i_color;
layout(location = 8) in vec3 i_normal0;
layout(location = 9) in vec3 i_normal1;
layout(location = 10) in vec3 i_normal2;
uniform mat4 u_view_projection;
uniform int u_has_light;
uniform vec3 u_light_direction;
uniform vec3 u_light_color;
uniform vec3 u_ambient;
uniform vec3 u_eye;
#ifdef FOGGED
out vec3 v_from_eye;
#endif
#ifdef TEXTURED
out vec2 v_uv;
#endif
flat out vec4 v_color;  // with FLAT_FACES, lit
#ifndef FLAT_FACES
out vec3 v_normal;
#endif
void main() {
  vec4 world = mat4(i_model0, i_model1, i_model2, i_model3) * vec4(a_position, 1.0);
#ifdef FOGGED
  v_from_eye = world.xyz - u_eye;
#endif
  vec3 normal = mat3(i_normal0, i_normal1, i_normal2) * a_normal;
#ifdef FLAT_FACES
  vec3 light = vec3(1.0);
  if (u_has_light == 1) light = u_ambient + u_light_color * max(dot(normalize(normal), -u_light_direction), 0.0);
  v_color = vec4(i_color.rgb * light, i_color.a);
#else
  v_color = i_color;
  v_normal = normal;
#endif
#ifdef TEXTURED
  v_uv = a_uv;
#endif
  gl_Position = u_view_projection * world;
}
)";

constexpr const char* kLitFragment = R"(
#ifdef FOGGED
in vec3 v_from_eye;
#endif
#ifdef TEXTURED
in vec2 v_uv;
uniform sampler2D u_texture;
#endif
flat in vec4 v_color;
#ifndef FLAT_FACES
in vec3 v_normal;
#endif
uniform int u_has_light;
uniform vec3 u_light_direction;
uniform vec3 u_light_color;
uniform vec3 u_ambient;
uniform vec3 u_fog_color;
uniform float u_fog_scale;
uniform float u_fog_offset;
out vec4 frag;
void main() {
  vec4 base = v_color;
#ifdef TEXTURED
  base *= texture(u_texture, v_uv);
#endif
  vec3 rgb = base.rgb;
#ifndef FLAT_FACES
  if (u_has_light == 1) {
    vec3 n = normalize(v_normal);
    rgb *= u_ambient + u_light_color * max(dot(n, -u_light_direction), 0.0);
  }
#endif
#ifdef FOGGED
  rgb = mix(u_fog_color, rgb, clamp(length(v_from_eye) * u_fog_scale + u_fog_offset, 0.0, 1.0));
#endif
  frag = vec4(rgb, base.a);
}
)";

// One triangle that covers the screen, made from the vertex index alone, at the far end of the
// depth range: drawn after the opaque items, it fills only what they left uncovered.
constexpr const char* kSkyVertex = R"(#version 330 core
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  gl_Position = vec4(p * 2.0 - 1.0, 1.0, 1.0);
}
)";

// The sky triangle carries no texture coordinates, so the height on screen is taken from
// gl_FragCoord, which counts from the bottom. The ramp is read along the texture's u axis: its
// left end is the top of the view and its right end the bottom.
constexpr const char* kSkyFragment = R"(#version 330 core
uniform vec4 u_color;
uniform sampler2D u_texture;
uniform float u_height;
out vec4 frag;
void main() {
  float down = 1.0 - gl_FragCoord.y / u_height;  // 0 at the top of the view, 1 at the bottom
  frag = vec4((u_color * texture(u_texture, vec2(down, 0.5))).rgb, 1.0);
}
)";

// Positions arrive in world space, already turned to the camera by DrawBillboards, so there is no
// model matrix. a_corner runs from -1 to 1 over the quad, and its length lets the fragment shader
// cut out the circle.
constexpr const char* kSpriteVertex = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_corner;
layout(location = 2) in vec4 a_color;
uniform mat4 u_view_projection;
out vec2 v_corner;
out vec4 v_color;
void main() {
  v_corner = a_corner;
  v_color = a_color;
  gl_Position = u_view_projection * vec4(a_position, 1.0);
}
)";

// Round, soft-edged particles.
constexpr const char* kSpriteFragment = R"(#version 330 core
in vec2 v_corner;
in vec4 v_color;
out vec4 frag;
void main() {
  float r = length(v_corner);
  if (r > 1.0) discard;
  frag = vec4(v_color.rgb, v_color.a * (1.0 - r * r));
}
)";

// Returns 0 on failure, which GL never gives to a real shader, and leaves nothing to delete. A log
// longer than the buffer is cut short.
GLuint Compile(GLenum kind, const char* source, std::string* error) {
  const GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok) return shader;
  char log[1024] = {};
  glGetShaderInfoLog(shader, sizeof log, nullptr, log);
  if (error) *error = std::string("shader: ") + log;
  glDeleteShader(shader);
  return 0;
}

// Gives a program the caller owns, or 0 with the message of the stage that failed. Each failure
// path deletes what was made before it.
GLuint Link(const char* vertex, const char* fragment, std::string* error) {
  const GLuint vs = Compile(GL_VERTEX_SHADER, vertex, error);
  if (!vs) return 0;
  const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, error);
  if (!fs) {
    glDeleteShader(vs);
    return 0;
  }
  const GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // An attached shader is only marked for deletion here; GL frees it together with the program, so
  // neither handle has to be kept.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok) return program;
  char log[1024] = {};
  glGetProgramInfoLog(program, sizeof log, nullptr, log);
  if (error) *error = std::string("program: ") + log;
  glDeleteProgram(program);
  return 0;
}

// A uniform the linker dropped gives -1, and the glUniform calls ignore that location.
GLint At(GLuint program, const char* name) { return glGetUniformLocation(program, name); }

// An instance's attributes, in the order of the lit shader's locations 3-10.
constexpr int kInstanceFloats = 16 + 4 + 9;
constexpr GLsizei kInstanceStride = kInstanceFloats * sizeof(float);

// The closed primitives: every edge shared by two triangles (the mesh tests check it).
bool Closed(engine::PrimitiveType type) {
  return type != engine::PrimitiveType::Plane && type != engine::PrimitiveType::Quad;
}

// The lit programs' builds, indexed by these bits.
constexpr int kFlatFaces = 1, kTextured = 2, kFogged = 4, kLitBuilds = 8;

// The primitives made of flat faces, each face's vertices carrying its normal.
bool FlatFaced(engine::PrimitiveType type) {
  return type == engine::PrimitiveType::Cube || type == engine::PrimitiveType::Plane ||
         type == engine::PrimitiveType::Quad;
}

// Points the instance attributes at the instance buffer from instance `first` on.
void PointInstances(size_t first) {
  const size_t base = first * kInstanceStride;
  for (GLuint i = 0; i < 4; ++i)
    glVertexAttribPointer(3 + i, 4, GL_FLOAT, GL_FALSE, kInstanceStride,
                          reinterpret_cast<void*>(base + i * 4 * sizeof(float)));
  glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, kInstanceStride, reinterpret_cast<void*>(base + 16 * sizeof(float)));
  for (GLuint i = 0; i < 3; ++i)
    glVertexAttribPointer(8 + i, 3, GL_FLOAT, GL_FALSE, kInstanceStride,
                          reinterpret_cast<void*>(base + (20 + i * 3) * sizeof(float)));
}

// The layout is described to GL by the attribute pointers in Init; a change here needs the same
// change there and in the sprite vertex shader.
struct SpriteVertex {
  glm::vec3 position;
  glm::vec2 corner;
  glm::vec4 color;
};

}  // namespace

// ---- Textures ----------------------------------------------------------------------------------

TextureCache::~TextureCache() {
  // Deleting textures needs the GL context, so it must still be current when the cache is
  // destroyed.
  for (auto& [key, entry] : entries_) glDeleteTextures(1, &entry.id);
}

// Returns 0 when there is nothing to draw with, and the drawing code then binds white_. The pixels
// are uploaded once per texture object: later changes to the same object's pixels are not seen.
unsigned TextureCache::Get(const std::shared_ptr<const engine::Texture>& texture) {
  if (!texture || texture->width <= 0 || texture->height <= 0) return 0;
  auto it = entries_.find(texture.get());
  // The same address may have been reused by a newer texture after the old one was freed.
  if (it != entries_.end() && it->second.texture.lock() == texture) return it->second.id;
  // An entry that gets this far belongs to a texture that is gone, so its GL texture is freed
  // before the address is used again.
  if (it != entries_.end()) {
    glDeleteTextures(1, &it->second.id);
    entries_.erase(it);
  }
  const auto w = static_cast<size_t>(texture->width), h = static_cast<size_t>(texture->height);
  // The copy below reads four bytes for each pixel, so a shorter buffer is refused.
  if (texture->rgba.size() < w * h * 4) return 0;
  // GL's first row is the bottom one (v = 0); the engine's is the top.
  std::vector<uint8_t> flipped(w * h * 4);
  // Row 0 of the copy takes the last source row: with h at 3, rows 0, 1, 2 come from 2, 1, 0.
  for (size_t row = 0; row < h; ++row)
    std::copy_n(texture->rgba.begin() + static_cast<std::ptrdiff_t>((h - 1 - row) * w * 4), w * 4,
                flipped.begin() + static_cast<std::ptrdiff_t>(row * w * 4));
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width, texture->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               flipped.data());
  // Small tiles such as the road's read as crisp stripes, not blurred ones.
  const bool tiny = texture->width <= 16 && texture->height <= 16;
  // The filter has to be set: GL's default for shrinking expects mipmaps, and without them the
  // texture would count as incomplete and not sample properly.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, tiny ? GL_NEAREST : GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, tiny ? GL_NEAREST : GL_LINEAR);
  // Repeating lets texture coordinates beyond 1 tile the image over a surface.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  // The entry holds a weak reference, so the cache doesn't keep a texture alive and Collect can
  // tell when its owners have let go.
  entries_[texture.get()] = {texture, id};
  return id;
}

// Runs at the end of Draw, when no lookup result is still in use. erase gives the next entry, so
// the loop steps forward only when it keeps one.
void TextureCache::Collect() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.texture.expired()) {
      glDeleteTextures(1, &it->second.id);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

// ---- Renderer ----------------------------------------------------------------------------------

Renderer::~Renderer() {
  for (auto& [key, m] : meshes_) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ebo);
  }
  if (sprite_vao_) glDeleteVertexArrays(1, &sprite_vao_);
  if (sprite_vbo_) glDeleteBuffers(1, &sprite_vbo_);
  if (instance_vbo_) glDeleteBuffers(1, &instance_vbo_);
  if (empty_vao_) glDeleteVertexArrays(1, &empty_vao_);
  if (white_) glDeleteTextures(1, &white_);
  for (GLuint p : lit_programs_)
    if (p) glDeleteProgram(p);
  for (GLuint p : {sky_program_, sprite_program_})
    if (p) glDeleteProgram(p);
}

bool Renderer::Init(std::string* error) {
  for (int i = 0; i < kLitBuilds; ++i) {
    const std::string head = std::string("#version 330 core\n") + (i & kFlatFaces ? "#define FLAT_FACES 1\n" : "") +
                             (i & kTextured ? "#define TEXTURED 1\n" : "") + (i & kFogged ? "#define FOGGED 1\n" : "");
    lit_programs_[i] = Link((head + kLitVertex).c_str(), (head + kLitFragment).c_str(), error);
    if (!lit_programs_[i]) return false;
  }
  sky_program_ = Link(kSkyVertex, kSkyFragment, error);
  sprite_program_ = sky_program_ ? Link(kSpriteVertex, kSpriteFragment, error) : 0;
  if (!sprite_program_) return false;
  glGenVertexArrays(1, &empty_vao_);

  const uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  glGenBuffers(1, &instance_vbo_);
  glGenVertexArrays(1, &sprite_vao_);
  glGenBuffers(1, &sprite_vbo_);
  glBindVertexArray(sprite_vao_);
  glBindBuffer(GL_ARRAY_BUFFER, sprite_vbo_);
  const auto stride = static_cast<GLsizei>(sizeof(SpriteVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(SpriteVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(SpriteVertex, corner)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(SpriteVertex, color)));
  glBindVertexArray(0);
  if (const GLenum e = glGetError(); e != GL_NO_ERROR) {
    if (error) *error = "GL error " + std::to_string(e) + " while setting up";
    return false;
  }
  return true;
}

const Renderer::MeshBuffers& Renderer::Mesh(engine::PrimitiveType type, engine::MeshDetail detail) {
  auto it = meshes_.find({type, detail});
  if (it != meshes_.end()) return it->second;
  const engine::Mesh& mesh = engine::PrimitiveMesh(type, detail);
  std::vector<float> vertices;
  vertices.reserve(mesh.positions.size() * 8);
  for (size_t i = 0; i < mesh.positions.size(); ++i) {
    const glm::vec3 n = i < mesh.normals.size() ? mesh.normals[i] : glm::vec3(0, 1, 0);
    const glm::vec2 uv = i < mesh.uvs.size() ? mesh.uvs[i] : glm::vec2(0);
    vertices.insert(vertices.end(), {mesh.positions[i].x, mesh.positions[i].y, mesh.positions[i].z, n.x, n.y, n.z,
                                     uv.x, uv.y});
  }
  MeshBuffers b;
  b.index_count = static_cast<int>(mesh.indices.size());
  glGenVertexArrays(1, &b.vao);
  glGenBuffers(1, &b.vbo);
  glGenBuffers(1, &b.ebo);
  glBindVertexArray(b.vao);
  glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
               GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
               mesh.indices.data(), GL_STATIC_DRAW);
  const GLsizei stride = 8 * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
  glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
  for (GLuint i = 3; i <= 10; ++i) {
    glEnableVertexAttribArray(i);
    glVertexAttribDivisor(i, 1);
  }
  PointInstances(0);
  glBindVertexArray(0);
  b.low = b.high = mesh.positions.empty() ? glm::vec3(0) : mesh.positions[0];
  for (const glm::vec3& p : mesh.positions) {
    b.low = glm::min(b.low, p);
    b.high = glm::max(b.high, p);
  }
  b.centre = (b.low + b.high) * 0.5f;
  for (const glm::vec3& p : mesh.positions) b.radius = std::max(b.radius, glm::distance(p, b.centre));
  b.radius *= 1.0001f;  // rounding in the sums above never puts a vertex outside
  b.closed = Closed(type);
  b.flat = FlatFaced(type);
  return meshes_.emplace(std::pair(type, detail), b).first->second;
}

void Renderer::Draw(const SceneView& view, int width, int height, int left) {
  counts_ = {};
  counts_.items = static_cast<int>(view.items.size());
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);  // the whole window: the bars beside the area
  glViewport(left, 0, width, height);
  view_left_ = left;
  view_width_ = width;
  view_height_ = height;
  if (!view.has_camera) {
    DrawSky(view, width, height, false);
  } else {
    if (!options_.batch) DrawSky(view, width, height, false);
    PrepareItems(view, height);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    counts_.state_changes += 3;
    DrawBatches(opaque_batches_);
    if (options_.batch) DrawSky(view, width, height, true);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    counts_.state_changes += 3;
    DrawBatches(blended_batches_);
    glDepthMask(GL_TRUE);
    DrawBillboards(view);
  }
  glDisable(GL_CULL_FACE);
  glBindVertexArray(0);
  glUseProgram(0);
  textures_.Collect();
}

// behind_items: after the opaque items, where the depth buffer still holds the clear value.
void Renderer::DrawSky(const SceneView& view, int, int height, bool behind_items) {
  if (behind_items) {
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
  } else {
    glDisable(GL_DEPTH_TEST);
  }
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glUseProgram(sky_program_);
  glUniform4fv(At(sky_program_, "u_color"), 1, glm::value_ptr(view.sky_color));
  glUniform1f(At(sky_program_, "u_height"), static_cast<float>(std::max(height, 1)));
  glUniform1i(At(sky_program_, "u_texture"), 0);
  glActiveTexture(GL_TEXTURE0);
  const unsigned sky = textures_.Get(view.sky_texture);
  glBindTexture(GL_TEXTURE_2D, sky ? sky : white_);
  // A ramp is a gradient: it is stretched smoothly, never stepped.
  if (sky) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  }
  glBindVertexArray(empty_vao_);
  // The rows that a box's face is known to cover hold no sky: their depth tests are skipped too.
  const bool scissored = behind_items && sky_hidden_rows_ > 0;
  if (scissored) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(view_left_, sky_hidden_rows_, view_width_, std::max(0, height - sky_hidden_rows_));
  }
  glDrawArrays(GL_TRIANGLES, 0, 3);
  if (scissored) glDisable(GL_SCISSOR_TEST);
  if (behind_items) {
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
  }
  counts_.state_changes += (behind_items ? 4 : 1) + 4 + (sky ? 3 : 0) + (scissored ? 3 : 0);
  counts_.draw_calls += 1;
  counts_.triangles += 1;
}

namespace {

// The six planes of the clip volume of a view-projection matrix, each as (normal, offset) with a
// unit normal pointing inwards.
std::array<glm::vec4, 6> FrustumPlanes(const glm::mat4& m) {
  const glm::vec4 row0(m[0][0], m[1][0], m[2][0], m[3][0]), row1(m[0][1], m[1][1], m[2][1], m[3][1]),
      row2(m[0][2], m[1][2], m[2][2], m[3][2]), row3(m[0][3], m[1][3], m[2][3], m[3][3]);
  std::array<glm::vec4, 6> planes = {row3 + row0, row3 - row0, row3 + row1, row3 - row1, row3 + row2, row3 - row2};
  for (glm::vec4& p : planes) {
    const float length = glm::length(glm::vec3(p));
    if (length > 0) p /= length;
  }
  return planes;
}

bool OutsideFrustum(const std::array<glm::vec4, 6>& planes, const glm::vec3& centre, float radius) {
  for (const glm::vec4& p : planes)
    if (glm::dot(glm::vec3(p), centre) + p.w < -radius) return true;
  return false;
}

// The distance from `eye` to the box low-high placed by `model`, through the box's nearest point in
// its own frame (exact for rotations and scales along the box's axes); `fallback` when the model
// cannot be inverted. Only for the drawing order.
float BoxDistance(const glm::mat4& model, const glm::vec3& low, const glm::vec3& high, const glm::vec3& eye,
                  float fallback) {
  const glm::mat3 linear(model);
  const float det = glm::determinant(linear);
  if (!std::isfinite(det) || std::abs(det) < 1e-12f) return fallback;
  const glm::vec3 local = glm::inverse(linear) * (eye - glm::vec3(model[3]));
  const glm::vec3 nearest = glm::vec3(model[3]) + linear * glm::clamp(local, low, high);
  const float d = glm::distance(nearest, eye);
  return std::isfinite(d) ? d : fallback;
}

// Whether box `a` (its mesh's bounds low-high placed by its model) must be drawn before box `b` for
// the fewest hidden pixels shaded: true when a face plane of one has the other wholly outside it
// and the eye on the side that lets only `a` hide parts of `b` (the ground under the road: the
// road first). False when no face plane parts them (then the distance order stands).
bool DrawnBefore(const glm::mat4& a, const glm::mat4& b, const glm::vec3& low, const glm::vec3& high,
                 const glm::vec3& eye) {
  // In the frame of `from`: +1 when every corner of `other` lies beyond one face and the eye on the
  // same side (`other` first), -1 when the eye lies inside that face's plane (`from` first).
  const auto parted = [&](const glm::mat4& from, const glm::mat4& other) {
    const float det = glm::determinant(glm::mat3(from));
    if (!std::isfinite(det) || det == 0) return 0;
    const glm::mat4 to_local = glm::inverse(from) * other;
    const glm::vec3 local_eye = glm::vec3(glm::inverse(from) * glm::vec4(eye, 1));
    glm::vec3 least(INFINITY), most(-INFINITY);
    for (int c = 0; c < 8; ++c) {
      const glm::vec3 corner(c & 1 ? high.x : low.x, c & 2 ? high.y : low.y, c & 4 ? high.z : low.z);
      const glm::vec3 p = glm::vec3(to_local * glm::vec4(corner, 1));
      least = glm::min(least, p);
      most = glm::max(most, p);
    }
    const glm::vec3 slack = (high - low) * 1e-4f;
    for (int k = 0; k < 3; ++k) {
      if (least[k] >= high[k] - slack[k]) return local_eye[k] >= high[k] ? 1 : -1;
      if (most[k] <= low[k] + slack[k]) return local_eye[k] <= low[k] ? 1 : -1;
    }
    return 0;
  };
  if (const int p = parted(b, a); p != 0) return p > 0;
  return parted(a, b) < 0;
}

// Whether every pixel of the view's rows below normalised height `top` shows a face of the box
// low-high placed by `model` (the ground under the camera): each of the band's four corner lines
// of sight, from the near plane to the far one, crosses one face plane that the eye looks at, inside
// the face, a margin from its edges and the far plane. Sight lines from the eye map the band onto
// the plane as a convex quadrilateral, so its corners decide for every pixel between them.
bool BandShowsBox(const glm::mat4& inverse_view_projection, float top, const glm::mat4& model, const glm::vec3& low,
                  const glm::vec3& high, const glm::vec3& eye) {
  const float det = glm::determinant(glm::mat3(model));
  if (!std::isfinite(det) || det == 0) return false;
  const glm::mat4 to_local = glm::inverse(model);
  const glm::vec3 local_eye(to_local * glm::vec4(eye, 1));
  const glm::vec3 margin = (high - low) * 1e-4f;
  std::array<glm::vec3, 4> near_points, far_points;
  for (int c = 0; c < 4; ++c) {
    const float x = c & 1 ? 1.0f : -1.0f, y = c & 2 ? top : -1.0f;
    const glm::vec4 n = to_local * inverse_view_projection * glm::vec4(x, y, -1, 1);
    const glm::vec4 f = to_local * inverse_view_projection * glm::vec4(x, y, 1, 1);
    if (!(n.w > 0) || !(f.w > 0)) return false;
    near_points[c] = glm::vec3(n) / n.w;
    far_points[c] = glm::vec3(f) / f.w;
  }
  for (int k = 0; k < 3; ++k) {
    for (const float side : {-1.0f, 1.0f}) {
      const float plane = side > 0 ? high[k] : low[k];
      if (!((local_eye[k] - plane) * side > 0)) continue;  // the eye must see this face from outside
      bool covers = true;
      for (int c = 0; c < 4 && covers; ++c) {
        const float dn = (near_points[c][k] - plane) * side, df = (far_points[c][k] - plane) * side;
        // The near point outside, the far one inside, the crossing short of the far plane.
        if (!(dn >= 0 && df < 0)) {
          covers = false;
          break;
        }
        const float t = dn / (dn - df);
        if (!(t < 0.999f)) covers = false;
        const glm::vec3 hit = near_points[c] + (far_points[c] - near_points[c]) * t;
        for (int other = 0; other < 3; ++other)
          if (other != k && !(hit[other] > low[other] + margin[other] && hit[other] < high[other] - margin[other]))
            covers = false;
      }
      if (covers) return true;
    }
  }
  return false;
}

// The greatest distance from `eye` of the part of the mesh placed by `model` that lies inside the
// six planes (normal, offset; inside where the dot is >= 0): each triangle clipped by each plane in
// turn. -1 when no part is inside.
float FarthestInside(const engine::Mesh& mesh, const glm::mat4& model, const std::array<glm::vec4, 6>& planes,
                     const glm::vec3& eye) {
  // A triangle clipped by six planes keeps at most nine corners.
  using Polygon = std::array<glm::vec3, 9>;
  float farthest = -1;
  for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
    Polygon polygon, clipped;
    size_t corners = 3;
    for (size_t k = 0; k < 3; ++k) polygon[k] = glm::vec3(model * glm::vec4(mesh.positions[mesh.indices[t + k]], 1));
    for (const glm::vec4& plane : planes) {
      size_t kept = 0;
      for (size_t i = 0; i < corners; ++i) {
        const glm::vec3& a = polygon[i];
        const glm::vec3& b = polygon[(i + 1) % corners];
        const float da = glm::dot(glm::vec3(plane), a) + plane.w, db = glm::dot(glm::vec3(plane), b) + plane.w;
        if (da >= 0) clipped[kept++] = a;
        if ((da >= 0) != (db >= 0)) clipped[kept++] = a + (b - a) * (da / (da - db));
      }
      polygon = clipped;
      corners = kept;
    }
    for (size_t i = 0; i < corners; ++i) farthest = std::max(farthest, glm::distance(polygon[i], eye));
  }
  return farthest;
}

void AppendInstance(std::vector<float>& out, const DrawItem& item) {
  const glm::mat3 normal_matrix = glm::transpose(glm::inverse(glm::mat3(item.model)));
  const float* m = glm::value_ptr(item.model);
  out.insert(out.end(), m, m + 16);
  const float* c = glm::value_ptr(item.color);
  out.insert(out.end(), c, c + 4);
  const float* n = glm::value_ptr(normal_matrix);
  out.insert(out.end(), n, n + 9);
}

}  // namespace

void Renderer::PrepareItems(const SceneView& view, int height) {
  const glm::mat4 view_projection = view.projection * view.view;
  const std::array<glm::vec4, 6> planes = FrustumPlanes(view_projection);
  // The engine's view is left-handed and its meshes are wound anticlockwise in right-handed terms,
  // so an unmirrored front face turns clockwise on screen; a mirroring model turns it back.
  const bool view_mirrors = glm::determinant(glm::mat3(view_projection)) < 0;
  // The near plane cuts into what lies within this distance of the eye, showing a mesh's inside.
  const float near_reach = 4 * std::max(view.near_clip, 0.0f);
  // Pixels per world unit at unit depth (perspective) or anywhere (orthographic).
  const bool perspective = view.projection[3][3] == 0;
  const float pixels_per_unit = std::abs(view.projection[1][1]) * 0.5f * static_cast<float>(height);
  // A round mesh's coarse silhouette strays one to two hundredths of its radius from the full
  // one's: about half a pixel at this radius on screen.
  constexpr float kCoarseUpToPixels = 30;
  // Nearer than the fog's start the fog keeps all of the colour: an item wholly within it is drawn
  // without fog (a margin for the rounding of the distance per pixel).
  const float clear_of_fog = view.fog_start * 0.999f;
  opaque_.clear();
  blended_.clear();
  for (const DrawItem& item : view.items) {
    const MeshBuffers& mesh = Mesh(item.mesh);
    const glm::mat3 linear(item.model);
    const float scale = std::max({glm::length(linear[0]), glm::length(linear[1]), glm::length(linear[2])});
    const glm::vec3 centre = glm::vec3(item.model * glm::vec4(mesh.centre, 1));
    const float radius = mesh.radius * scale;
    if (options_.cull && OutsideFrustum(planes, centre, radius)) continue;
    const bool opaque = !(item.color.a < 0.999f);
    Candidate c{&item, {}, 0};
    c.key.mesh = item.mesh;
    c.key.texture = textures_.Get(item.texture);
    if (!c.key.texture) c.key.texture = white_;
    const float distance = glm::distance(centre, view.camera_position);
    const float sphere_gap = std::max(0.0f, distance - radius);
    c.key.fogged = view.fog && !(options_.fog_where_needed && distance + radius < clear_of_fog);
    const float on_screen = radius * pixels_per_unit / (perspective ? std::max(sphere_gap, 1e-3f) : 1.0f);
    if (options_.coarse && !mesh.flat && on_screen < kCoarseUpToPixels) c.key.detail = engine::MeshDetail::Coarse;
    if (opaque && options_.cull && mesh.closed && sphere_gap > near_reach) {
      const float det = glm::determinant(linear);
      // A flattened item has no inside to hide: both faces drawn.
      if (std::isfinite(det) && det != 0) c.key.facing = ((det < 0) != view_mirrors) ? -1 : 1;
    }
    if (opaque) {
      c.order = c.key.nearest =
          BoxDistance(item.model, mesh.low, mesh.high, view.camera_position, sphere_gap);
      // Wider than about a third of the distance to it: one of the few big things in view.
      c.key.alone = options_.batch && !(radius < 0.3f * distance);
      opaque_.push_back(c);
    } else {
      c.order = glm::distance(glm::vec3(item.model[3]), view.camera_position);
      blended_.push_back(c);
    }
  }
  counts_.drawn = static_cast<int>(opaque_.size() + blended_.size());
  instances_.clear();
  opaque_batches_.clear();
  blended_batches_.clear();
  auto Alone = [](const Candidate& c, size_t i) {
    Batch b = c.key;
    b.first = i;
    b.count = 1;
    return b;
  };
  // Each group one draw, its items nearest first; the groups nearest first.
  auto group = [&Alone](std::vector<Candidate>& list, std::vector<Batch>& batches) {
    for (size_t i = 0; i < list.size(); ++i) {
      const Batch& k = list[i].key;
      if (!batches.empty() && !k.alone && !batches.back().alone && batches.back().mesh == k.mesh &&
          batches.back().detail == k.detail && batches.back().texture == k.texture &&
          batches.back().facing == k.facing && batches.back().fogged == k.fogged) {
        ++batches.back().count;
      } else {
        batches.push_back(Alone(list[i], i));
      }
    }
  };
  if (options_.batch) {
    std::stable_sort(opaque_.begin(), opaque_.end(), [](const Candidate& a, const Candidate& b) {
      if (a.key.alone != b.key.alone) return a.key.alone;
      if (a.key.mesh != b.key.mesh) return a.key.mesh < b.key.mesh;
      if (a.key.detail != b.key.detail) return a.key.detail < b.key.detail;
      if (a.key.texture != b.key.texture) return a.key.texture < b.key.texture;
      if (a.key.facing != b.key.facing) return a.key.facing < b.key.facing;
      if (a.key.fogged != b.key.fogged) return a.key.fogged < b.key.fogged;
      return a.order < b.order;
    });
    group(opaque_, opaque_batches_);
    std::stable_sort(opaque_batches_.begin(), opaque_batches_.end(),
                     [](const Batch& a, const Batch& b) { return a.nearest < b.nearest; });
    // The big boxes among themselves: one that another lies on top of, or beside, goes after it
    // where a face plane parts them (a few passes; each swap only moves those two).
    for (int pass = 0; pass < 4; ++pass) {
      bool swapped = false;
      for (size_t i = 0; i < opaque_batches_.size(); ++i) {
        Batch& earlier = opaque_batches_[i];
        if (!earlier.alone || earlier.mesh != engine::PrimitiveType::Cube) continue;
        for (size_t j = i + 1; j < opaque_batches_.size(); ++j) {
          Batch& later = opaque_batches_[j];
          if (!later.alone || later.mesh != engine::PrimitiveType::Cube) continue;
          const MeshBuffers& cube = Mesh(engine::PrimitiveType::Cube);
          if (DrawnBefore(opaque_[later.first].item->model, opaque_[earlier.first].item->model, cube.low, cube.high,
                          view.camera_position)) {
            std::swap(earlier, later);
            swapped = true;
          }
        }
      }
      if (!swapped) break;
    }
  } else {
    for (size_t i = 0; i < opaque_.size(); ++i) opaque_batches_.push_back(Alone(opaque_[i], i));
  }
  // A big item reaching past the fog's start (the road, the ground) is drawn in two bands of rows:
  // below, the rows where all of it that shows lies nearer than the fog's start, drawn without
  // fog; above, the rest, with it. The band is found by halving, its bound checked by clipping the
  // mesh to the band's part of the view.
  if (options_.fog_where_needed && view.fog && perspective) {
    const glm::vec4 row1(view_projection[0][1], view_projection[1][1], view_projection[2][1], view_projection[3][1]),
        row3(view_projection[0][3], view_projection[1][3], view_projection[2][3], view_projection[3][3]);
    for (Batch& b : opaque_batches_) {
      // (nearest: the exact distance of a box, the only flat closed mesh)
      if (!b.alone || !b.fogged || !Mesh(b.mesh).flat || !(b.nearest < clear_of_fog)) continue;
      const DrawItem& item = *opaque_[b.first].item;
      const engine::Mesh& mesh = engine::PrimitiveMesh(b.mesh);
      // The view's sides, near and far planes, and its top, then the band's.
      std::array<glm::vec4, 6> band = {planes[0], planes[1], planes[2], planes[4], planes[5], planes[3]};
      if (FarthestInside(mesh, item.model, band, view.camera_position) < clear_of_fog) {
        b.fogged = false;  // all of it that shows
        continue;
      }
      int low = 0, high = height;  // rows [0, low) clear of fog, [0, high) not
      while (high - low > 1) {
        const int rows = (low + high) / 2;
        // Inside: y_clip <= top * w_clip, top the band's upper edge in normalised coordinates.
        const float top = 2.0f * static_cast<float>(rows) / static_cast<float>(height) - 1.0f;
        band[5] = top * row3 - row1;
        if (FarthestInside(mesh, item.model, band, view.camera_position) < clear_of_fog) {
          low = rows;
        } else {
          high = rows;
        }
      }
      b.clear_rows = low;
    }
  }
  // The rows at the bottom that a big box's face covers wholly (the ground): no sky there.
  sky_hidden_rows_ = 0;
  if (options_.batch && options_.cull) {
    const glm::mat4 inverse_view_projection = glm::inverse(view_projection);
    const MeshBuffers& cube = Mesh(engine::PrimitiveType::Cube);
    for (const Batch& b : opaque_batches_) {
      if (!b.alone || b.mesh != engine::PrimitiveType::Cube) continue;
      const glm::mat4& model = opaque_[b.first].item->model;
      const auto covers = [&](int rows) {
        return BandShowsBox(inverse_view_projection, 2.0f * static_cast<float>(rows) / static_cast<float>(height) - 1.0f,
                            model, cube.low, cube.high, view.camera_position);
      };
      if (!covers(sky_hidden_rows_ + 1)) continue;
      int low = sky_hidden_rows_ + 1, high = height + 1;  // rows [0, low) covered, [0, high) not
      while (high - low > 1) {
        const int rows = (low + high) / 2;
        (covers(rows) ? low : high) = rows;
      }
      sky_hidden_rows_ = low;
    }
  }
  // Transparent ones farthest first; only neighbours in that order share a draw.
  std::stable_sort(blended_.begin(), blended_.end(),
                   [](const Candidate& a, const Candidate& b) { return a.order > b.order; });
  if (options_.batch) {
    group(blended_, blended_batches_);
  } else {
    for (size_t i = 0; i < blended_.size(); ++i) blended_batches_.push_back(Alone(blended_[i], i));
  }
  // The instance data in draw order: the opaque batches, then the transparent ones.
  instances_.reserve((opaque_.size() + blended_.size()) * kInstanceFloats);
  size_t next = 0;
  for (Batch& b : opaque_batches_) {
    for (size_t i = b.first; i < b.first + b.count; ++i) AppendInstance(instances_, *opaque_[i].item);
    b.first = next;
    next += b.count;
  }
  for (Batch& b : blended_batches_) {
    for (size_t i = b.first; i < b.first + b.count; ++i) AppendInstance(instances_, *blended_[i].item);
    b.first = next;
    next += b.count;
  }
  glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(float)), instances_.data(),
               GL_STREAM_DRAW);

  // Fog keeps (end - d) / (end - start) of an item's colour.
  const float fog_scale = -1.0f / std::max(view.fog_end - view.fog_start, 1e-4f);
  for (const GLuint program : lit_programs_) {
    glUseProgram(program);
    glUniformMatrix4fv(At(program, "u_view_projection"), 1, GL_FALSE, glm::value_ptr(view_projection));
    if (const GLint texture_at = At(program, "u_texture"); texture_at >= 0) glUniform1i(texture_at, 0);
    glUniform1i(At(program, "u_has_light"), view.has_light ? 1 : 0);
    glUniform3fv(At(program, "u_light_direction"), 1, glm::value_ptr(view.light_direction));
    glUniform3fv(At(program, "u_light_color"), 1, glm::value_ptr(view.light_color));
    glUniform3fv(At(program, "u_ambient"), 1, glm::value_ptr(view.ambient));
    glUniform3fv(At(program, "u_eye"), 1, glm::value_ptr(view.camera_position));
    glUniform3fv(At(program, "u_fog_color"), 1, glm::value_ptr(view.fog_color));
    glUniform1f(At(program, "u_fog_scale"), view.fog ? fog_scale : 0.0f);
    glUniform1f(At(program, "u_fog_offset"), view.fog ? -view.fog_end * fog_scale : 1.0f);
  }
  counts_.state_changes += 4;
}

void Renderer::DrawBatches(const std::vector<Batch>& batches) {
  if (batches.empty()) return;
  glActiveTexture(GL_TEXTURE0);
  glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
  counts_.state_changes += 1;
  const MeshBuffers* bound_mesh = nullptr;
  unsigned bound_program = 0, bound_texture = 0;
  int facing = 2;  // not yet set
  for (const Batch& b : batches) {
    const MeshBuffers& mesh = Mesh(b.mesh, b.detail);
    // A texture of white is not sampled.
    const int build = (mesh.flat ? kFlatFaces : 0) | (b.texture != white_ ? kTextured : 0);
    const unsigned program = lit_programs_[build | (b.fogged ? kFogged : 0)];
    if (&mesh != bound_mesh) {
      glBindVertexArray(mesh.vao);
      bound_mesh = &mesh;
      ++counts_.state_changes;
    }
    if (b.texture != bound_texture) {
      glBindTexture(GL_TEXTURE_2D, b.texture);
      bound_texture = b.texture;
      ++counts_.state_changes;
    }
    if (b.facing != facing) {
      if (b.facing == 0) {
        glDisable(GL_CULL_FACE);
      } else {
        if (facing == 0 || facing == 2) glEnable(GL_CULL_FACE);
        glFrontFace(b.facing > 0 ? GL_CW : GL_CCW);
      }
      facing = b.facing;
      ++counts_.state_changes;
    }
    PointInstances(b.first);
    ++counts_.state_changes;
    const auto draw = [&](unsigned with) {
      if (with != bound_program) {
        glUseProgram(with);
        bound_program = with;
        ++counts_.state_changes;
      }
      glDrawElementsInstanced(GL_TRIANGLES, mesh.index_count, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(b.count));
      counts_.draw_calls += 1;
      counts_.triangles += mesh.index_count / 3 * static_cast<int>(b.count);
    };
    if (b.clear_rows > 0) {
      // The scissor splits at whole pixels: each pixel is drawn by exactly one of the two.
      glEnable(GL_SCISSOR_TEST);
      glScissor(view_left_, 0, view_width_, b.clear_rows);
      draw(lit_programs_[build]);
      glScissor(view_left_, b.clear_rows, view_width_, view_height_ - b.clear_rows);
      draw(program);
      glDisable(GL_SCISSOR_TEST);
      counts_.state_changes += 4;
    } else {
      draw(program);
    }
  }
  glDisable(GL_CULL_FACE);
}

void Renderer::DrawBillboards(const SceneView& view) {
  if (view.billboards.empty()) return;
  std::vector<SpriteVertex> vertices;
  vertices.reserve(view.billboards.size() * 6);
  static constexpr glm::vec2 kCorners[6] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
  for (const Billboard& b : view.billboards) {
    const float half = b.size * 0.5f;
    for (const glm::vec2& c : kCorners)
      vertices.push_back({b.position + view.camera_right * (c.x * half) + view.camera_up * (c.y * half), c, b.color});
  }
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(sprite_program_);
  const glm::mat4 view_projection = view.projection * view.view;
  glUniformMatrix4fv(At(sprite_program_, "u_view_projection"), 1, GL_FALSE, glm::value_ptr(view_projection));
  glBindVertexArray(sprite_vao_);
  glBindBuffer(GL_ARRAY_BUFFER, sprite_vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(SpriteVertex)), vertices.data(),
               GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
  glDepthMask(GL_TRUE);
  counts_.state_changes += 6;  // depth test and write, blend and its function, program, vertex array
  counts_.draw_calls += 1;
  counts_.triangles += static_cast<int>(vertices.size() / 3);
}

// ---- Read-back ---------------------------------------------------------------------------------

std::vector<uint8_t> ReadPixels(int width, int height) {
  // Negative sizes count as 0 and give an empty result.
  const auto w = static_cast<size_t>(std::max(width, 0)), h = static_cast<size_t>(std::max(height, 0));
  std::vector<uint8_t> bottom_up(w * h * 4), top_down(w * h * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // Call this after drawing and before the buffers are swapped, since the back buffer's content is
  // undefined after a swap.
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottom_up.data());
  // GL returns the bottom row first, while image files and SavePng start at the top.
  for (size_t row = 0; row < h; ++row)
    std::copy_n(bottom_up.begin() + static_cast<std::ptrdiff_t>((h - 1 - row) * w * 4), w * 4,
                top_down.begin() + static_cast<std::ptrdiff_t>(row * w * 4));
  // The window has no use for alpha: a PNG of it is opaque.
  for (size_t i = 3; i < top_down.size(); i += 4) top_down[i] = 255;
  return top_down;
}

// Expects rows from the top without padding, as ReadPixels returns them. The size test comes first
// because the PNG writer reads width * height * 4 bytes unchecked: 2,073,600 for 540x960. A
// refused size and a failed write give the same message.
bool SavePng(const std::string& file, int width, int height, const std::vector<uint8_t>& rgba, std::string* error) {
  if (width > 0 && height > 0 && rgba.size() >= static_cast<size_t>(width) * static_cast<size_t>(height) * 4 &&
      stbi_write_png(file.c_str(), width, height, 4, rgba.data(), width * 4) != 0)
    return true;
  if (error) *error = "cannot write " + file;
  return false;
}

}  // namespace desktop
