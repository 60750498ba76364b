// Shared pieces of the desktop tests: running the real donut binary in a virtual display
// (xvfb-run), registering the game's components once, and a headless session of the same content
// that tells where things should be on screen.
#pragma once
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/register.h"
#include "platform/engine/registry.h"
#include "support/run_sim.h"

namespace desktop_test {

inline void RegisterGameOnce() {
  static const bool done = (game::RegisterAllComponents(engine::ComponentRegistry::Global()), true);
  (void)done;
}

// donut with arguments in a fresh virtual display of its own (through the sanitizer launcher in a
// sanitizer build). The dummy audio driver gives SDL an
// output device to drain, so the mixer runs as it would on a desktop.
inline testing_support::SimResult RunDonut(const std::string& args, const std::filesystem::path& scratch_dir) {
  const auto out = scratch_dir / "donut_stdout.txt", err = scratch_dir / "donut_stderr.txt";
  // The display's auth file in our scratch folder: left to itself, xvfb-run makes a folder of its
  // own for it, and when removing that fails under load it exits 5 in place of the game's code.
  const std::string cmd = "SDL_AUDIODRIVER=dummy timeout 180 xvfb-run -a -f " + (scratch_dir / "Xauthority").string() +
                          " -s '-screen 0 1280x1280x24' " +
                          std::string(DONUT_DESKTOP_LAUNCHER) + DONUT_DESKTOP_PATH + " " + args + " >" + out.string() + " 2>" + err.string() +
                          " </dev/null";
  const int status = std::system(cmd.c_str());
  testing_support::SimResult r;
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = testing_support::Slurp(out);
  r.err = testing_support::Slurp(err);
  return r;
}

}  // namespace desktop_test
