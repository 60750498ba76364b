// Materials: named shader properties (colours, floats, textures) shared by every renderer that
// uses them, per-renderer override blocks, and the library that loads materials from content
// (materials/NAME.json) and owns the render settings (fog, ambient light, sky).
// Relies on texture.h for images and field_codec.h for reading colours and gradients from JSON.
// Limits: shaders are only names here (the desktop front end interprets them); main thread only.
#pragma once
#include <filesystem>
#include <functional>
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/field_codec.h"
#include "platform/engine/texture.h"

namespace engine {

class Engine;
class MaterialLibrary;

// Property names used by convention: "_Color" is the main colour, "_MainTex" the main texture.
inline constexpr std::string_view kMainColor = "_Color";
inline constexpr std::string_view kMainTexture = "_MainTex";
// The colour of a material that could not be loaded: loud on screen on purpose.
inline constexpr glm::vec4 kErrorColor{1, 0, 1, 1};

// Named property values; the common storage of materials and property blocks.
struct ShaderProperties {
  std::map<std::string, glm::vec4, std::less<>> colors;
  std::map<std::string, float, std::less<>> floats;
  std::map<std::string, std::shared_ptr<const Texture>, std::less<>> textures;
};

class Material {
 public:
  explicit Material(std::string name = "Material", std::string shader = "Standard");
  // A magenta stand-in for a material that failed to load.
  static std::shared_ptr<Material> Error(std::string name);

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Shader() const { return shader_; }
  void SetShader(std::string shader);
  bool IsError() const { return shader_ == "Error"; }

  // An absent colour reads as opaque white, an absent float as 0, an absent texture as null:
  // the values an unset shader property has.
  void SetColor(std::string_view name, const glm::vec4& color);
  glm::vec4 GetColor(std::string_view name) const;
  bool HasColor(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;
  bool HasFloat(std::string_view name) const;
  void SetTexture(std::string_view name, std::shared_ptr<const Texture> texture);
  std::shared_ptr<const Texture> GetTexture(std::string_view name) const;
  bool HasTexture(std::string_view name) const;

  glm::vec4 MainColor() const { return GetColor(kMainColor); }
  void SetMainColor(const glm::vec4& color) { SetColor(kMainColor, color); }
  std::shared_ptr<const Texture> MainTexture() const { return GetTexture(kMainTexture); }
  void SetMainTexture(std::shared_ptr<const Texture> texture) { SetTexture(kMainTexture, std::move(texture)); }

  const ShaderProperties& Properties() const { return props_; }
  // Bumped on every change, so a front end can tell when to re-upload.
  uint64_t Revision() const { return revision_; }

 private:
  std::string name_;
  std::string shader_;
  ShaderProperties props_;
  uint64_t revision_ = 0;
};

// One kind of a property block's overrides, by name. The first lives in place, so a block that
// overrides one value (a tint) and copies of it allocate nothing; more go to a list.
template <class T>
class PropertyList {
 public:
  void Set(std::string_view name, T value) {
    if (T* found = Find(name)) {
      *found = std::move(value);
    } else if (!first_) {
      first_.emplace(std::string(name), std::move(value));
    } else {
      rest_.emplace_back(std::string(name), std::move(value));
    }
  }
  T* Find(std::string_view name) {
    if (first_ && first_->first == name) return &first_->second;
    for (auto& [key, value] : rest_)
      if (key == name) return &value;
    return nullptr;
  }
  const T* Find(std::string_view name) const { return const_cast<PropertyList*>(this)->Find(name); }
  bool Empty() const { return !first_; }
  void Clear() {
    first_.reset();
    rest_.clear();
  }

 private:
  std::optional<std::pair<std::string, T>> first_;
  std::vector<std::pair<std::string, T>> rest_;
};

// Per-renderer overrides: a value set here wins over the renderer's material for that renderer
// only, so objects can keep sharing one material and still differ in tint.
class MaterialPropertyBlock {
 public:
  void SetColor(std::string_view name, const glm::vec4& color) { colors_.Set(name, color); }
  void SetFloat(std::string_view name, float value) { floats_.Set(name, value); }
  void SetTexture(std::string_view name, std::shared_ptr<const Texture> texture) {
    textures_.Set(name, std::move(texture));
  }
  std::optional<glm::vec4> FindColor(std::string_view name) const;
  std::optional<float> FindFloat(std::string_view name) const;
  // Null when the block does not override the texture.
  std::shared_ptr<const Texture> FindTexture(std::string_view name) const;
  bool IsEmpty() const { return colors_.Empty() && floats_.Empty() && textures_.Empty(); }
  void Clear() {
    colors_.Clear();
    floats_.Clear();
    textures_.Clear();
  }

 private:
  PropertyList<glm::vec4> colors_;
  PropertyList<float> floats_;
  PropertyList<std::shared_ptr<const Texture>> textures_;
};

// A material field: a path ("materials/dough") resolved on first use, or a material made in code.
// Content paths resolve through an engine's MaterialLibrary, so every ref to one path shares one
// Material. Copies made before the first use resolve to the same shared material.
class MaterialRef {
 public:
  MaterialRef() = default;
  MaterialRef(std::shared_ptr<Material> material);  // NOLINT: a material made in code is a ref
  explicit MaterialRef(std::string path) : path_(std::move(path)) {}

