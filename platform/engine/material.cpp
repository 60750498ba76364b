// Material properties, property blocks, the material library's file loading and the field codecs.
// Material files are read with the same codecs as scene fields, so colours and gradients take the
// same forms and their errors read the same way ("materials/x.json: colors._Color: ...").
#include "platform/engine/material.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/engine/content_loader.h"  // ContentLoader::Root, the fallback content folder
#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace engine {
namespace {

// The maps these calls search compare with std::less<>, so find takes the string_view as it is and
// a lookup builds no temporary std::string.
template <class Map>
auto FindIn(const Map& map, std::string_view name) {
  return map.find(name);
}

// "materials/x.json" and "materials/x" name the same material; a bare "x" means "materials/x".
std::string NormaliseMaterialPath(std::string_view path) {
  std::string key(path);
  // The suffix goes first, so "dough.json" becomes "dough" and then "materials/dough". A key that
  // is exactly ".json" is left alone, since its size is not above 5.
  if (key.size() > 5 && key.compare(key.size() - 5, 5, ".json") == 0) key.resize(key.size() - 5);
  // A slash anywhere keeps the path as given: "props/dough" does not gain the "materials/" prefix.
  if (key.find('/') == std::string::npos) key = "materials/" + key;
  return key;
}

// "materials/dough" gives "dough"; a path without a slash comes back whole.
std::string LastSegment(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Puts one error on each line, with no newline before the first; no errors give an empty string.
std::string JoinErrors(const std::vector<ContentError>& errors) {
  std::string s;
  for (const ContentError& e : errors) s += (s.empty() ? "" : "\n") + e.ToString();
  return s;
}

// Parses a JSON file; on failure fills error with a message naming the file.
std::optional<Json> ReadJsonFile(const std::filesystem::path& file, const std::string& shown, std::string* error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    *error = shown + ": cannot read " + file.string();
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  // With exceptions off, a syntax error comes back as a discarded value. An empty file also ends
  // up here as invalid JSON.
  Json doc = Json::parse(text.str(), nullptr, /*allow_exceptions=*/false);
  if (!doc.is_discarded()) return doc;
  // Parse again with exceptions only to learn where it broke.
  std::string where;
  try {
    const Json again = Json::parse(text.str());
    (void)again;
  } catch (const Json::exception& e) {  // parse_error, and out_of_range for a number too large (1e400)
    where = e.what();
  }
  *error = shown + ": not valid JSON: " + where;
  return std::nullopt;
}

// Reads one of three forms: a path handed to the loader, a solid colour or a gradient ramp. The
// last two build a new texture on each read, so two materials with the same solid colour do not
// share one.
bool ReadTexture(const Json& v, std::shared_ptr<const Texture>& out, const MaterialLibrary::TextureLoader& load,
                 ReadContext& ctx) {
  if (v.is_string()) {
    std::string error;
    // Without a loader the result is null and the error stays empty, so the general "cannot load
    // texture" message is used; otherwise the loader's own message wins.
    out = load ? load(v.get<std::string>(), &error) : nullptr;
    if (!out) return ctx.Fail(error.empty() ? "cannot load texture " + v.get<std::string>() : error);
    return true;
  }
  // The size check makes the forms exclusive: an object holding both "solid" and "ramp" matches
  // neither branch and reaches the final error.
  if (v.is_object() && v.size() == 1 && v.contains("solid")) {
    // The field path is extended while the nested value is read, so an error names
    // "textures._MainTex.solid", and is put back before returning because the caller goes on using
    // ctx.
    const std::string field = ctx.field;
    ctx.field += ".solid";
    glm::vec4 c;
    const bool ok = FieldCodec<glm::vec4>::Read(v["solid"], c, ctx);
    ctx.field = field;
    if (ok) out = std::make_shared<Texture>(SolidTexture(c));
    return ok;
  }
  if (v.is_object() && v.size() == 1 && v.contains("ramp")) {
    const std::string field = ctx.field;
    ctx.field += ".ramp";
    Gradient g;
    const bool ok = FieldCodec<Gradient>::Read(v["ramp"], g, ctx);
    ctx.field = field;
    if (ok) out = std::make_shared<Texture>(RampTexture(g));
    return ok;
  }
  return ctx.Fail("expected a texture: \"textures/NAME.png\", {\"solid\": colour} or {\"ramp\": gradient}");
}

// Reads {name: value} into a property map with read(value, out, ctx) per entry.
template <class T, class ReadFn>
bool ReadPropertyMap(const Json& v, std::map<std::string, T, std::less<>>& out, ReadContext& ctx, ReadFn&& read) {
  if (!v.is_object()) return ctx.Fail("expected an object of {\"name\": value}");
  // A bad entry clears ok but does not end the loop, so one pass reports the errors of all
  // entries. Entries that did read are still stored in out.
  bool ok = true;
  const std::string field = ctx.field;
  for (const auto& [name, value] : v.items()) {
    // Rebuilt from the saved prefix for each entry: "colors" and "_Color" give "colors._Color",
    // with nothing left over from the entry before.
    ctx.field.assign(field).append(".").append(name);
    T x{};
    if (read(value, x, ctx))
      out[name] = std::move(x);
    else
      ok = false;
  }
  ctx.field = field;
  return ok;
}

bool ReadFiniteFloat(const Json& v, float& out, ReadContext& ctx) {
  if (!v.is_number()) return ctx.Fail("expected a number");
  // The check follows the conversion because a value can fit a double and not a float: 1e39 is
  // above the float maximum of about 3.4e38, becomes infinite and is refused.
  out = v.get<float>();
  if (!std::isfinite(out)) return ctx.Fail("numbers must be finite");
  return true;
}

}  // namespace

// ---- Material ----------------------------------------------------------------------------------

Material::Material(std::string name, std::string shader) : name_(std::move(name)), shader_(std::move(shader)) {}

// The shader name "Error" is what IsError tests, so the two must stay the same.
std::shared_ptr<Material> Material::Error(std::string name) {
  auto m = std::make_shared<Material>(std::move(name), "Error");
  m->SetMainColor(kErrorColor);
  return m;
}

void Material::SetShader(std::string shader) {
  shader_ = std::move(shader);
  // Setters count calls, not differences: writing the value already held still raises the
  // revision. SetName leaves it alone.
  ++revision_;
}

void Material::SetColor(std::string_view name, const glm::vec4& color) {
  props_.colors.insert_or_assign(std::string(name), color);
  ++revision_;
}

glm::vec4 Material::GetColor(std::string_view name) const {
  auto it = FindIn(props_.colors, name);
  return it == props_.colors.end() ? glm::vec4(1) : it->second;
}

bool Material::HasColor(std::string_view name) const { return FindIn(props_.colors, name) != props_.colors.end(); }

void Material::SetFloat(std::string_view name, float value) {
  props_.floats.insert_or_assign(std::string(name), value);
  ++revision_;
}

float Material::GetFloat(std::string_view name) const {
  auto it = FindIn(props_.floats, name);
  return it == props_.floats.end() ? 0.0f : it->second;
}

bool Material::HasFloat(std::string_view name) const { return FindIn(props_.floats, name) != props_.floats.end(); }

void Material::SetTexture(std::string_view name, std::shared_ptr<const Texture> texture) {
  props_.textures.insert_or_assign(std::string(name), std::move(texture));
  ++revision_;
}

std::shared_ptr<const Texture> Material::GetTexture(std::string_view name) const {
  auto it = FindIn(props_.textures, name);
  return it == props_.textures.end() ? nullptr : it->second;
}

// Tests for the entry, not for a usable image: a name set to a null texture counts as present,
// while GetTexture returns null for it.
bool Material::HasTexture(std::string_view name) const {
  return FindIn(props_.textures, name) != props_.textures.end();
}

// ---- Property blocks ---------------------------------------------------------------------------

std::optional<glm::vec4> MaterialPropertyBlock::FindColor(std::string_view name) const {
  if (const glm::vec4* c = colors_.Find(name)) return *c;
  return std::nullopt;
}

std::optional<float> MaterialPropertyBlock::FindFloat(std::string_view name) const {
  if (const float* f = floats_.Find(name)) return *f;
  return std::nullopt;
}

std::shared_ptr<const Texture> MaterialPropertyBlock::FindTexture(std::string_view name) const {
  const std::shared_ptr<const Texture>* t = textures_.Find(name);
  return t ? *t : nullptr;
}

// ---- References --------------------------------------------------------------------------------

MaterialRef::MaterialRef(std::shared_ptr<Material> material) : material_(std::move(material)) {}

Material* MaterialRef::Get() const {
  // A material already held needs no engine. With neither, the result is null and nothing is
  // remembered, so a later call can still resolve the path. The pointer is borrowed; the ref and
  // the library own the material.
  if (material_) return material_.get();
  Engine* engine = Engine::Current();
  return engine ? Get(engine->Materials()) : nullptr;
}

Material* MaterialRef::Get(MaterialLibrary& library) const { return Shared(library).get(); }

std::shared_ptr<Material> MaterialRef::Shared(MaterialLibrary& library) const {
  // The result is kept in the mutable material_, so the library matters only for the first
  // resolution. From then on the ref stays with that material, even after the library is cleared,
  // and its share keeps UnloadUnused from dropping the entry.
  if (!material_ && !path_.empty()) material_ = library.Get(path_);
  return material_;
}

// ---- Library -----------------------------------------------------------------------------------

// A reference, not a copy: a sound's first play in a frame looks it up.
const std::filesystem::path& MaterialLibrary::ContentRoot() const {
  // Static, so that the reference returned for "no folder" stays valid after the call.
  static const std::filesystem::path kNone;
  // A root set explicitly wins over the engine's; without an engine root_ is returned even when
  // empty, which callers treat as having no content folder.
  if (!root_.empty() || !engine_) return root_;
  if (auto* loader = dynamic_cast<ContentLoader*>(engine_->GetContentSource())) return loader->Root();
  return kNone;
}

// Called before each lookup in the loaded maps by Get and GetTexture, so an entry from the
// previous folder is not returned for the new one. Items added in code belong to no folder and
// stay.
void MaterialLibrary::ForgetIfRootChanged(const std::filesystem::path& root) {
  if (root == loaded_from_) return;
  loaded_.clear();
  failures_.clear();
  loaded_textures_.clear();
  loaded_from_ = root;
}

std::shared_ptr<Material> MaterialLibrary::Get(std::string_view path, std::string* error) {
  const std::string key = NormaliseMaterialPath(path);
  // Materials made in code come first, so they hide a file of the same path and work without a
  // content folder.
  if (auto it = added_.find(key); it != added_.end()) return it->second;
  const std::filesystem::path root = ContentRoot();
  ForgetIfRootChanged(root);
  if (auto it = loaded_.find(key); it != loaded_.end()) {
    if (error)
      if (auto f = failures_.find(key); f != failures_.end()) *error = f->second;
    return it->second;
  }
  return Load(key, root, error);
}

std::shared_ptr<Material> MaterialLibrary::Load(const std::string& key, const std::filesystem::path& root,
                                                std::string* error) {
  const std::string file = key + ".json";
  std::string message;
  std::shared_ptr<Material> material;
  if (root.empty()) {
    message = file + ": no content folder to load it from";
  } else if (std::optional<Json> doc = ReadJsonFile(root / file, file, &message)) {
    std::vector<ContentError> errors;
    // Textures go through this library's GetTexture, so materials naming the same PNG share one
    // image. The root is unchanged during the load, so that nested call does not empty the maps.
    material = Parse(*doc, file, [this](std::string_view p, std::string* e) { return GetTexture(p, e); }, errors);
    // Parse names the material after its file; here "materials/dough.json" becomes "dough".
    if (material) material->SetName(LastSegment(key));
    message = JoinErrors(errors);
  }
  if (!material) {
    LogError("render", message + " (drawn magenta)");
    material = Material::Error(LastSegment(key));
    failures_[key] = message;
    if (error) *error = message;
  }
  loaded_[key] = material;
  return material;
}

void MaterialLibrary::Add(std::string path, std::shared_ptr<Material> material) {
  // Replaces an earlier addition under the same key. A loaded entry stays in loaded_ but is
  // hidden, and refs that already resolved keep the material they hold.
  added_[NormaliseMaterialPath(path)] = std::move(material);
}

bool MaterialLibrary::Contains(std::string_view path) const {
  const std::string key = NormaliseMaterialPath(path);
  return added_.count(key) || loaded_.count(key);
}

// Texture paths are used exactly as written, with no prefix or suffix added. Unlike materials,
// failures are not cached: each call for a missing image tries the file again.
std::shared_ptr<const Texture> MaterialLibrary::GetTexture(std::string_view path, std::string* error) {
  if (auto it = added_textures_.find(path); it != added_textures_.end()) return it->second;
  const std::filesystem::path root = ContentRoot();
  ForgetIfRootChanged(root);
  if (auto it = loaded_textures_.find(path); it != loaded_textures_.end()) return it->second;
  if (root.empty()) {
    if (error) *error = "no content folder to load " + std::string(path) + " from";
    return nullptr;
  }
  std::optional<Texture> t = LoadPng(root / std::string(path), error);
  if (!t) return nullptr;
  auto shared = std::make_shared<const Texture>(std::move(*t));
  loaded_textures_[std::string(path)] = shared;
  return shared;
}

void MaterialLibrary::AddTexture(std::string path, std::shared_ptr<const Texture> texture) {
  added_textures_[std::move(path)] = std::move(texture);
}

// Materials and textures added in code, the render settings and the chosen root all survive.
void MaterialLibrary::Clear() {
  loaded_.clear();
  failures_.clear();
  loaded_textures_.clear();
}

size_t MaterialLibrary::UnloadUnused() {
  size_t dropped = 0;
  // A use count of one is the library's own entry: no renderer, ref or material holds it.
  for (auto it = loaded_.begin(); it != loaded_.end();) {
    if (it->second.use_count() == 1) {
      // Must come before the erase below, which destroys the key that it->first refers to.
      failures_.erase(it->first);
      it = loaded_.erase(it);
      ++dropped;
    } else {
      ++it;
    }
  }
  // After the materials, so that textures only they held are free now too.
  dropped += std::erase_if(loaded_textures_, [](const auto& entry) { return entry.second.use_count() == 1; });
  return dropped;
}

// Touches no library state, which lets the content validator share it. All keys are read even
// after an error, so the caller gets the full list, but a material is returned only if everything
// was good.
std::shared_ptr<Material> MaterialLibrary::Parse(const Json& doc, const std::string& file,
                                                 const TextureLoader& load_texture, std::vector<ContentError>& errors) {
  ReadContext ctx;
  ctx.file = file;
  ctx.errors = &errors;
  if (!doc.is_object()) {
    ctx.Fail("expected {\"shader\": \"Standard\", \"colors\": {...}, \"floats\": {...}, \"textures\": {...}}");
    return nullptr;
  }
  // Starts with the default shader "Standard", which stays if the document has no "shader" key.
  auto m = std::make_shared<Material>(file);
  bool ok = true;
  for (const auto& [key, value] : doc.items()) {
    ctx.field = key;
    if (key == "shader") {
      std::string shader;
      if (FieldCodec<std::string>::Read(value, shader, ctx))
        m->SetShader(shader);
      else
        ok = false;
    } else if (key == "colors") {
      std::map<std::string, glm::vec4, std::less<>> colors;
      // The read stands left of && on purpose: with ok first, an earlier error would short-circuit
      // it and this section's errors would go unreported.
      ok = ReadPropertyMap(value, colors, ctx, FieldCodec<glm::vec4>::Read) && ok;
      for (const auto& [name, c] : colors) m->SetColor(name, c);
    } else if (key == "floats") {
      std::map<std::string, float, std::less<>> floats;
      ok = ReadPropertyMap(value, floats, ctx, ReadFiniteFloat) && ok;
      for (const auto& [name, f] : floats) m->SetFloat(name, f);
    } else if (key == "textures") {
      std::map<std::string, std::shared_ptr<const Texture>, std::less<>> textures;
      ok = ReadPropertyMap(value, textures, ctx,
                           [&load_texture](const Json& v, std::shared_ptr<const Texture>& out, ReadContext& c) {
                             return ReadTexture(v, out, load_texture, c);
                           }) &&
           ok;
      for (const auto& [name, t] : textures) m->SetTexture(name, t);
    } else {
      // Unknown keys are errors, so a misspelt "color" fails the material instead of being
      // ignored.
      ok = ctx.Fail("unknown material key (shader, colors, floats, textures)");
    }
  }
  return ok ? m : nullptr;
}

std::function<void(const std::filesystem::path&, const Json&, std::vector<ContentError>&)> MaterialFileValidator(
    std::filesystem::path root) {
  // The closure owns its root, because it is called after this function has returned. The inner
  // lambda may refer to it, as it is used only during Parse.
  return [root = std::move(root)](const std::filesystem::path& relative, const Json& doc,
                                  std::vector<ContentError>& errors) {
    // The returned material is dropped; only the errors appended matter. Textures are decoded
    // afresh for each check, with no cache.
    MaterialLibrary::Parse(
        doc, relative.generic_string(),
        [&root](std::string_view path, std::string* error) -> std::shared_ptr<const Texture> {
          std::optional<Texture> t = LoadPng(root / std::string(path), error);
          return t ? std::make_shared<const Texture>(std::move(*t)) : nullptr;
        },
        errors);
  };
}

// ---- Field codecs ------------------------------------------------------------------------------

bool FieldCodec<MaterialRef>::Read(const Json& v, MaterialRef& out, ReadContext& ctx) {
  if (v.is_null()) {
    out = {};
    return true;
  }
  // rfind from position 0 tests only the start of the string. Content must spell out the prefix: a
  // bare "dough" is refused here though MaterialLibrary::Get accepts it.
  if (!v.is_string() || v.get<std::string>().rfind("materials/", 0) != 0)
    return ctx.Fail("expected a material path such as \"materials/dough\"");
  // Normalised before storing, so "materials/dough.json" and "materials/dough" give refs with the
  // same Path().
  const std::string key = NormaliseMaterialPath(v.get<std::string>());
  // The loader's resource check looks for PATH.json under the content folder, which is where
  // material files live too, so a missing file is reported with the scene rather than at first draw.
  if (ctx.template_exists && !ctx.template_exists(key)) return ctx.Fail("no material file " + key + ".json");
  // Only the path is stored; the file is read when the ref is first used.
  out = MaterialRef(key);
  return true;
}

bool FieldCodec<MaterialPropertyBlock>::Read(const Json& v, MaterialPropertyBlock& out, ReadContext& ctx) {
  // Shorthand for a tint: [1, 0, 0, 1] means the same as {"colors": {"_Color": [1, 0, 0, 1]}}.
  if (v.is_string() || v.is_array()) {
    glm::vec4 c;
    if (!FieldCodec<glm::vec4>::Read(v, c, ctx)) return false;
    out.SetColor(kMainColor, c);
    return true;
  }
  if (!v.is_object()) return ctx.Fail("expected a colour or {\"colors\": {...}, \"floats\": {...}}");
  // Values are merged into out, which is not cleared first: overrides it already has stay unless
  // named again. Entries that read well are set even when another makes the result false.
  bool ok = true;
  const std::string field = ctx.field;
  for (const auto& [key, value] : v.items()) {
    ctx.field = field + "." + key;
    if (key == "colors") {
      std::map<std::string, glm::vec4, std::less<>> colors;
      ok = ReadPropertyMap(value, colors, ctx, FieldCodec<glm::vec4>::Read) && ok;
      for (const auto& [name, c] : colors) out.SetColor(name, c);
    } else if (key == "floats") {
      std::map<std::string, float, std::less<>> floats;
      ok = ReadPropertyMap(value, floats, ctx, ReadFiniteFloat) && ok;
      for (const auto& [name, f] : floats) out.SetFloat(name, f);
    } else {
      // A block read from content takes no textures; those overrides can only be set in code.
      ok = ctx.Fail("unknown property block key (colors, floats)");
    }
  }
  // Restores the caller's path, which each key above had replaced.
  ctx.field = field;
  return ok;
}

}  // namespace engine
