// Background delivery for the ad stand-ins: tasks posted with a due time run on a pool of worker
// threads (several at once), never the poster's; one lane's tasks (one ad, one view) run one at a time
// in due order. The clock is the engine's unscaled time, given by the front end's Tick after each
// frame; a task posted by the game's side runs only at a Tick, so a seeded run hears each callback in
// the same frame every time. With no Tick nothing is ever answered. A Tick waits a few seconds at most.
// Tasks of one Tick run truly at once on several workers, so what they report (the event log's
// lines) is put in a fixed order by ReportOrder and written out when the Tick ends.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <vector>

namespace sim {

// Where a report made by a running task goes in the Tick's order: by due time, then by the main
// thread's posting order of the task's first ancestor, then by its place among that ancestor's
// descendants (parents before children, siblings in posting order), then by the report's place
// within its task. None of it depends on which worker ran what first.
struct ReportOrder {
  double due = 0;
  uint64_t root = 0;
  uint64_t path = 0;
  uint32_t line = 0;
  bool operator<(const ReportOrder& o) const {
    if (due != o.due) return due < o.due;
    if (root != o.root) return root < o.root;
    if (path != o.path) return path < o.path;
    return line < o.line;
  }
};

class AdSimScheduler {
 public:
  using Task = std::function<void()>;

  // The order of the next report of the task running on this thread: nullopt off the workers, and
  // on real time (there is no Tick to order by).
  static std::optional<ReportOrder> NextReportOrder();

  static AdSimScheduler& Instance();
  ~AdSimScheduler();

  // Any thread. Runs task on a worker once the clock has reached due. Lane 0 has no ordering.
  void Post(double due, uint64_t lane, Task task);
  // A lane no other caller uses.
  uint64_t NewLane();
  // The stand-ins' clock: seconds.
  double Now() const;

  // Main thread, once a frame: the clock becomes now (engine unscaled seconds) and every task due
  // by then, including those they post for the same time, has run when this returns. False when
  // they did not finish in time (a task that blocks).
  bool Tick(double now);
  // Back to real seconds (counted from this call), tasks running as soon as they are due: lets a
  // test run callbacks truly alongside the main thread.
  void UseRealTime();
  // Drops every pending task, waits for running ones, and puts the clock at 0 on Tick time.
  void Reset();

  // For a process without threads (the web page): no workers are started, and each Tick runs the due
  // tasks itself, one at a time, in the order the workers may start them. Before the first Post.
  void RunOnTickThread();

  size_t PendingCount() const;
  static constexpr int kWorkers = 4;

 private:
  struct Entry {
    double due;
    uint64_t seq;
    uint64_t lane;
    bool held;  // waits for the next Tick
    Task task;
    uint64_t root = 0;  // ReportOrder's
    uint64_t path = 0;
    int depth = 0;
  };

  AdSimScheduler();
  void Work();
  // Under mutex_ (released while the task runs): takes pending_[index] and runs it on this thread.
  void RunTask(std::unique_lock<std::mutex>& lock, size_t index);
  void StartWorkers();  // under mutex_
  // Under mutex_: the index of the next task that may run now, or -1.
  int NextRunnable() const;
  double NowLocked() const;
  double RealSeconds() const;
  bool DueWorkDone() const;  // under mutex_

  mutable std::mutex mutex_;
  std::condition_variable wake_;   // workers
  std::condition_variable idle_;   // Tick and Reset
  std::vector<Entry> pending_;
  std::set<uint64_t> busy_lanes_;
  int running_ = 0;
  uint64_t next_seq_ = 1;
  uint64_t next_root_ = 1;
  uint64_t next_lane_ = 1;
  bool manual_ = true;
  double manual_now_ = 0;
  double real_origin_ = 0;
  bool stop_ = false;
  bool on_tick_thread_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace sim
