// GL 3.3 core drawing of the scene view. Function prototypes come from the system's libGL, which
// exports every core entry point on Linux, so no loader is needed.
#include "platform/desktop/renderer.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <glm/gtc/type_ptr.hpp>

namespace desktop {
namespace {

constexpr const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
uniform mat4 u_model;
uniform mat4 u_view_projection;
uniform mat3 u_normal_matrix;
out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
void main() {
  vec4 world = u_model * vec4(a_position, 1.0);
  v_world = world.xyz;
  v_normal = u_normal_matrix * a_normal;
  v_uv = a_uv;
  gl_Position = u_view_projection * world;
}
)";

constexpr const char* kLitFragment = R"(#version 330 core
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
uniform vec4 u_color;
uniform sampler2D u_texture;
uniform int u_has_light;
uniform vec3 u_light_direction;
uniform vec3 u_light_color;
uniform vec3 u_ambient;
uniform vec3 u_eye;
uniform int u_fog;
uniform vec3 u_fog_color;
uniform float u_fog_start;
uniform float u_fog_end;
out vec4 frag;
void main() {
  vec4 base = u_color * texture(u_texture, v_uv);
  vec3 light = vec3(1.0);
  if (u_has_light == 1) {
    vec3 n = normalize(v_normal);
    light = u_ambient + u_light_color * max(dot(n, -u_light_direction), 0.0);
  }
  vec3 rgb = base.rgb * light;
  if (u_fog == 1) {
    float d = distance(v_world, u_eye);
    float keep = clamp((u_fog_end - d) / max(u_fog_end - u_fog_start, 1e-4), 0.0, 1.0);
    rgb = mix(u_fog_color, rgb, keep);
  }
  frag = vec4(rgb, base.a);
}
)";

// One triangle that covers the screen, made from the vertex index alone.
constexpr const char* kSkyVertex = R"(#version 330 core
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  gl_Position = vec4(p * 2.0 - 1.0, 1.0, 1.0);
}
)";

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

GLint At(GLuint program, const char* name) { return glGetUniformLocation(program, name); }

struct SpriteVertex {
  glm::vec3 position;
  glm::vec2 corner;
  glm::vec4 color;
};

}  // namespace

// ---- Textures ----------------------------------------------------------------------------------

TextureCache::~TextureCache() {
  for (auto& [key, entry] : entries_) glDeleteTextures(1, &entry.id);
}

unsigned TextureCache::Get(const std::shared_ptr<const engine::Texture>& texture) {
  if (!texture || texture->width <= 0 || texture->height <= 0) return 0;
  auto it = entries_.find(texture.get());
  // The same address may have been reused by a newer texture after the old one was freed.
  if (it != entries_.end() && it->second.texture.lock() == texture) return it->second.id;
  if (it != entries_.end()) {
    glDeleteTextures(1, &it->second.id);
    entries_.erase(it);
  }
  const auto w = static_cast<size_t>(texture->width), h = static_cast<size_t>(texture->height);
  if (texture->rgba.size() < w * h * 4) return 0;
  // GL's first row is the bottom one (v = 0); the engine's is the top.
  std::vector<uint8_t> flipped(w * h * 4);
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
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, tiny ? GL_NEAREST : GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, tiny ? GL_NEAREST : GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  entries_[texture.get()] = {texture, id};
  return id;
}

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
  for (auto& [type, m] : meshes_) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ebo);
  }
  if (sprite_vao_) glDeleteVertexArrays(1, &sprite_vao_);
  if (sprite_vbo_) glDeleteBuffers(1, &sprite_vbo_);
  if (empty_vao_) glDeleteVertexArrays(1, &empty_vao_);
  if (white_) glDeleteTextures(1, &white_);
  for (GLuint p : {lit_program_, sky_program_, sprite_program_})
    if (p) glDeleteProgram(p);
}

bool Renderer::Init(std::string* error) {
  lit_program_ = Link(kLitVertex, kLitFragment, error);
  sky_program_ = lit_program_ ? Link(kSkyVertex, kSkyFragment, error) : 0;
  sprite_program_ = sky_program_ ? Link(kSpriteVertex, kSpriteFragment, error) : 0;
  if (!sprite_program_) return false;
  glGenVertexArrays(1, &empty_vao_);

  const uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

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

const Renderer::MeshBuffers& Renderer::Mesh(engine::PrimitiveType type) {
  auto it = meshes_.find(type);
  if (it != meshes_.end()) return it->second;
  const engine::Mesh& mesh = engine::PrimitiveMesh(type);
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
  glBindVertexArray(0);
  return meshes_.emplace(type, b).first->second;
}

void Renderer::Draw(const SceneView& view, int width, int height, int left) {
  counts_ = {};
  counts_.items = static_cast<int>(view.items.size());
  counts_.drawn = counts_.items;
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);  // the whole window: the bars beside the area
  glViewport(left, 0, width, height);
  DrawSky(view, width, height);
  if (view.has_camera) {
    DrawItems(view);
    DrawBillboards(view);
  }
  glBindVertexArray(0);
  glUseProgram(0);
  textures_.Collect();
}

