// One launch of the game, as every front end sets it up: the data folder (prefs.db, log.txt,
// events.jsonl), the content folder, the device profile, and an engine wired to all of them with
// scene 0 loaded on Start. donut-sim (headless.cpp) and the desktop window both run through it, so a
// data folder means the same install to either. Limits: one session per process (the log file and
// the event log are process-wide); the front end owns the frame loop and the debug GUI.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/device_profile.h"
#include "platform/sim/input_driver.h"  // BotFactory

namespace engine {
class ContentLoader;
class Engine;
class Prefs;
}  // namespace engine

namespace sim {

class ScriptActions;

// Hooks through which the layers above the platform join a run (their script actions, content
// validators, and set-up once the engine exists).
struct RunHooks {
  std::function<void(ScriptActions&)> add_actions;
  std::function<void(engine::ContentLoader&)> add_validators;
  std::function<void(engine::Engine&)> on_engine_ready;
  // The bot players of `run --bot`; unset: no bot is known.
  BotFactory make_bot;
  // The game's closing line of a run, in a player's words (levels, cash, ads); unset or empty: none.
  std::function<std::string()> summary_line;
};

struct SessionOptions {
  std::filesystem::path data_dir;
  std::filesystem::path content_dir;
  uint64_t seed = 1;
  // content/profiles/NAME.json, applied before scene 0 loads. Content without a default profile
  // runs "default" on the engine's own defaults; any other missing name is an error.
  std::string profile = "default";
  // content/remote/NAME.json, the remote-configuration server (a missing file: a server with no values).
  std::string remote = "default";
};

// File names inside a data folder.
std::filesystem::path PrefsFile(const std::filesystem::path& data_dir);
std::filesystem::path EventsFile(const std::filesystem::path& data_dir);
std::filesystem::path LogFile(const std::filesystem::path& data_dir);

// What a user is told to do about a settings file that was refused (it is always left as it is),
// and about content with problems.
std::string DamagedPrefsAdvice();
std::string CheckAdvice(const std::filesystem::path& content_dir);
// The message for a profile that LoadDeviceProfile refused with `problem`: a name the content
// lacks, or a file to fix.
std::string ProfileProblem(const std::filesystem::path& content_dir, const std::string& name,
                           const std::string& problem);
// Empty when content_dir is a folder; else the message that it is missing.
std::string MissingContentFolder(const std::filesystem::path& content_dir);

class Session {
 public:
  // Reads the profile, opens the content, creates the data folder, opens the settings, the log and
  // the event log, and builds the engine (profile applied, hooks.on_engine_ready called). Null
  // with the problem in *error when any of it fails: a runtime failure (exit code 1) for a front end,
  // which prefixes its own name to the message.
  static std::unique_ptr<Session> Open(const SessionOptions& options, const RunHooks& hooks, std::string* error);
  // Destroys the engine (its components' last hooks still log and store), then closes the logs.
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  engine::Engine& GetEngine() { return *engine_; }
  // Null when the content has no default profile and none was asked for.
  const engine::DeviceProfile* Profile() const { return profile_ ? &*profile_ : nullptr; }

  // Loads scene 0 now; false with the message when it cannot be built.
  bool Start(std::string* error);
  // One engine frame of dt unscaled seconds, then the event log's clock sample for lines written
  // by SDK threads. False with the message when a scene load at the end of the frame failed, or
  // the engine found a content fault (a level that does not load, placings past their bounds).
  bool Frame(float dt, std::string* error);

 private:
  Session() = default;
  // True, with the message, once the engine has reported a content fault.
  bool ContentFaulted(std::string* error) const;

  std::optional<engine::DeviceProfile> profile_;
  std::unique_ptr<engine::Prefs> prefs_;
  std::unique_ptr<engine::ContentLoader> content_;
  std::unique_ptr<engine::Engine> engine_;
  bool log_open_ = false;
  bool events_open_ = false;
};

}  // namespace sim
