// Scene and template building from JSON. Parsing is cached per file; building happens inside an
// engine batch so that no hook runs before every field and reference of the file is set.
#include "platform/engine/content_loader.h"

#include <algorithm>
#include <fstream>
#include <set>

#include "platform/engine/json_read.h"
#include "platform/engine/log.h"

namespace engine {
namespace {

// A template that places itself (directly or through others) would never end.
constexpr int kMaxTemplateDepth = 16;

// Paths from one of a file's roots: "Root/Child".
class RootsScope final : public RefScope {
 public:
  std::vector<GameObject*> roots;
  // Roots may share a name, so one that matches the head but lacks the rest of the path does not
  // end the search. With two roots "A", of which the second alone has a child "B", "A/B" finds
  // that child; plain "A" gives the first root.
  GameObject* FindObject(std::string_view path) const override {
    const size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (GameObject* r : roots) {
      if (r->Name() != head) continue;
      if (slash == std::string_view::npos) return r;
      if (Transform* t = r->Xform().Find(path.substr(slash + 1))) return &t->Owner();
    }
    return nullptr;
  }
};

// Paths from a template's root: "" is the root, "Child/Grandchild" below it.
class TemplateScope final : public RefScope {
 public:
  GameObject* root = nullptr;
  // root has to be set before the fixups run, as it is followed here without a null test. A path
  // that leads nowhere gives null.
  GameObject* FindObject(std::string_view path) const override {
    if (path.empty() || path == ".") return root;
    Transform* t = root->Xform().Find(path);
    return t ? &t->Owner() : nullptr;
  }
};

// Writes out at most 8 errors, one to a line, and counts the others: 10 errors give 8 lines and
// "(and 2 more)". An empty list gives an empty string.
std::string JoinErrors(const std::vector<ContentError>& errors) {
  std::string s;
  const size_t shown = std::min<size_t>(errors.size(), 8);
  for (size_t i = 0; i < shown; ++i) s += (i ? "\n" : "") + errors[i].ToString();
  if (errors.size() > shown) s += "\n(and " + std::to_string(errors.size() - shown) + " more)";
  return s;
}

// The order is tied to kKeys in ObjectKeyOf, where an index is cast straight to an enumerator:
// "layer" stands at index 2 and so gives kLayer. A new key has to take the same place in both
// lists, with kUnknown kept out of the array.
enum class ObjectKey { kName, kTag, kLayer, kActive, kPosition, kRotation, kScale, kPersistent, kComponents,
                       kChildren, kTemplate, kOverrides, kUnknown };

// Found once per key (every object of every scene and template has several).
ObjectKey ObjectKeyOf(std::string_view key) {
  static constexpr std::string_view kKeys[] = {"name",       "tag",        "layer",    "active",   "position",
                                               "rotation",   "scale",      "persistent", "components",
                                               "children",   "template",   "overrides"};
  for (size_t i = 0; i < std::size(kKeys); ++i)
    if (key == kKeys[i]) return static_cast<ObjectKey>(i);
  return ObjectKey::kUnknown;
}

// Reads value as a T and hands it to set; false, with the error recorded, when it does not read.
template <class T, class Set>
bool ReadThen(const Json& value, ReadContext& ctx, Set set) {
  T read{};
  // A value that does not read returns before set runs, so the object keeps what it had for that
  // key.
  if (!FieldCodec<T>::Read(value, read, ctx)) return false;
  set(read);
  return true;
}

}  // namespace

ContentLoader::ContentLoader(std::filesystem::path root, const ComponentRegistry& registry)
    : root_(std::move(root)), registry_(registry) {}

// The holding engine frees the prototypes without a hook.
ContentLoader::~ContentLoader() = default;

// The result is shared with the cache. Whoever is still building from a document keeps it alive
// through the pointer, even when PrototypeOf drops the cache entry meanwhile.
std::shared_ptr<const Json> ContentLoader::ReadJson(const std::string& relative, std::vector<ContentError>& errors) {
  if (auto it = cache_.find(relative); it != cache_.end()) return it->second;
  const std::filesystem::path file = root_ / relative;
  // Opening at the end makes tellg() give the file's size. A tellg() that fails gives -1, which
  // the max below turns into 0 before the cast could make a huge size of it.
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  std::string text;
  if (in) {
    // Read in one go at its size: a launch reads half a megabyte of content.
    text.resize(static_cast<size_t>(std::max<std::streamoff>(0, in.tellg())));
    in.seekg(0).read(text.data(), static_cast<std::streamsize>(text.size()));
  }
  // One test covers both a file that did not open and a read that came up short.
  if (!in) {
    errors.push_back({relative, "", "", "cannot read " + file.string()});
    return nullptr;
  }
  auto doc = std::make_shared<Json>();
  // The general parser runs only when ReadPlainJson turns the text down. With exceptions off it
  // marks a bad document as discarded, which the next test looks for.
  if (!ReadPlainJson(text, *doc)) *doc = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (doc->is_discarded()) {
    // Parse again with exceptions only to learn where it broke; the message names the byte.
    std::string where;
    try {
      const Json again = Json::parse(text);
      (void)again;
    } catch (const Json::exception& e) {  // parse_error, and out_of_range for a number too large (1e400)
      where = e.what();
    }
    errors.push_back({relative, "", "", "not valid JSON: " + where});
    return nullptr;
  }
  // Failures are not cached, so a bad file is read and reported again at each call.
  cache_[relative] = doc;
  return doc;
}

bool ContentLoader::Open(std::string* error) {
  std::vector<ContentError> errors;
  auto build = ReadJson("build.json", errors);
  if (!build) {
    if (error) *error = JoinErrors(errors);
    return false;
  }
  // The old list is dropped once build.json has been read and parsed, so a file that cannot be
  // read leaves the earlier scenes in place.
  scenes_.clear();
  if (!build->is_object() || !build->contains("scenes") || !(*build)["scenes"].is_array()) {
    if (error) *error = "build.json: expected {\"scenes\": [\"scenes/splash.json\", ...]}";
    return false;
  }
  for (const Json& s : (*build)["scenes"]) {
    if (!s.is_string()) {
      if (error) *error = "build.json: scenes: each entry is a path such as \"scenes/game.json\"";
      return false;
    }
    // An entry's place in the array is its build index, so reordering the file renumbers the
    // scenes.
    scenes_.push_back(s.get<std::string>());
  }
  return true;
}

bool ContentLoader::TemplateExists(std::string_view resource_path) const {
  // Only hits are remembered. A path that was missing is looked up on disk again next time, so a
  // file added later is found, while a file removed after a hit still counts as there.
  if (found_.count(resource_path)) return true;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(root_ / (std::string(resource_path) + ".json"), ec)) return false;
  found_.emplace(resource_path);
  return true;
}

