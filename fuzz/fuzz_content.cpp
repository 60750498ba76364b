// Scene, template and level files: any bytes given as a scene file (which may place the templates
// of the real content) must load or be refused with an error, never crash or leak.
#include <cstdint>
#include <fstream>
#include <string>

#include "fuzz/content_workspace.h"
#include "platform/engine/content_loader.h"

namespace {

std::filesystem::path Workspace() {
  static const std::filesystem::path dir = MakeContentWorkspace("content", {"templates"}, "scenes/fuzz.json");
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto dir = Workspace();
  std::ofstream(dir / "scenes/fuzz.json", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  engine::ContentLoader loader(dir);
  std::string error;
  if (!loader.Open(&error)) return 0;
  engine::Engine eng;
  eng.SetContentSource(&loader);
  if (eng.LoadSceneNow(0, &error))
    for (int i = 0; i < 3; ++i) eng.Frame(1.0f / 60);  // a loaded scene also has to run
  return 0;
}
