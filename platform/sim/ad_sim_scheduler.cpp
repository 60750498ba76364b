// The stand-ins' worker pool. One mutex guards the task list, the lanes and the clock; tasks run with
// it released, so a task may post more tasks or call back into a stand-in.
#include "platform/sim/ad_sim_scheduler.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <string>

#include "platform/engine/log.h"
#include "platform/sim/event_log.h"  // written out in order at the end of each Tick

namespace sim {
namespace {

constexpr auto kTickWaitLimit = std::chrono::seconds(5);
// Real-time workers look again at least this often (a task's due time may arrive without a post).
constexpr auto kRealTimePoll = std::chrono::milliseconds(20);

// Set on the pool's threads: what a task posts may run in the same Tick.
thread_local bool tl_on_worker = false;

// The task running on this worker, for the order of its reports and of the tasks it posts.
struct RunningTask {
  double due = 0;
  uint64_t root = 0;
  uint64_t path = 0;
  int depth = 0;
  uint32_t children = 0;
  uint32_t lines = 0;
  bool ordered = false;  // run at a Tick (not on real time)
};
thread_local RunningTask* tl_task = nullptr;

// A task's place among its ancestor's descendants: one 16-bit child index per generation, the
// first generation in the top bits, so that the numbers sort as the paths do. Deeper than four
// generations, descendants share their ancestor's place (the line numbers still order each task).
constexpr int kPathDepth = 4;
uint64_t ChildPath(uint64_t parent, int child_depth, uint32_t index) {
  if (child_depth > kPathDepth) return parent;
  const uint64_t slot = std::min<uint32_t>(index, 0xFFFF);
  return parent | (slot << (16 * (kPathDepth - child_depth)));
}

}  // namespace

AdSimScheduler& AdSimScheduler::Instance() {
  static AdSimScheduler scheduler;
  return scheduler;
}

AdSimScheduler::AdSimScheduler() = default;

AdSimScheduler::~AdSimScheduler() {
  {
    // Set under the lock: a worker between its check and its wait would otherwise miss the wake-up.
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  for (std::thread& t : workers_)
    if (t.joinable()) t.join();
}

double AdSimScheduler::RealSeconds() const {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

double AdSimScheduler::NowLocked() const { return manual_ ? manual_now_ : RealSeconds() - real_origin_; }

double AdSimScheduler::Now() const {
  std::lock_guard lock(mutex_);
  return NowLocked();
}

uint64_t AdSimScheduler::NewLane() {
  std::lock_guard lock(mutex_);
  return next_lane_++;
}

void AdSimScheduler::StartWorkers() {
  if (!workers_.empty()) return;
  for (int i = 0; i < kWorkers; ++i) workers_.emplace_back([this] { Work(); });
}

void AdSimScheduler::Post(double due, uint64_t lane, Task task) {
  {
    std::lock_guard lock(mutex_);
    if (!on_tick_thread_) StartWorkers();
    // Posted from the game's side between Ticks: held for the next Tick, so that when a callback
    // arrives does not depend on how fast the workers are.
    const bool held = manual_ && !tl_on_worker;
    Entry entry{due, next_seq_++, lane, held, std::move(task)};
    if (tl_task) {
      entry.root = tl_task->root;
      entry.depth = tl_task->depth + 1;
      entry.path = ChildPath(tl_task->path, entry.depth, ++tl_task->children);
    } else {
      entry.root = next_root_++;
    }
    pending_.push_back(std::move(entry));
  }
  wake_.notify_all();
}

int AdSimScheduler::NextRunnable() const {
  // The earliest due task whose lane is free. A lane's earlier task is always picked before its later
  // ones, as it is due first and its lane is free whenever theirs is.
  const double now = NowLocked();
  int best = -1;
  for (size_t i = 0; i < pending_.size(); ++i) {
    const Entry& e = pending_[i];
    if (e.held || e.due > now + 1e-9 || (e.lane != 0 && busy_lanes_.count(e.lane))) continue;
    if (best >= 0) {
      const Entry& b = pending_[static_cast<size_t>(best)];
      if (e.due > b.due || (e.due == b.due && e.seq > b.seq)) continue;
    }
    best = static_cast<int>(i);
  }
  return best;
}

void AdSimScheduler::Work() {
  tl_on_worker = true;
  std::unique_lock lock(mutex_);
  while (!stop_) {
    const int index = NextRunnable();
    if (index < 0) {
      if (manual_)
        wake_.wait(lock);
      else
        wake_.wait_for(lock, kRealTimePoll);
      continue;
    }
    RunTask(lock, static_cast<size_t>(index));
  }
}

void AdSimScheduler::RunTask(std::unique_lock<std::mutex>& lock, size_t index) {
  Entry entry = std::move(pending_[index]);
  pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(index));
  if (entry.lane != 0) busy_lanes_.insert(entry.lane);
  ++running_;
  RunningTask running{entry.due, entry.root, entry.path, entry.depth, 0, 0, manual_};
  tl_task = &running;
  lock.unlock();
  try {
    if (entry.task) entry.task();
  } catch (const std::exception& e) {
    engine::LogWarning("adsim", std::string("a stand-in callback threw: ") + e.what());
  } catch (...) {
    engine::LogWarning("adsim", "a stand-in callback threw");
  }
  entry.task = nullptr;  // what it captured goes before the lane is free again
  tl_task = nullptr;
  lock.lock();
  --running_;
  if (entry.lane != 0) busy_lanes_.erase(entry.lane);
  // Another worker may now run this lane's next task; Tick may be waiting for the last one.
  wake_.notify_all();
  idle_.notify_all();
}

void AdSimScheduler::RunOnTickThread() {
  std::lock_guard lock(mutex_);
  on_tick_thread_ = workers_.empty();
}

bool AdSimScheduler::DueWorkDone() const {
  if (running_ > 0) return false;
  const double now = NowLocked();
  for (const Entry& e : pending_)
    if (e.due <= now + 1e-9) return false;
  return true;
}

bool AdSimScheduler::Tick(double now) {
  std::unique_lock lock(mutex_);
  manual_ = true;
  if (now > manual_now_) manual_now_ = now;
  for (Entry& e : pending_) e.held = false;
  if (on_tick_thread_) {
    // The caller is the only thread: due tasks (and what they post for now) run here, in due order.
    const bool was_worker = tl_on_worker;
    tl_on_worker = true;
    for (int index; (index = NextRunnable()) >= 0;) RunTask(lock, static_cast<size_t>(index));
    tl_on_worker = was_worker;
    lock.unlock();
    EventLog::Instance().WriteOrdered();
    return true;
  }
  // Most frames have nothing due: waking the workers only to find that out costs more than the frame.
  if (NextRunnable() >= 0) wake_.notify_all();
  // Looked at before the timed wait, which would read the clock first.
  const bool done = DueWorkDone() || idle_.wait_for(lock, kTickWaitLimit, [this] { return DueWorkDone(); });
  lock.unlock();
  EventLog::Instance().WriteOrdered();
  if (!done) engine::LogWarning("adsim", "stand-in callbacks did not finish within the frame's wait");
  return done;
}

std::optional<ReportOrder> AdSimScheduler::NextReportOrder() {
  if (!tl_task || !tl_task->ordered) return std::nullopt;
  return ReportOrder{tl_task->due, tl_task->root, tl_task->path, tl_task->lines++};
}

void AdSimScheduler::UseRealTime() {
  {
    std::lock_guard lock(mutex_);
    manual_ = false;
    real_origin_ = RealSeconds() - manual_now_;
    for (Entry& e : pending_) e.held = false;
  }
  wake_.notify_all();
}

void AdSimScheduler::Reset() {
  std::vector<Entry> dropped;
  {
    std::unique_lock lock(mutex_);
    dropped.swap(pending_);
    idle_.wait(lock, [this] { return running_ == 0; });
    // What the last running tasks posted goes too.
    for (Entry& e : pending_) dropped.push_back(std::move(e));
    pending_.clear();
    manual_ = true;
    manual_now_ = 0;
    next_root_ = 1;
  }
  // Their captures (which may hold other locks' owners) are released outside the lock.
  dropped.clear();
  EventLog::Instance().WriteOrdered();  // what the last tasks reported
}

size_t AdSimScheduler::PendingCount() const {
  std::lock_guard lock(mutex_);
  return pending_.size();
}

}  // namespace sim