bool ContentLoader::FileExists(std::string_view relative) const {
  if (found_files_.count(relative)) return true;
  // With an error_code, a path that cannot be examined counts as absent instead of throwing.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(root_ / relative, ec)) return false;
  found_files_.emplace(relative);
  return true;
}

bool ContentLoader::ClipExists(std::string_view name) {
  std::vector<ContentError> ignored;  // a missing or broken clips file is reported on its own
  const auto doc = ReadJson("audio/clips.json", ignored);
  if (!doc || !doc->is_object()) return false;
  const auto clips = doc->find("clips");
  return clips != doc->end() && clips->is_object() && clips->contains(name);
}

// ctx keeps a pointer to errors, and its callbacks capture this loader, so both must outlive it.
// The callers here hold ctx as a local, one for each file they build.
void ContentLoader::SetUpContext(ReadContext& ctx, const std::string& file, std::vector<ContentError>& errors) {
  ctx.registry = &registry_;
  ctx.file = file;
  ctx.errors = &errors;
  ctx.template_exists = [this](std::string_view p) { return TemplateExists(p); };
  // These two lookups are installed only while CheckAll runs, so an ordinary build does not pay
  // for searching files and clips.
  if (checking_) {
    ctx.file_exists = [this](std::string_view p) { return FileExists(p); };
    ctx.clip_exists = [this](std::string_view name) { return ClipExists(name); };
  }
  WatchPlacings(ctx);
}

// Unlike Instantiate, this opens no batch and takes nothing back: on false, the objects built
// before or after the error are still in the engine, and the caller has to deal with them.
bool ContentLoader::BuildScene(Engine& engine, int build_index, std::string* error) {
  std::vector<ContentError> errors;
  BuildSceneInto(engine, build_index, errors);
  if (!errors.empty()) {
    if (error) *error = JoinErrors(errors);
    return false;
  }
  return true;
}

