// The headless front end's commands: run the game from scene 0 with a fixed frame time, print the
// stored settings, check the content. A data folder holds one install: prefs.db (stored settings),
// events.jsonl (event log) and log.txt; running again in the same folder is the app's next launch.
// Exit codes: 0 success, 1 a runtime failure (bad content, unreadable settings), 2 bad input.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

#include "platform/sim/script.h"

namespace engine {
class ContentLoader;
class Engine;
}  // namespace engine

namespace sim {

struct RunOptions {
  std::filesystem::path data_dir;
  std::filesystem::path content_dir;
  uint64_t seed = 1;
  std::optional<std::filesystem::path> script;
  std::optional<double> seconds;  // default: one second past the last step, or 10 s
  double dt = 1.0 / 60.0;
  // content/profiles/NAME.json, applied before scene 0 loads. Content without a default profile
  // runs "default" on the engine's own defaults; any other missing name is an error.
  std::string profile = "default";
};

// Hooks through which the layers above the platform join a run (their script actions, content
// validators, and set-up once the engine exists).
struct RunHooks {
  std::function<void(ScriptActions&)> add_actions;
  std::function<void(engine::ContentLoader&)> add_validators;
  std::function<void(engine::Engine&)> on_engine_ready;
};

int RunGame(const RunOptions& options, const RunHooks& hooks, std::ostream& out, std::ostream& err);
int PrintPrefs(const std::filesystem::path& data_dir, std::ostream& out, std::ostream& err);
int CheckContent(const std::filesystem::path& content_dir, const RunHooks& hooks, std::ostream& out,
                 std::ostream& err);

// File names inside a data folder.
std::filesystem::path PrefsFile(const std::filesystem::path& data_dir);
std::filesystem::path EventsFile(const std::filesystem::path& data_dir);
std::filesystem::path LogFile(const std::filesystem::path& data_dir);

}  // namespace sim
