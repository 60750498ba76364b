// Event log storage: a flushed line per event so that a killed run keeps what it reported.
#include "platform/sim/event_log.h"

namespace sim {

EventLog& EventLog::Instance() {
  static EventLog log;
  return log;
}

bool EventLog::Open(const std::filesystem::path& file, std::string* error) {
  std::lock_guard lock(mutex_);
  if (file_.is_open()) file_.close();
  file_.open(file, std::ios::app);
  if (!file_) {
    if (error) *error = "cannot open event log " + file.string();
    return false;
  }
  return true;
}

void EventLog::Close() {
  std::lock_guard lock(mutex_);
  file_.close();
}

void EventLog::SetClock(std::function<double()> clock) {
  std::lock_guard lock(mutex_);
  clock_ = std::move(clock);
}

void EventLog::Write(std::string_view service, std::string_view event, nlohmann::json params) {
  std::lock_guard lock(mutex_);
  if (file_.is_open()) {
    nlohmann::json line = {{"t", clock_ ? clock_() : 0.0},
                           {"service", service},
                           {"event", event},
                           {"params", params}};
    file_ << line.dump() << '\n';
    file_.flush();
  }
  events_.push_back({std::string(service), std::string(event), std::move(params)});
}

std::vector<LoggedEvent> EventLog::Events() const {
  std::lock_guard lock(mutex_);
  return events_;
}

std::vector<LoggedEvent> EventLog::Find(std::string_view service, std::string_view event) const {
  std::lock_guard lock(mutex_);
  std::vector<LoggedEvent> out;
  for (const auto& e : events_)
    if (e.service == service && e.event == event) out.push_back(e);
  return out;
}

void EventLog::ClearMemory() {
  std::lock_guard lock(mutex_);
  events_.clear();
}

}  // namespace sim
