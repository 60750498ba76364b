// Level track files through the path a level takes at run time: any bytes as levels/fuzz.json,
// spawned by a LevelProperties and run for three frames, must either place the track or end in a
// content fault (which stops the run); never crash, leak, or leave the level without a track and
// without a fault (the runner would then run on for ever).
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "fuzz/content_workspace.h"
#include "game/core/level_properties.h"
#include "platform/engine/content_loader.h"
#include "platform/engine/game_object.h"

namespace {

std::filesystem::path Workspace() {
  static const std::filesystem::path dir = [] {
    auto d = MakeContentWorkspace("level", {"templates", "materials"}, "scenes/level.json");
    std::ofstream(d / "scenes/level.json")
        << R"({"objects": [{"name": "Level", "components": [{"type": "LevelProperties", "Path": "levels/fuzz"}]}]})";
    return d;
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto dir = Workspace();
  std::ofstream(dir / "levels/fuzz.json", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  engine::ContentLoader loader(dir);
  std::string error;
  if (!loader.Open(&error)) std::abort();  // the workspace itself is sound
  engine::Engine eng;
  eng.SetContentSource(&loader);
  if (!eng.LoadSceneNow(0, &error)) std::abort();
  game::LevelProperties* level = eng.Find("Level")->GetComponent<game::LevelProperties>();
  level->Spawn();
  for (int i = 0; i < 3 && eng.ContentFault().empty(); ++i) eng.Frame(1.0f / 60);
  if (!level->obj && eng.ContentFault().empty()) std::abort();
  return 0;
}
