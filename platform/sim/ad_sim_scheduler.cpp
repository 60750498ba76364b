// The stand-ins' worker pool. One mutex guards the task list, the lanes and the clock; tasks run with
// it released, so a task may post more tasks or call back into a stand-in.
#include "platform/sim/ad_sim_scheduler.h"

#include <chrono>
#include <exception>
#include <string>

#include "platform/engine/log.h"

namespace sim {
namespace {

constexpr auto kTickWaitLimit = std::chrono::seconds(5);
// Real-time workers look again at least this often (a task's due time may arrive without a post).
constexpr auto kRealTimePoll = std::chrono::milliseconds(20);

// Set on the pool's threads: what a task posts may run in the same Tick.
thread_local bool tl_on_worker = false;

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
    StartWorkers();
    // Posted from the game's side between Ticks: held for the next Tick, so that when a callback
    // arrives does not depend on how fast the workers are.
    const bool held = manual_ && !tl_on_worker;
    pending_.push_back({due, next_seq_++, lane, held, std::move(task)});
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
    Entry entry = std::move(pending_[static_cast<size_t>(index)]);
    pending_.erase(pending_.begin() + index);
    if (entry.lane != 0) busy_lanes_.insert(entry.lane);
    ++running_;
    lock.unlock();
    try {
      if (entry.task) entry.task();
    } catch (const std::exception& e) {
      engine::LogWarning("adsim", std::string("a stand-in callback threw: ") + e.what());
    } catch (...) {
      engine::LogWarning("adsim", "a stand-in callback threw");
    }
    entry.task = nullptr;  // what it captured goes before the lane is free again
    lock.lock();
    --running_;
    if (entry.lane != 0) busy_lanes_.erase(entry.lane);
    // Another worker may now run this lane's next task; Tick may be waiting for the last one.
    wake_.notify_all();
    idle_.notify_all();
  }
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
  // Most frames have nothing due: waking the workers only to find that out costs more than the frame.
  if (NextRunnable() >= 0) wake_.notify_all();
  if (idle_.wait_for(lock, kTickWaitLimit, [this] { return DueWorkDone(); })) return true;
  lock.unlock();
  engine::LogWarning("adsim", "stand-in callbacks did not finish within the frame's wait");
  return false;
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
  }
  // Their captures (which may hold other locks' owners) are released outside the lock.
  dropped.clear();
}

size_t AdSimScheduler::PendingCount() const {
  std::lock_guard lock(mutex_);
  return pending_.size();
}

}  // namespace sim