void ContentLoader::BuildSceneInto(Engine& engine, int build_index, std::vector<ContentError>& errors) {
  // The range is tested before the index is cast to size_t, where -1 would turn into a very large
  // number.
  if (build_index < 0 || build_index >= SceneCount()) {
    errors.push_back({"build.json", "", "", "no scene with build index " + std::to_string(build_index)});
    return;
  }
  const std::string& file = scenes_[static_cast<size_t>(build_index)];
  auto doc = ReadJson(file, errors);
  if (doc && (!doc->is_object() || !doc->contains("objects") || !(*doc)["objects"].is_array()))
    errors.push_back({file, "", "", "expected {\"objects\": [...]}"});
  if (errors.empty()) {
    ReadContext ctx;
    SetUpContext(ctx, file, errors);
    RootsScope scope;
    // An object that fails to build is left out and the loop goes on, so one pass gathers the
    // errors of the whole scene.
    for (const Json& desc : (*doc)["objects"])
      if (GameObject* o = BuildObject(engine, desc, nullptr, ctx, 0)) {
        scope.roots.push_back(o);
        if (desc.is_object() && desc.value("persistent", false)) engine.DontDestroyOnLoad(*o);
      }
    // References wait until the last root is in scope.roots, so an object can refer to a root that
    // stands later in the file.
    ctx.RunFixups(scope);
  }
}

GameObject* ContentLoader::Instantiate(Engine& engine, std::string_view resource_path, Transform* parent,
                                       std::string* error) {
  std::vector<ContentError> errors;
  engine.BeginBatch();
  GameObject* o = PlaceTemplate(engine, std::string(resource_path), parent, errors, 0);
  // A single bad field is enough to abandon the whole batch. The caller gets either an object
  // built without errors or null, not one with some fields left unset.
  if (!errors.empty() || !o) {
    engine.AbandonBatch();
    if (error) *error = JoinErrors(errors);
    return nullptr;
  }
  engine.EndBatch();
  return o;
}

bool ContentLoader::Preload(std::string_view resource_path, std::string* error) {
  std::vector<ContentError> errors;
  // This parses the document and leaves it in the cache. Nothing is built, so a wrong field or an
  // unknown component shows up at the first placing, not here.
  auto doc = ReadJson(std::string(resource_path) + ".json", errors);
  if (!doc && error) *error = JoinErrors(errors);
  return doc != nullptr;
}

GameObject* ContentLoader::BuildTemplate(Engine& engine, const std::string& resource_path, Transform* parent,
                                         std::vector<ContentError>& errors, int depth) {
  const std::string file = resource_path + ".json";
  // depth grows by one for each template placed inside another, not for children within one file.
  // A template that places itself is built at depths 0 to 16 and refused at 17.
  if (depth > kMaxTemplateDepth) {
    errors.push_back({file, "", "", "templates nest too deep (a template places itself?)"});
    return nullptr;
  }
  auto doc = ReadJson(file, errors);
  if (!doc) return nullptr;
  if (!doc->is_object() || !doc->contains("object") || !(*doc)["object"].is_object()) {
    errors.push_back({file, "", "", "expected {\"object\": {...}}"});
    return nullptr;
  }
  // A nested template has a context and a scope of its own, so its references are resolved from
  // its own root, and before the file that places it runs its fixups.
  ReadContext ctx;
  SetUpContext(ctx, file, errors);
  GameObject* root = BuildObject(engine, (*doc)["object"], parent, ctx, depth);
  if (!root) return nullptr;
  TemplateScope scope;
  scope.root = root;
  ctx.RunFixups(scope);
  return root;
}

GameObject* ContentLoader::PlaceTemplate(Engine& engine, const std::string& resource_path, Transform* parent,
                                         std::vector<ContentError>& errors, int depth) {
  // insert succeeds only the first time a path is seen, and that placing is built from JSON
  // straight into the caller's engine. The second placing builds the prototype and copies it, and
  // later ones just copy. A template placed once therefore costs no extra set of objects.
  if (placed_.insert(resource_path).second) return BuildTemplate(engine, resource_path, parent, errors, depth);
  const Prototype* prototype = PrototypeOf(resource_path, errors, depth);
  return prototype ? Copy(*prototype, engine, parent) : nullptr;
}

