// donut: the game in a window. Parses the command line and hands over to platform/desktop.
#include <SDL.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "game/register.h"
#include "platform/desktop/desktop_app.h"
#include "platform/desktop/options.h"
#include "platform/engine/registry.h"

namespace {

// Gives the parser default folders to start from and registers the game's components only once the
// options have parsed, so help and usage errors leave before that step. Help exits with 0, bad
// usage with 2, and otherwise the result of the run becomes the exit code.
void RegisterAll() { game::RegisterAllComponents(engine::ComponentRegistry::Global()); }

}  // namespace

int main(int argc, char** argv) {
  desktop::DesktopOptions defaults;
  defaults.content_dir = DONUT_DEFAULT_CONTENT;
  // getenv gives null for a variable that is not set, so either argument can be null.
  defaults.data_dir = desktop::DefaultDataDir(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
  std::string error;
  bool help = false;
  const auto options = desktop::ParseDesktopArgs(std::vector<std::string>(argv + 1, argv + argc), defaults, &error, &help);
  if (help) {
    std::cout << desktop::kDesktopUsage;
    return 0;
  }
  if (!options) {
    std::cerr << "donut: " << error << "\n" << desktop::kDesktopUsage;
    return 2;
  }
  RegisterAll();
  const sim::RunHooks hooks;
  const int code = desktop::RunDesktop(*options, hooks, std::cout, std::cerr);
  SDL_Quit();
  return code;
}
