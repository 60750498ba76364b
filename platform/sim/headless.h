// The headless front end's commands: run the game from scene 0 with a fixed frame time, print the
// stored settings, check the content. A data folder holds one install: prefs.db (stored settings),
// events.jsonl (event log) and log.txt; running again in the same folder is the app's next launch.
// Exit codes: 0 success, 1 a runtime failure (bad content, unreadable settings), 2 bad input.
#pragma once
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>

#include "platform/engine/wall_clock.h"  // the --clock start moment
#include "platform/sim/script.h"
#include "platform/sim/session.h"  // RunHooks, the data folder's file names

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
  // content/remote/NAME.json, the remote-configuration server of the run. Content without a default
  // file runs "default" on a server with no values; any other missing name is an error.
  std::string remote = "default";
  // The device clock's local date and time at the start (--clock); unset: the system clock.
  std::optional<engine::LocalDateTime> clock;
  // A bot plays (--bot); the run then ends when the bot is finished or the time is up (default
  // 600 s). It may be combined with a script, whose steps apply first in each frame.
  std::optional<BotRequest> bot;
  // Where to write the input the run applied (script and bot) as a script (--record).
  std::optional<std::filesystem::path> record;
};

// The bot's summary of each launch, one JSON line appended per run with a bot.
std::filesystem::path BotSummaryFile(const std::filesystem::path& data_dir);

int RunGame(const RunOptions& options, const RunHooks& hooks, std::ostream& out, std::ostream& err);
int PrintPrefs(const std::filesystem::path& data_dir, std::ostream& out, std::ostream& err);
int CheckContent(const std::filesystem::path& content_dir, const RunHooks& hooks, std::ostream& out,
                 std::ostream& err);

}  // namespace sim
