// The run's event log: every call to an analytics or attribution stand-in becomes one JSON line
// {"t": unscaled seconds, "service": ..., <the call's fields in order>} in events.jsonl, and is kept
// in memory for tests. Thread-safe: stand-ins report from SDK threads too. The clock is read only on
// the thread that installed it (the engine's main thread); lines written on other threads carry the
// latest time sampled there (by a main-thread line or SampleClock), as the engine's clock is not
// safe to read off its thread. Lines reported by the ad stand-ins' tasks, which run several at once,
// wait for the end of their Tick and are then written in the Tick's fixed order (ReportOrder), so
// the same inputs give the same file byte for byte.
#pragma once
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/sim/ad_sim_scheduler.h"  // ReportOrder

namespace sim {

struct LoggedEvent {
  std::string service;
  nlohmann::ordered_json line;  // the whole line, "t" and "service" included

  // line["kind"], or "" when absent.
  std::string Kind() const;
  // line[key] as text when it is a string, else "".
  std::string Text(std::string_view key) const;
};

class EventLog {
 public:
  // The log of the current run; a process has at most one.
  static EventLog& Instance();

  // Appends to file (a new launch in the same data folder continues the same log).
  bool Open(const std::filesystem::path& file, std::string* error);
  void Close();
  // The file lines are appended to; empty while none is open.
  std::filesystem::path File() const;
  // The clock written with each line; the front end points it at the engine's unscaled time.
  // Installed (and read) on the main thread. Removing it (null) keeps its last reading for what is
  // written after.
  void SetClock(std::function<double()> clock);
  // Main thread: refreshes the time used by lines written on other threads.
  void SampleClock();

  // Writes {"t", "service", ...fields}; fields is an object whose key order is kept.
  void Write(std::string_view service, nlohmann::ordered_json fields);
  // The ad stand-ins' Tick is over: its tasks' lines go out in their fixed order.
  void WriteOrdered();
  std::vector<LoggedEvent> Events() const;
  // Events of one service and kind ("event", "revenue"...), in order.
  std::vector<LoggedEvent> Find(std::string_view service, std::string_view kind) const;
  // Those whose "name" field (or "token" where events have no name) equals name.
  std::vector<LoggedEvent> Find(std::string_view service, std::string_view kind, std::string_view name) const;
  void ClearMemory();

 private:
  double Now();
  void AppendLocked(std::string service, nlohmann::ordered_json line);
  // The waiting lines, in their fixed order (a Tick's end, or the log closing mid-Tick).
  void AppendWaitingLocked();

  mutable std::mutex mutex_;
  std::ofstream file_;
  std::filesystem::path path_;
  std::function<double()> clock_;
  std::thread::id clock_thread_;
  std::atomic<double> last_time_{0.0};
  std::vector<LoggedEvent> events_;
  struct Waiting {
    ReportOrder order;
    LoggedEvent event;
  };
  std::vector<Waiting> waiting_;  // reported by this Tick's tasks
};

}  // namespace sim
