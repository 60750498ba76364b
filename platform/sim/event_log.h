// The run's event log: every call to an analytics or attribution stand-in becomes one JSON line
// {"t": unscaled seconds, "service": ..., "event": ..., "params": {...}} in events.jsonl, and is kept
// in memory for tests. Thread-safe: stand-ins report from their own threads.
#pragma once
#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace sim {

struct LoggedEvent {
  std::string service;
  std::string event;
  nlohmann::json params;
};

class EventLog {
 public:
  // The log of the current run; a process has at most one.
  static EventLog& Instance();

  // Appends to file (a new launch in the same data folder continues the same log).
  bool Open(const std::filesystem::path& file, std::string* error);
  void Close();
  // The clock written with each line; the front end points it at the engine's unscaled time.
  void SetClock(std::function<double()> clock);

  void Write(std::string_view service, std::string_view event, nlohmann::json params = nlohmann::json::object());
  std::vector<LoggedEvent> Events() const;
  // Events of one service and name, in order.
  std::vector<LoggedEvent> Find(std::string_view service, std::string_view event) const;
  void ClearMemory();

 private:
  mutable std::mutex mutex_;
  std::ofstream file_;
  std::function<double()> clock_;
  std::vector<LoggedEvent> events_;
};

}  // namespace sim
