// Log sinks. A mutex guards them because stand-ins for outside services log from their own threads.
#include "platform/engine/log.h"

#include <cstdio>
#include <fstream>
#include <mutex>

namespace engine {
namespace {

// Passes each message to up to three sinks, the log file, standard error and a hook, which share
// one LogState. Log writes the first two under the mutex, then copies the hook and calls it with
// the lock released. The functions that open, close or reconfigure a sink take the same mutex, so
// they can run while other threads log.
struct LogState {
  std::mutex mutex;
  std::ofstream file;
  LogOptions options;
  LogHook hook;
};

// Built on the first call, so logging also works from static initialisers in other files.
LogState& State() {
  static LogState state;
  return state;
}

const char* LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}

}  // namespace

void Log(LogLevel level, std::string_view channel, std::string_view message) {
  LogState& s = State();
  LogHook hook;
  {
    std::lock_guard lock(s.mutex);
    if (s.file.is_open()) {
      s.file << LevelName(level) << ' ' << channel << ": " << message << '\n';
      s.file.flush();  // a killed process keeps its last lines
    }
    if (s.options.to_stderr && level >= s.options.stderr_level)
      std::fprintf(stderr, "%s %.*s: %.*s\n", LevelName(level), static_cast<int>(channel.size()), channel.data(),
                   static_cast<int>(message.size()), message.data());
    // std::mutex is not recursive: calling the hook under the lock would deadlock as soon as the
    // hook logged. The copy also stays valid if SetLogHook swaps the stored one meanwhile.
    hook = s.hook;
  }
  if (hook) hook(level, channel, message);
}

void LogInfo(std::string_view channel, std::string_view message) { Log(LogLevel::Info, channel, message); }
void LogWarning(std::string_view channel, std::string_view message) { Log(LogLevel::Warning, channel, message); }
void LogError(std::string_view channel, std::string_view message) { Log(LogLevel::Error, channel, message); }

bool OpenLogFile(const std::filesystem::path& file, std::string* error) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  if (s.file.is_open()) s.file.close();
  s.file.open(file, std::ios::app);
  if (!s.file) {
    if (error) *error = "cannot open log file " + file.string();
    return false;
  }
  return true;
}

void CloseLogFile() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.file.close();
}

void SetLogOptions(const LogOptions& options) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.options = options;
}

LogHook SetLogHook(LogHook hook) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  std::swap(s.hook, hook);
  return hook;
}

}  // namespace engine
