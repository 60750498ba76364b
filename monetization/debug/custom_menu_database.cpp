// The path check: scenes must be files, the save folder a folder.
#include "monetization/debug/custom_menu_database.h"

namespace monetization {

// Checks the four configured paths under the content root and returns a "field: path" line for
// each that is empty, absent or of the wrong kind; an empty result means all were found.
std::vector<std::string> CustomMenuDatabase::MissingPaths(const std::filesystem::path& content_root) const {
  struct Entry {
    const char* field;
    const std::string* path;
    bool folder;
  };
  const Entry entries[] = {{"SplashScene", &_inputValues.SplashScene, false},
                           {"GameplayScene", &_inputValues.GameplayScene, false},
                           {"MenuScene", &_inputValues.MenuScene, false},
                           {"PrefabsFolder", &_inputValues.PrefabsFolder, true}};
  std::vector<std::string> missing;
  for (const Entry& e : entries) {
    // With an error code the file tests return false instead of throwing, so an unreadable path is
    // listed.
    std::error_code ec;
    const std::filesystem::path full = content_root / *e.path;
    // An empty path would resolve to the root itself and pass as a folder.
    const bool ok = !e.path->empty() &&
                    (e.folder ? std::filesystem::is_directory(full, ec) : std::filesystem::is_regular_file(full, ec));
    if (!ok) missing.push_back(std::string(e.field) + ": " + *e.path);
  }
  return missing;
}

}  // namespace monetization