const ContentLoader::Prototype* ContentLoader::PrototypeOf(const std::string& resource_path,
                                                           std::vector<ContentError>& errors, int depth) {
  // A prototype is made once and then serves placings in whichever engine asks, since Copy takes
  // the target engine as an argument.
  if (const auto it = prototypes_.find(resource_path); it != prototypes_.end()) return &it->second;
  if (!prototype_engine_) {
    // This engine owns the originals that the prototypes' parts point at, so it has to live as
    // long as they are used. Its batch is left open after the build, which holds back the hooks of
    // the originals.
    prototype_engine_ = std::make_unique<Engine>(EngineConfig{.holds_only = true});
    prototype_engine_->BeginBatch();
  }
  // The list may arrive with errors from elsewhere in the placing file, so what counts against
  // this template is growth, not whether the list is empty.
  const size_t errors_before = errors.size();
  GameObject* root = BuildTemplate(*prototype_engine_, resource_path, nullptr, errors, depth);
  // A template with errors gets no prototype: each placing reports them again, as reading would.
  // (What it built stays in the holding engine, which no one sees.)
  if (!root || errors.size() != errors_before) return nullptr;

  // Objects and components of the subtree, in the order they were made.
  std::vector<EngineObject*> made;
  // An explicit stack takes the last child first: children made as ids 5 and 8 are collected as 8,
  // then 5. The sort by id below puts them back in order.
  std::vector<const Transform*> stack{&root->Xform()};
  while (!stack.empty()) {
    GameObject& o = stack.back()->Owner();
    stack.pop_back();
    made.push_back(&o);
    for (const auto& c : o.Components()) made.push_back(c.get());
    for (const Transform* child : o.Xform().Children()) stack.push_back(child);
  }
  // Making order puts an owner before its components and a parent before its children. place()
  // needs that, since at() throws for an object not yet entered, and Copy needs it to find the
  // owner's copy. It also lets the copies be made in the same order as the originals.
  std::sort(made.begin(), made.end(),
            [](const EngineObject* a, const EngineObject* b) { return a->InstanceId() < b->InstanceId(); });
  Prototype prototype;
  prototype.parts.reserve(made.size());
  const auto place = [&prototype](const EngineObject& o) { return static_cast<int>(prototype.places.at(&o)); };
  for (EngineObject* e : made) {
    // The index is taken before the part is pushed, so it is the place the part is about to get.
    // For a root with one component and then one child, the root is 0, the component is 1 with
    // owner 0, and the child is 2 with owner 0.
    prototype.places.emplace(e, prototype.parts.size());
    if (auto* c = dynamic_cast<Component*>(e)) {
      prototype.parts.push_back({e, registry_.FindComponent(c->TypeName()), place(c->Owner())});
    } else {
      auto* o = static_cast<GameObject*>(e);
      // A null type marks the part as an object, which is how Copy tells the two kinds apart. The
      // root's -1 means that its parent is the one given at placing.
      prototype.parts.push_back({e, nullptr, o == root ? -1 : place(o->Xform().Parent()->Owner())});
    }
  }
  // Placings from now on copy the prototype, so the document is not read again: dropping it lets
  // what is built next reuse its memory (a one-level launch peaks 1-2 MB lower).
  cache_.erase(resource_path + ".json");
  return &prototypes_.emplace(resource_path, std::move(prototype)).first->second;
}

GameObject* ContentLoader::Copy(const Prototype& prototype, Engine& engine, Transform* parent) const {
  // copies[i] is the copy of parts[i]. An owner's index is lower than that of its parts, so
  // copies[part.owner] is filled by the time it is read.
  std::vector<EngineObject*> copies(prototype.parts.size());
  for (size_t i = 0; i < prototype.parts.size(); ++i) {
    const Prototype::Part& part = prototype.parts[i];
    if (!part.type) {
      const auto& o = static_cast<const GameObject&>(*part.original);
      Transform* in = part.owner < 0 ? parent : &static_cast<GameObject*>(copies[part.owner])->Xform();
      GameObject& copy = engine.CreateObject(o.Name(), in);
      copy.SetTag(o.Tag());
      copy.SetLayer(o.Layer());
      // The object's own flag is copied, not its state in the hierarchy, because that also depends
      // on the parent it is placed under.
      copy.SetActive(o.ActiveSelf());
      copy.Xform().SetLocalPosition(o.Xform().LocalPosition());
      copy.Xform().SetLocalRotation(o.Xform().LocalRotation());
      copy.Xform().SetLocalScale(o.Xform().LocalScale());
      copies[i] = &copy;
    } else {
      auto& original = static_cast<Component&>(*part.original);
      Component& copy = static_cast<GameObject*>(copies[part.owner])
                            ->AttachComponent(part.type->create(), part.type->hooks, part.type->name);
      copy.SetEnabled(original.Enabled());
      // The field functions take untyped pointers, so both sides go through the type's own cast
      // first. A Component pointer passed directly could have a different address from the
      // concrete object.
      void* target = part.type->cast(copy);
      const void* source = part.type->cast(original);
      for (const FieldInfo& f : part.type->fields) f.copy(target, source);
      copies[i] = &copy;
    }
  }
  // References can point at parts made later, so they are re-pointed once every part exists.
  const CloneMap map(registry_, prototype.places, copies);
  for (size_t i = 0; i < prototype.parts.size(); ++i)
    if (const TypeInfo* type = prototype.parts[i].type) {
      void* target = type->cast(*static_cast<Component*>(copies[i]));
      // Until this pass, a copied reference can still lead to an original in the holding engine.
      // The map holds the originals' places and the new copies, so a reference to the original at
      // place 2 can become one to copies[2].
      for (const FieldInfo& f : type->fields)
        if (f.remap) f.remap(target, map);
    }
  // The root was made before the rest of its subtree, so the sort left it at index 0.
  return static_cast<GameObject*>(copies.front());
}

