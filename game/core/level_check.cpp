// A level track reaches a finish.
#include "game/core/level_check.h"

#include <string>

#include "platform/engine/content_loader.h"

namespace game {
namespace {

constexpr const char* kFinishTemplate = "templates/ending/finish";

// Whether the object description or one below it places the finish template or has a FinishLine.
bool HasFinish(const engine::Json& object) {
  if (!object.is_object()) return false;
  if (const auto t = object.find("template"); t != object.end() && t->is_string() && *t == kFinishTemplate)
    return true;
  if (const auto components = object.find("components"); components != object.end() && components->is_array())
    for (const engine::Json& c : *components)
      if (c.is_object() && c.value("type", std::string()) == "FinishLine") return true;
  if (const auto children = object.find("children"); children != object.end() && children->is_array())
    for (const engine::Json& child : *children)
      if (HasFinish(child)) return true;
  return false;
}

}  // namespace

void AddLevelChecks(engine::ContentLoader& loader) {
  loader.AddValidator("levels/", [](const std::filesystem::path& relative, const engine::Json& doc,
                                    std::vector<engine::ContentError>& errors) {
    const auto object = doc.is_object() ? doc.find("object") : doc.end();
    if (object == doc.end()) return;  // the form is the template check's to report
    if (!HasFinish(*object))
      errors.push_back({relative.generic_string(), "", "",
                        std::string("the track has no finish (place ") + kFinishTemplate + "): its run would never end"});
  });
}

}  // namespace game