void Renderer::DrawSky(const SceneView& view, int, int height) {
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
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
  glDrawArrays(GL_TRIANGLES, 0, 3);
  counts_.state_changes += 5;  // depth test, blend, program, texture, vertex array
  counts_.draw_calls += 1;
  counts_.triangles += 1;
}

void Renderer::DrawItems(const SceneView& view) {
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDisable(GL_CULL_FACE);
  glUseProgram(lit_program_);
  const glm::mat4 view_projection = view.projection * view.view;
  glUniformMatrix4fv(At(lit_program_, "u_view_projection"), 1, GL_FALSE, glm::value_ptr(view_projection));
  glUniform1i(At(lit_program_, "u_texture"), 0);
  glUniform1i(At(lit_program_, "u_has_light"), view.has_light ? 1 : 0);
  glUniform3fv(At(lit_program_, "u_light_direction"), 1, glm::value_ptr(view.light_direction));
  glUniform3fv(At(lit_program_, "u_light_color"), 1, glm::value_ptr(view.light_color));
  glUniform3fv(At(lit_program_, "u_ambient"), 1, glm::value_ptr(view.ambient));
  glUniform3fv(At(lit_program_, "u_eye"), 1, glm::value_ptr(view.camera_position));
  glUniform1i(At(lit_program_, "u_fog"), view.fog ? 1 : 0);
  glUniform3fv(At(lit_program_, "u_fog_color"), 1, glm::value_ptr(view.fog_color));
  glUniform1f(At(lit_program_, "u_fog_start"), view.fog_start);
  glUniform1f(At(lit_program_, "u_fog_end"), view.fog_end);
  const GLint model_at = At(lit_program_, "u_model"), normal_at = At(lit_program_, "u_normal_matrix"),
              color_at = At(lit_program_, "u_color");

  // Opaque first in scene order; see-through ones after, farthest first, without writing depth.
  std::vector<const DrawItem*> opaque, blended;
  for (const DrawItem& item : view.items) (item.color.a < 0.999f ? blended : opaque).push_back(&item);
  auto distance = [&](const DrawItem* i) { return glm::distance(glm::vec3(i->model[3]), view.camera_position); };
  std::stable_sort(blended.begin(), blended.end(),
                   [&](const DrawItem* a, const DrawItem* b) { return distance(a) > distance(b); });
  glActiveTexture(GL_TEXTURE0);
  auto draw = [&](const DrawItem& item) {
    const MeshBuffers& mesh = Mesh(item.mesh);
    const glm::mat3 normal_matrix = glm::transpose(glm::inverse(glm::mat3(item.model)));
    glUniformMatrix4fv(model_at, 1, GL_FALSE, glm::value_ptr(item.model));
    glUniformMatrix3fv(normal_at, 1, GL_FALSE, glm::value_ptr(normal_matrix));
    glUniform4fv(color_at, 1, glm::value_ptr(item.color));
    const unsigned texture = textures_.Get(item.texture);
    glBindTexture(GL_TEXTURE_2D, texture ? texture : white_);
    glBindVertexArray(mesh.vao);
    glDrawElements(GL_TRIANGLES, mesh.index_count, GL_UNSIGNED_INT, nullptr);
    counts_.state_changes += 2;  // texture, vertex array
    counts_.draw_calls += 1;
    counts_.triangles += mesh.index_count / 3;
  };
  counts_.state_changes += 4 + 3 + 3;  // depth test and func, cull, program; blend and depth write twice
  glDisable(GL_BLEND);
  for (const DrawItem* item : opaque) draw(*item);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  for (const DrawItem* item : blended) draw(*item);
  glDepthMask(GL_TRUE);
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
  const auto w = static_cast<size_t>(std::max(width, 0)), h = static_cast<size_t>(std::max(height, 0));
  std::vector<uint8_t> bottom_up(w * h * 4), top_down(w * h * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottom_up.data());
  for (size_t row = 0; row < h; ++row)
    std::copy_n(bottom_up.begin() + static_cast<std::ptrdiff_t>((h - 1 - row) * w * 4), w * 4,
                top_down.begin() + static_cast<std::ptrdiff_t>(row * w * 4));
  // The window has no use for alpha: a PNG of it is opaque.
  for (size_t i = 3; i < top_down.size(); i += 4) top_down[i] = 255;
  return top_down;
}

bool SavePng(const std::string& file, int width, int height, const std::vector<uint8_t>& rgba, std::string* error) {
  if (width > 0 && height > 0 && rgba.size() >= static_cast<size_t>(width) * static_cast<size_t>(height) * 4 &&
      stbi_write_png(file.c_str(), width, height, 4, rgba.data(), width * 4) != 0)
    return true;
  if (error) *error = "cannot write " + file;
  return false;
}

}  // namespace desktop