GameObject* ContentLoader::BuildObject(Engine& engine, const Json& desc, Transform* parent, ReadContext& ctx,
                                       int depth) {
  // Siblings are read with the same ctx, so the path must be put back at the end. The early
  // returns below come before object_path is changed and have nothing to restore.
  const std::string parent_path = ctx.object_path;
  if (!desc.is_object()) {
    ctx.Fail("expected an object {\"name\": ..., \"components\": [...]}");
    return nullptr;
  }
  // One lookup per key: every object of every scene and template comes through here.
  const auto member = [&desc](const char* key) -> const Json* {
    const auto it = desc.find(key);
    return it == desc.end() ? nullptr : &*it;
  };
  const Json* template_path = member("template");
  const Json* name = member("name");
  if (name && !name->is_string()) name = nullptr;  // reported by ApplyObjectKeys
  GameObject* object = nullptr;
  const bool is_instance = template_path != nullptr;
  if (is_instance) {
    if (!template_path->is_string()) {
      ctx.Fail("\"template\" must be a path such as \"templates/donut\"");
      return nullptr;
    }
    const std::string& path = template_path->get_ref<const std::string&>();
    if (!TemplateExists(path)) {
      ctx.Fail("no template \"" + path + "\"");
      return nullptr;
    }
    if (note_placings_) NotePlacing(ctx.file, path, {ctx.file, parent_path, "", ""}, /*at_run_time=*/false);
    // Passing depth + 1 here is what lets BuildTemplate's limit stop a chain of templates;
    // children further down pass depth on unchanged.
    object = PlaceTemplate(engine, path, parent, *ctx.errors, depth + 1);
    if (!object) return nullptr;
    if (name) object->SetName(name->get<std::string>());
  } else {
    object = &engine.CreateObject(name ? name->get<std::string>() : std::string("GameObject"), parent);
  }
  // The path uses the object's actual name, so an instance without a "name" key appears in errors
  // under the name its template gave it.
  ctx.object_path = parent_path.empty() ? object->Name() : parent_path + "/" + object->Name();
  // For an instance these keys go on top of what the template set, and the components and children
  // below are added to the template's own.
  ApplyObjectKeys(*object, desc, ctx, is_instance);

  if (const Json* components = member("components")) {
    const Json& comps = *components;
    if (!comps.is_array()) {
      ctx.Fail("\"components\" must be an array");
    } else {
      for (const Json& c : comps) AddComponent(*object, c, ctx);
    }
  }
  if (const Json* child_list = member("children")) {
    const Json& children = *child_list;
    if (!children.is_array()) {
      ctx.Fail("\"children\" must be an array");
    } else {
      // A child that fails does not fail its parent: the result is not looked at, and the error
      // stays in ctx.errors for the outer call to find.
      for (const Json& child : children) BuildObject(engine, child, &object->Xform(), ctx, depth);
    }
  }
  // Overrides come last, so they can also reach components and children that this description has
  // just added to the instance.
  if (const Json* overrides = is_instance ? member("overrides") : nullptr) ApplyOverrides(*object, *overrides, ctx);
  ctx.object_path = parent_path;
  return object;
}

