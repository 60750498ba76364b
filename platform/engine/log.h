// Engine diagnostics: one line per message, to standard error and to an optional log file.
// The front end opens the file (log.txt in the data folder); tests can capture lines instead.
// Lines carry no wall-clock time so that logs of seeded runs compare equal.
#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

void LogInfo(std::string_view channel, std::string_view message);
void LogWarning(std::string_view channel, std::string_view message);
void LogError(std::string_view channel, std::string_view message);
void Log(LogLevel level, std::string_view channel, std::string_view message);

struct LogOptions {
  bool to_stderr = true;
  LogLevel stderr_level = LogLevel::Warning;  // info lines go to the file only
};
// Opens (appends to) the log file; returns false with a message when it cannot be opened.
bool OpenLogFile(const std::filesystem::path& file, std::string* error);
void CloseLogFile();
void SetLogOptions(const LogOptions& options);
// Every line also goes to this hook when set (tests read lines from it). Returns the previous hook.
using LogHook = std::function<void(LogLevel, std::string_view channel, std::string_view message)>;
LogHook SetLogHook(LogHook hook);

}  // namespace engine
