// Loads scenes and object templates from JSON files under a content folder.
//   build.json                 {"scenes": ["scenes/splash.json", "scenes/game.json"]}  (build index = position)
//   scenes/NAME.json           {"objects": [object, ...]}
//   templates/NAME.json        {"object": object}     (resource path "templates/NAME")
//   levels/NAME.json           a level track, the same form (resource path "levels/NAME")
// An object is {"name", "tag", "layer", "active", "position", "rotation", "scale", "persistent",
// "components": [{"type": "Name", "enabled": bool, field: value, ...}], "children": [object, ...]}.
// A field named like one of those keys ("type") is given inside "fields": {"type": ...}.
// {"template": "templates/NAME", ...} places an instance: its other keys override the template
// root's, and "overrides" sets fields inside it: {"Type": {...}, "Child/Path:Type": {...},
// "Child/Path": {"active": false}}. References in a scene name paths from a root ("Level/Runner");
// in a template, paths from the template's root ("" is the root itself, "Body/Icing" a child).
// Errors name the file, the object path and the field; a scene with any error is not built.
// A template's first placing reads it straight into the engine. The second reads it once more, into
// a holding engine where no hook runs, and from then on placing it copies that prototype (every
// object and component, in the order they were made, references re-pointed): what reading makes.
// The template's parsed document is then let go, as nothing reads it again.
#pragma once
#include <filesystem>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/field_codec.h"
#include "platform/engine/registry.h"

namespace engine {

class ContentLoader final : public ContentSource {
 public:
  explicit ContentLoader(std::filesystem::path root, const ComponentRegistry& registry = ComponentRegistry::Global());
  ~ContentLoader() override;

  // Reads build.json; false with a message when it is missing or malformed.
  bool Open(std::string* error);
  const std::filesystem::path& Root() const { return root_; }

  int SceneCount() const override { return static_cast<int>(scenes_.size()); }
  bool BuildScene(Engine& engine, int build_index, std::string* error) override;
  GameObject* Instantiate(Engine& engine, std::string_view resource_path, Transform* parent,
                          std::string* error) override;
  bool Preload(std::string_view resource_path, std::string* error) override;

  // Validates every content file: the build list, each scene and template (built into a scratch
  // engine without running any hook; every field read by its type, and every file a field names:
  // templates, tracks, materials, textures and sprites, audio clips) and the JSON syntax of every
  // other file. Each problem once; empty when all is well.
  std::vector<ContentError> CheckAll();

  // Extra checks for content kinds other parts own (levels, profiles): called for each JSON file
  // whose path relative to the root starts with prefix.
  using Validator = std::function<void(const std::filesystem::path& relative, const Json& doc,
                                       std::vector<ContentError>& errors)>;
  void AddValidator(std::string prefix, Validator validator);

 private:
  struct Prototype {
    struct Part {
      EngineObject* original;  // an object, or a component of one
      const TypeInfo* type;    // the component's type; null for an object
      int owner;               // the part index of the parent object (-1 for the root) or the owning object
    };
    std::vector<Part> parts;  // in the order they were made: a copy makes them in the same order
    CloneMap::Places places;  // each original's index in parts
  };
  std::shared_ptr<const Json> ReadJson(const std::string& relative, std::vector<ContentError>& errors);
  void BuildSceneInto(Engine& engine, int build_index, std::vector<ContentError>& errors);
  bool TemplateExists(std::string_view resource_path) const;
  bool FileExists(std::string_view relative) const;
  bool ClipExists(std::string_view name);
  // The place for a file's errors and the existence checks; the content check adds its own.
  void SetUpContext(ReadContext& ctx, const std::string& file, std::vector<ContentError>& errors);
  GameObject* BuildObject(Engine& engine, const Json& desc, Transform* parent, ReadContext& ctx, int depth);
  // Reads a template file into engine.
  GameObject* BuildTemplate(Engine& engine, const std::string& resource_path, Transform* parent,
                            std::vector<ContentError>& errors, int depth);
  // Reads the template straight into engine the first time it is placed; from the second placing
  // on, places a copy of its prototype (read then). A copy is what reading would make, and many
  // templates (menus, the finish) are placed once per launch.
  GameObject* PlaceTemplate(Engine& engine, const std::string& resource_path, Transform* parent,
                            std::vector<ContentError>& errors, int depth);
  const Prototype* PrototypeOf(const std::string& resource_path, std::vector<ContentError>& errors, int depth);
  GameObject* Copy(const Prototype& prototype, Engine& engine, Transform* parent) const;
  bool ApplyObjectKeys(GameObject& object, const Json& desc, ReadContext& ctx, bool is_instance);
  bool AddComponent(GameObject& object, const Json& desc, ReadContext& ctx);
  bool ReadComponentFields(Component& component, const TypeInfo& type, const Json& desc, ReadContext& ctx,
                           bool is_override);
  bool ApplyOverrides(GameObject& instance, const Json& overrides, ReadContext& ctx);

  std::filesystem::path root_;
  const ComponentRegistry& registry_;
  std::vector<std::string> scenes_;  // relative paths, by build index
  std::map<std::string, std::shared_ptr<const Json>, std::less<>> cache_;
  // Resources found on disk once: a level refers to the same materials and templates thousands of times.
  mutable std::set<std::string, std::less<>> found_;
  mutable std::set<std::string, std::less<>> found_files_;
  bool checking_ = false;  // inside CheckAll
  std::vector<std::pair<std::string, Validator>> validators_;
  std::unique_ptr<Engine> prototype_engine_;  // inside one batch for its whole life: nothing placed
  std::map<std::string, Prototype, std::less<>> prototypes_;
  std::set<std::string, std::less<>> placed_;  // templates placed at least once

  // While CheckAll runs: which templates each template file places, nested in it or named by a
  // field for placing at run time, with the first place that does so.
  struct Placing {
    std::string to;
    ContentError where;
    bool at_run_time;
  };
  void NotePlacing(std::string_view from_file, std::string_view to, ContentError where, bool at_run_time);
  void ReportRunTimeLoops(std::vector<ContentError>& errors) const;
  void WatchPlacings(ReadContext& ctx);
  bool note_placings_ = false;
  std::map<std::string, std::vector<Placing>, std::less<>> placings_;
};

}  // namespace engine