bool ContentLoader::ApplyObjectKeys(GameObject& object, const Json& desc, ReadContext& ctx, bool is_instance) {
  bool ok = true;
  for (const auto& [key, value] : desc.items()) {
    ctx.field = key;
    switch (ObjectKeyOf(key)) {
      case ObjectKey::kUnknown: ok = ctx.Fail("unknown object key"); break;
      case ObjectKey::kName:
        if (!value.is_string()) ok = ctx.Fail("expected a string");
        break;
      case ObjectKey::kTag:
        // The read stands to the left of "&& ok" here and in the cases below. The other way round,
        // the first bad key would stop later ones from being read, and their errors would go
        // unreported.
        ok = ReadThen<std::string>(value, ctx, [&](const std::string& tag) { object.SetTag(tag); }) && ok;
        break;
      case ObjectKey::kLayer:
        ok = ReadThen<int>(value, ctx, [&](int layer) { object.SetLayer(layer); }) && ok;
        break;
      case ObjectKey::kActive:
        ok = ReadThen<bool>(value, ctx, [&](bool active) { object.SetActive(active); }) && ok;
        break;
      case ObjectKey::kPosition:
        ok = ReadThen<glm::vec3>(value, ctx, [&](const glm::vec3& p) { object.Xform().SetLocalPosition(p); }) && ok;
        break;
      case ObjectKey::kRotation:
        ok = ReadThen<glm::quat>(value, ctx, [&](const glm::quat& q) { object.Xform().SetLocalRotation(q); }) && ok;
        break;
      case ObjectKey::kScale:
        ok = ReadThen<glm::vec3>(value, ctx, [&](const glm::vec3& sc) { object.Xform().SetLocalScale(sc); }) && ok;
        break;
      // The value is only checked here. BuildSceneInto acts on it, once the root object has been
      // built.
      case ObjectKey::kPersistent:
        if (!value.is_boolean()) ok = ctx.Fail("expected true or false");
        else if (object.Xform().Parent()) ok = ctx.Fail("only a root object can be kept across scene loads");
        break;
      case ObjectKey::kOverrides:
        if (!is_instance) ok = ctx.Fail("\"overrides\" belongs to a template instance");
        break;
      case ObjectKey::kComponents:
      case ObjectKey::kChildren:
      case ObjectKey::kTemplate: break;  // read by the caller
    }
  }
  // Left set, the last key would be named in errors that have nothing to do with it.
  ctx.field.clear();
  return ok;
}

bool ContentLoader::AddComponent(GameObject& object, const Json& desc, ReadContext& ctx) {
  // A description that is not an object yields end() as well, so the one test below covers a wrong
  // kind of value, a missing "type" and a "type" that is not a string.
  const auto type_key = desc.is_object() ? desc.find("type") : desc.end();
  if (type_key == desc.end() || !type_key->is_string())
    return ctx.Fail("a component is {\"type\": \"Name\", field: value, ...}");
  const std::string& type_name = type_key->get_ref<const std::string&>();
  const TypeInfo* type = registry_.FindComponent(type_name);
  if (!type) {
    ctx.field = type_name;
    ctx.Fail("unknown component type");
    ctx.field.clear();
    return false;
  }
  // The component is on its object before its fields are read, and it stays there when one of them
  // fails. That is why building relies on a batch to hold the hooks back.
  Component& c = object.AttachComponent(type->create(), type->hooks, type->name);
  return ReadComponentFields(c, *type, desc, ctx, false);
}

// With is_override set, "type" and "fields" lose their special meaning and are looked up as fields
// of the class. Errors do not stop the loop, so one call reports each bad key of the component.
bool ContentLoader::ReadComponentFields(Component& component, const TypeInfo& type, const Json& desc,
                                        ReadContext& ctx, bool is_override) {
  bool ok = true;
  void* target = type.cast(component);
  for (const auto& [key, value] : desc.items()) {
    ctx.field.assign(type.name).append(".").append(key);  // in place: read for every field of every object
    if (key == "type" && !is_override) continue;
    // A class that has a field of its own called "fields" gets the value itself, and then the
    // nested form is not available for it.
    if (key == "fields" && !is_override && !type.FindField("fields")) {
      // Fields whose names clash with the description's own keys ("type", "enabled") go in here.
      if (!value.is_object()) {
        ok = ctx.Fail("\"fields\" holds an object of field values");
        continue;
      }
      // Passing true makes the inner keys plain field names: in {"type": "Door", "fields":
      // {"type": 3}} the outer "type" picks the class and the inner one sets its field.
      ok = ReadComponentFields(component, type, value, ctx, true) && ok;
      continue;
    }
    // In a plain description "enabled" switches the component, even if the class has a field of
    // that name. In an override or inside "fields" such a field comes first, and the switch is
    // meant only when the class has none.
    if (key == "enabled" && !(is_override && type.FindField("enabled"))) {
      bool enabled = true;
      if (FieldCodec<bool>::Read(value, enabled, ctx)) component.SetEnabled(enabled);
      else ok = false;
      continue;
    }
    const FieldInfo* field = type.FindField(key);
    if (!field) {
      ok = ctx.Fail("unknown field");
      continue;
    }
    ok = field->read(target, value, ctx) && ok;
  }
  ctx.field.clear();
  return ok;
}

