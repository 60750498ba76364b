// CustomMenuDatabase with CustomMenusInput: the paths that the editor-side menus open (the splash,
// gameplay and menu scenes, and the folder new object templates are saved in). Data only; nothing
// reads it while the game runs. MissingPaths lets a tool check the paths against a content folder.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/component.h"

namespace monetization {

struct CustomMenusInput {
  std::string SplashScene;    // "scenes/splash.json"
  std::string GameplayScene;
  std::string MenuScene;
  std::string PrefabsFolder;  // a folder under the content root
};

class CustomMenuDatabase final : public engine::Component {
 public:
  CustomMenusInput _inputValues;

  // The paths (relative to content_root) that are empty or name nothing there, in field order,
  // each as "Field: path".
  std::vector<std::string> MissingPaths(const std::filesystem::path& content_root) const;
};

}  // namespace monetization