  const std::string& Path() const { return path_; }
  bool Empty() const { return path_.empty() && !material_; }
  // Resolves through the running engine's library (Engine::Current()); null when empty or when
  // no engine runs.
  Material* Get() const;
  Material* Get(MaterialLibrary& library) const;
  std::shared_ptr<Material> Shared(MaterialLibrary& library) const;
  Material* operator->() const { return Get(); }
  explicit operator bool() const { return Get() != nullptr; }

 private:
  std::string path_;
  mutable std::shared_ptr<Material> material_;
};

// Scene-wide look, owned by the engine's MaterialLibrary (Engine::Materials().Settings()).
// Kept across scene loads: each scene's set-up writes what it needs.
struct RenderSettings {
  bool fog = false;
  glm::vec4 fog_color{0.5f, 0.5f, 0.5f, 1.0f};
  float fog_start = 0;  // linear fog, world units from the camera
  float fog_end = 300;
  glm::vec4 ambient_color{0.21f, 0.23f, 0.26f, 1.0f};
  // Drawn behind everything; its "_MainTex" (or a ramp such as "_RampTex") colours the sky.
  MaterialRef sky_material;
};

// Materials and textures by resource path, loaded from the content folder on first use:
//   materials/NAME.json  {"shader": "Standard", "colors": {"_Color": [1, 0.8, 0.6, 1]},
//                         "floats": {"_Glossiness": 0.5},
//                         "textures": {"_MainTex": "textures/x.png" | {"solid": colour} |
//                                      {"ramp": gradient}}}
//   textures/NAME.png    PNG images, by path relative to the content folder.
// A file that is missing or has any bad field yields a magenta material (logged once, with the
// file and field), never a crash. The content folder is the one given to SetContentRoot, or else
// the root of the engine's content loader.
class MaterialLibrary {
 public:
  explicit MaterialLibrary(Engine* engine = nullptr) : engine_(engine) {}

  void SetContentRoot(std::filesystem::path root) { root_ = std::move(root); }
  const std::filesystem::path& ContentRoot() const;

  // "materials/NAME" (the ".json" may be given too). Never null: failures give the magenta stand-in,
  // the same one on every call for that path. error, when given, gets the message of a failure.
  std::shared_ptr<Material> Get(std::string_view path, std::string* error = nullptr);
  // Places a material made in code under a path; later Gets of the path return it.
  void Add(std::string path, std::shared_ptr<Material> material);
  bool Contains(std::string_view path) const;

  // "textures/NAME.png"; null with a message when it cannot be read.
  std::shared_ptr<const Texture> GetTexture(std::string_view path, std::string* error = nullptr);
  void AddTexture(std::string path, std::shared_ptr<const Texture> texture);

  RenderSettings& Settings() { return settings_; }
  const RenderSettings& Settings() const { return settings_; }

  // Forgets everything loaded from files (renderers keep the materials they already hold).
  void Clear();
  // Drops the materials and textures read from files that nothing else holds any more (they are
  // read again on next use); those made in code stay. Returns how many were dropped.
  size_t UnloadUnused();

  // Reads one material document (file is its path for messages). Errors are appended, naming the
  // file and the field; null when there is any.
  using TextureLoader = std::function<std::shared_ptr<const Texture>(std::string_view path, std::string* error)>;
  static std::shared_ptr<Material> Parse(const Json& doc, const std::string& file, const TextureLoader& load_texture,
                                         std::vector<ContentError>& errors);

 private:
  // Drops what was read from files when the content folder has changed since.
  void ForgetIfRootChanged(const std::filesystem::path& root);
  std::shared_ptr<Material> Load(const std::string& key, const std::filesystem::path& root, std::string* error);

  Engine* engine_;
  std::filesystem::path root_;
  std::filesystem::path loaded_from_;
  // Made in code (kept by Clear) and read from files, by normalised path.
  std::map<std::string, std::shared_ptr<Material>, std::less<>> added_, loaded_;
  std::map<std::string, std::string, std::less<>> failures_;  // message of each stand-in in loaded_
  std::map<std::string, std::shared_ptr<const Texture>, std::less<>> added_textures_, loaded_textures_;
  RenderSettings settings_;
};

// A content check for materials/*.json, for ContentLoader::AddValidator("materials/", ...):
// the same reading as MaterialLibrary, with textures looked up under root.
std::function<void(const std::filesystem::path&, const Json&, std::vector<ContentError>&)> MaterialFileValidator(
    std::filesystem::path root);

// Content forms: a material is "materials/NAME" (null for none); a property block is a colour
// (it sets "_Color") or {"colors": {name: colour}, "floats": {name: number}}.
template <>
struct FieldCodec<MaterialRef> {
  static constexpr bool kNoRefs = true;
  static bool Read(const Json& v, MaterialRef& out, ReadContext& ctx);
};
template <>
struct FieldCodec<MaterialPropertyBlock> {
  static constexpr bool kNoRefs = true;
  static bool Read(const Json& v, MaterialPropertyBlock& out, ReadContext& ctx);
};

}  // namespace engine