bool ContentLoader::ApplyOverrides(GameObject& instance, const Json& overrides, ReadContext& ctx) {
  ctx.field = "overrides";
  if (!overrides.is_object()) return ctx.Fail("expected {\"Type\": {...}, \"Child/Path:Type\": {...}}");
  ctx.field.clear();
  bool ok = true;
  const std::string base_path = ctx.object_path;
  for (const auto& [key, value] : overrides.items()) {
    // Three forms of key: "Door" is a component on the instance itself, "Lid/Hinge:Door" gives
    // path "Lid/Hinge" and type "Door", and "Lid/Hinge" alone means that child's object keys. A
    // key without a colon that is also a registered type is read as the type, even if a child has
    // that name.
    const size_t colon = key.find(':');
    std::string path = colon == std::string::npos ? std::string() : key.substr(0, colon);
    std::string type_name = colon == std::string::npos ? key : key.substr(colon + 1);
    // "Child/Path" alone (no colon, not a component type) overrides object keys of that child.
    const bool object_keys = colon == std::string::npos && !registry_.FindComponent(key);
    if (object_keys) {
      path = key;
      type_name.clear();
    }
    GameObject* target = &instance;
    if (!path.empty()) {
      Transform* t = instance.Xform().Find(path);
      if (!t) {
        ctx.field = "overrides." + key;
        ok = ctx.Fail("the template has no child \"" + path + "\"");
        ctx.field.clear();
        continue;
      }
      target = &t->Owner();
    }
    // From here on, errors in the value name the child it is meant for, as "Chest/Lid" for the
    // path "Lid" on an instance at "Chest".
    ctx.object_path = base_path + (path.empty() ? "" : "/" + path);
    if (!value.is_object()) {
      ctx.field = "overrides." + key;
      ok = ctx.Fail("an override is an object of fields");
      ctx.field.clear();
      continue;
    }
    if (object_keys) {
      for (const auto& [k, v] : value.items())
        if (k == "components" || k == "children" || k == "template" || k == "overrides" || k == "persistent") {
          ctx.field = k;
          ok = ctx.Fail("an override can change only name, tag, layer, active, position, rotation and scale");
        }
      ok = ApplyObjectKeys(*target, value, ctx, false) && ok;
      continue;
    }
    const TypeInfo* type = registry_.FindComponent(type_name);
    Component* c = type ? FindComponentByName(*target, type_name) : nullptr;
    if (!c) {
      ctx.field = type_name;
      ok = ctx.Fail(type ? "the object has no component of this type to override" : "unknown component type");
      ctx.field.clear();
      continue;
    }
    // The values are read with the placing file's ctx, so a fixup they leave is resolved in that
    // file's scope, not from the template's root.
    ok = ReadComponentFields(*c, *type, value, ctx, true) && ok;
  }
  ctx.object_path = base_path;
  return ok;
}

// The prefix is compared with the start of a file's path below the content root: "audio/" takes
// "audio/clips.json". Validators run in the order they were added, and a file goes to each one
// whose prefix fits.
void ContentLoader::AddValidator(std::string prefix, Validator validator) {
  validators_.emplace_back(std::move(prefix), std::move(validator));
}

void ContentLoader::WatchPlacings(ReadContext& ctx) {
  if (!note_placings_) return;
  ctx.template_named = [this](std::string_view path, const ReadContext& where) {
    // A template named in a field is noted as placed at run time. One nested through the
    // "template" key is noted in BuildObject with false, and ReportRunTimeLoops starts its
    // searches from the run-time kind alone.
    NotePlacing(where.file, path, {where.file, where.object_path, where.field, ""}, /*at_run_time=*/true);
  };
}

void ContentLoader::NotePlacing(std::string_view from_file, std::string_view to, ContentError where,
                                bool at_run_time) {
  std::string from(from_file);
  // File names lose ".json" so that both ends of a placing are written alike: "templates/a.json"
  // becomes "templates/a". Otherwise a search could not go on from a placed template to its own
  // placings.
  if (from.size() > 5 && from.compare(from.size() - 5, 5, ".json") == 0) from.resize(from.size() - 5);
  std::vector<Placing>& list = placings_[from];
  // One entry is kept for each target and kind, so a later report points at the first spot where
  // the placing was seen.
  for (const Placing& p : list)
    if (p.to == to && p.at_run_time == at_run_time) return;
  list.push_back({std::string(to), std::move(where), at_run_time});
}

