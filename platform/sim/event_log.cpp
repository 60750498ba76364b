// Event log storage: a flushed line per event so that a killed run keeps what it reported.
#include "platform/sim/event_log.h"

#include <algorithm>

namespace sim {

std::string LoggedEvent::Kind() const { return Text("kind"); }

// Both a missing key and a non-string value give "", so Text("t") is empty although each written
// line has a numeric "t".
std::string LoggedEvent::Text(std::string_view key) const {
  auto it = line.find(key);
  if (it == line.end() || !it->is_string()) return {};
  return it->get<std::string>();
}

EventLog& EventLog::Instance() {
  static EventLog log;
  return log;
}

bool EventLog::Open(const std::filesystem::path& file, std::string* error) {
  std::lock_guard lock(mutex_);
  // Opening a stream that is already open fails, so an earlier file is closed first.
  if (file_.is_open()) file_.close();
  file_.open(file, std::ios::app);
  if (!file_) {
    if (error) *error = "cannot open event log " + file.string();
    // File() then reports no file; events are still collected in memory, since AppendLocked skips
    // only the writing.
    path_.clear();
    return false;
  }
  path_ = file;
  return true;
}

void EventLog::Close() {
  std::lock_guard lock(mutex_);
  // Must come before the close: lines appended afterwards would reach memory but not the file.
  AppendWaitingLocked();
  file_.close();
  path_.clear();
}

std::filesystem::path EventLog::File() const {
  std::lock_guard lock(mutex_);
  return path_;
}

void EventLog::SetClock(std::function<double()> clock) {
  std::lock_guard lock(mutex_);
  // Taking the clock away (the engine is about to go) keeps its last reading: what the engine's
  // last hooks report at exit happened then, not at time 0.
  if (clock_ && std::this_thread::get_id() == clock_thread_) last_time_.store(clock_());
  clock_ = std::move(clock);
  clock_thread_ = std::this_thread::get_id();
  // Read at once, so that lines from other threads carry the new clock's time even before this
  // thread writes or samples.
  if (clock_) last_time_.store(clock_());
}

void EventLog::SampleClock() {
  std::lock_guard lock(mutex_);
  Now();
}

// Called under the lock.
double EventLog::Now() {
  // Other threads get the stored reading: sampled at 12.5, a line they write at 12.9 still says
  // 12.5.
  if (clock_ && std::this_thread::get_id() == clock_thread_) last_time_.store(clock_());
  return last_time_.load();
}

void EventLog::Write(std::string_view service, nlohmann::ordered_json fields) {
  std::lock_guard lock(mutex_);
  nlohmann::ordered_json line = nlohmann::ordered_json::object();
  // Stamped when reported, so a line that waits keeps its own time, not that of the append.
  line["t"] = Now();
  line["service"] = service;
  if (fields.is_object())
    for (auto& [key, value] : fields.items()) line[key] = std::move(value);
  // A line given an order stays out of the file, Events() and Find() until WriteOrdered or Close.
  if (const std::optional<ReportOrder> order = AdSimScheduler::NextReportOrder()) {
    waiting_.push_back({*order, {std::string(service), std::move(line)}});
    return;
  }
  AppendLocked(std::string(service), std::move(line));
}

void EventLog::AppendLocked(std::string service, nlohmann::ordered_json line) {
  if (file_.is_open()) {
    file_ << line.dump() << '\n';
    file_.flush();
  }
  // Moved only after the dump above, which needs the line intact.
  events_.push_back({std::move(service), std::move(line)});
}

void EventLog::WriteOrdered() {
  std::lock_guard lock(mutex_);
  AppendWaitingLocked();
}

// The caller holds mutex_, which is not recursive, so neither this nor AppendLocked may lock it.
void EventLog::AppendWaitingLocked() {
  if (waiting_.empty()) return;
  // std::sort leaves equal elements in no set order, so a repeatable file needs distinct orders
  // within a batch.
  std::sort(waiting_.begin(), waiting_.end(), [](const Waiting& a, const Waiting& b) { return a.order < b.order; });
  for (Waiting& w : waiting_) AppendLocked(std::move(w.event.service), std::move(w.event.line));
  waiting_.clear();
}

std::vector<LoggedEvent> EventLog::Events() const {
  std::lock_guard lock(mutex_);
  return events_;
}

std::vector<LoggedEvent> EventLog::Find(std::string_view service, std::string_view kind) const {
  std::lock_guard lock(mutex_);
  std::vector<LoggedEvent> out;
  for (const auto& e : events_)
    if (e.service == service && e.Kind() == kind) out.push_back(e);
  return out;
}

std::vector<LoggedEvent> EventLog::Find(std::string_view service, std::string_view kind,
                                        std::string_view name) const {
  std::lock_guard lock(mutex_);
  std::vector<LoggedEvent> out;
  for (const auto& e : events_) {
    if (e.service != service || e.Kind() != kind) continue;
    // Presence decides, not type: a numeric "name" gives "" and "token" is not consulted.
    const std::string id = e.line.contains("name") ? e.Text("name") : e.Text("token");
    if (id == name) out.push_back(e);
  }
  return out;
}

void EventLog::ClearMemory() {
  std::lock_guard lock(mutex_);
  // The file and the waiting lines are untouched; the latter still enter memory when appended.
  events_.clear();
}

}  // namespace sim
