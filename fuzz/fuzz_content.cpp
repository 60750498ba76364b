// Scene, template and level files: any bytes given as a scene file (which may place the templates
// of the real content) must load or be refused with an error, never crash or leak.
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "game/register.h"
#include "platform/engine/content_loader.h"
#include "platform/engine/log.h"

namespace {

std::filesystem::path Workspace() {
  static const std::filesystem::path dir = [] {
    auto d = std::filesystem::temp_directory_path() / ("donut-fuzz-content-" + std::to_string(getpid()));
    std::filesystem::create_directories(d / "scenes");
    std::filesystem::copy(DONUT_CONTENT_DIR "/templates", d / "templates",
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::skip_existing);
    std::ofstream(d / "build.json") << R"({"scenes": ["scenes/fuzz.json"]})";
    game::RegisterAllComponents(engine::ComponentRegistry::Global());
    engine::LogOptions quiet;
    quiet.to_stderr = false;
    engine::SetLogOptions(quiet);
    return d;
  }();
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