// A template that leads back to itself through placings, one of them made at run time, places
// copies for ever once it is placed (nesting alone is caught by the depth bound when building).
void ContentLoader::ReportRunTimeLoops(std::vector<ContentError>& errors) const {
  std::set<std::set<std::string>> reported;
  for (const auto& [from, list] : placings_) {
    for (const Placing& edge : list) {
      if (!edge.at_run_time) continue;
      // The shortest way from the placed template back to `from`, breadth first.
      std::map<std::string, std::string, std::less<>> came_from{{edge.to, ""}};
      std::vector<std::string> frontier{edge.to};
      // A template that names itself is already a loop. The search is skipped, loop holds one
      // name, and the chain reads "a -> a".
      bool found = edge.to == from;
      while (!found && !frontier.empty()) {
        std::vector<std::string> next;
        for (const std::string& node : frontier) {
          const auto it = placings_.find(node);
          if (it == placings_.end()) continue;
          for (const Placing& p : it->second) {
            // came_from also serves as the record of visited templates, which makes the search end
            // when the placings run in circles.
            if (came_from.count(p.to)) continue;
            came_from[p.to] = node;
            if (p.to == from) found = true;
            next.push_back(p.to);
          }
        }
        frontier = std::move(next);
      }
      if (!found) continue;
      std::vector<std::string> loop{from};
      // Walks back from the end of the loop to its first step. For placings a to b, b to c and c
      // to a, came_from gives c for a and b for c, so loop becomes a, c, b. Reversing all but the
      // first gives a, b, c.
      for (std::string at = from; at != edge.to;) loop.push_back(at = came_from[at]);
      std::reverse(loop.begin() + 1, loop.end());
      // The same loop can be found from several of its edges. As a set, a, b and b, a compare
      // equal, so it is reported once.
      std::set<std::string> members(loop.begin(), loop.end());
      if (!reported.insert(members).second) continue;
      std::string chain;
      for (const std::string& t : loop) chain += t + " -> ";
      // The copied place is that of the field which names the template, so the report points to
      // where the loop can be cut.
      ContentError e = edge.where;
      e.message = "places " + edge.to + " at run time, which places " + from +
                  " again: a loop that never ends (" + chain + from + ")";
      errors.push_back(std::move(e));
    }
  }
}

std::vector<ContentError> ContentLoader::CheckAll() {
  // Resets the flag however the function is left, also by an exception, so later builds do not get
  // the extra file and clip lookups.
  struct Checking {
    bool& on;
    explicit Checking(bool& flag) : on(flag) { on = true; }
    ~Checking() { on = false; }
  } checking(checking_);
  std::vector<ContentError> errors;
  std::string open_error;
  // A bad build.json does not end the check: the templates and the other files are still gone
  // through.
  if (!Open(&open_error)) errors.push_back({"build.json", "", "", open_error});

  // Scenes and templates are built for real, into a scratch engine whose batches are then dropped.
  note_placings_ = true;
  placings_.clear();
  {
    Engine scratch;
    scratch.SetContentSource(this);
    for (int i = 0; i < SceneCount(); ++i) {
      scratch.BeginBatch();
      BuildSceneInto(scratch, i, errors);
      // Dropping the batch after each scene keeps its objects from piling up in the scratch engine
      // while the next ones are built.
      scratch.AbandonBatch();
    }
    // Level tracks are templates too, kept in their own folder.
    for (const char* folder : {"templates", "levels"}) {
      std::error_code ec;
      const auto dir = root_ / folder;
      if (!std::filesystem::is_directory(dir, ec)) continue;
      for (const auto& entry : std::filesystem::recursive_directory_iterator(dir, ec)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        // Gives the form used to place templates: relative to the root, with forward slashes on
        // any platform and no extension, as "levels/a/b" for levels/a/b.json.
        std::string rel = std::filesystem::relative(entry.path(), root_).replace_extension().generic_string();
        scratch.BeginBatch();
        // Built directly, since PlaceTemplate would copy a prototype for a template that was
        // placed before, and the file itself would not be checked on its own at depth 0.
        BuildTemplate(scratch, rel, nullptr, errors, 0);
        scratch.AbandonBatch();
      }
    }
  }
  note_placings_ = false;
  // The search needs the placings of every scene and template, so it waits until both loops above
  // have filled the list.
  ReportRunTimeLoops(errors);

  // Every other JSON file parses, and the validators of other content kinds see theirs. A file
  // that failed to parse above is not reported twice.
  std::set<std::string> reported;
  for (const ContentError& e : errors) reported.insert(e.file);
  std::error_code ec;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root_, ec)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
    const std::string rel = std::filesystem::relative(entry.path(), root_).generic_string();
    // A cached file did parse, so one whose errors concern only its contents still goes to its
    // validators.
    if (!cache_.count(rel) && reported.count(rel)) continue;
    auto doc = ReadJson(rel, errors);
    if (!doc) continue;
    for (const auto& [prefix, validate] : validators_)
      if (rel.rfind(prefix, 0) == 0) validate(rel, *doc, errors);
  }
  // A template is built on its own and again where it is placed: say each problem once.
  std::set<std::string> said;
  // insert fails for a text already seen, so the first of several equal errors stays.
  std::erase_if(errors, [&said](const ContentError& e) { return !said.insert(e.ToString()).second; });
  return errors;
}

}  // namespace engine
