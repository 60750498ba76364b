// A scratch content folder for the content fuzz targets: copies of the shipped content's folders,
// a build list with one scene file, the game's components registered and the log kept off stderr.
#pragma once
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>

#include "game/register.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"

inline std::filesystem::path MakeContentWorkspace(const std::string& name, std::initializer_list<const char*> folders,
                                                  const std::string& scene_file) {
  auto d = std::filesystem::temp_directory_path() / ("donut-fuzz-" + name + "-" + std::to_string(getpid()));
  std::filesystem::create_directories(d / "scenes");
  std::filesystem::create_directories(d / "levels");
  for (const char* folder : folders)
    std::filesystem::copy(std::string(DONUT_CONTENT_DIR) + "/" + folder, d / folder,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::skip_existing);
  std::ofstream(d / "build.json") << R"({"scenes": [")" + scene_file + R"("]})";
  game::RegisterAllComponents(engine::ComponentRegistry::Global());
  engine::LogOptions quiet;
  quiet.to_stderr = false;
  engine::SetLogOptions(quiet);
  return d;
}
