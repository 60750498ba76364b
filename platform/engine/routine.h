// Timed routines: C++20 coroutines owned by a component and advanced once per frame, after update.
//   co_await NextFrame{};        resume next frame
//   co_await Seconds{0.5f};      scaled time (frozen while the time scale is 0)
//   co_await RealSeconds{1};     unscaled time
//   co_await Until{[&]{...}};    resume on the first frame the condition holds (no wait if it holds now)
//   co_await OtherRoutine();     run a nested routine to its end
//   co_await handle;             wait for a routine started elsewhere
// Write routines as member functions or free functions taking their arguments by value: a lambda's
// captures die with the lambda object, not with the routine.
#pragma once
#include <coroutine>
#include <cstdint>
#include <functional>

namespace engine {

class Component;
class RoutineScheduler;

struct NextFrame {};
struct Seconds {
  float seconds = 0;
};
struct RealSeconds {
  float seconds = 0;
};
struct Until {
  std::function<bool()> condition;
};

class RoutineHandle {
 public:
  RoutineHandle() = default;
  RoutineHandle(RoutineScheduler* scheduler, uint64_t id) : scheduler_(scheduler), id_(id) {}
  bool Running() const;
  uint64_t Id() const { return id_; }
  explicit operator bool() const { return Running(); }

 private:
  RoutineScheduler* scheduler_ = nullptr;
  uint64_t id_ = 0;
};

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  enum class Wait { None, NextFrame, Scaled, Unscaled, Condition, Routine };
  struct promise_type {
    RoutineScheduler* scheduler = nullptr;
    uint64_t id = 0;
    Wait wait = Wait::None;
    double wake_at = 0;
    int64_t suspended_frame = 0;
    std::function<bool()> condition;
    uint64_t waits_for = 0;

    // Frames come from a per-thread pool by size: a routine per pickup or burst costs no allocation
    // once the pool has warmed up (sanitizer builds allocate each, to keep use-after-free checks).
    static void* operator new(std::size_t size);
    static void operator delete(void* frame, std::size_t size) noexcept;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();

    // Each waitable gets a small awaiter that records the wait in this promise.
    struct WaitAwaiter {
      promise_type* promise;
      bool ready;
      bool await_ready() const { return ready; }
      void await_suspend(std::coroutine_handle<>) const {}
      void await_resume() const {}
    };
    WaitAwaiter await_transform(NextFrame);
    WaitAwaiter await_transform(Seconds s);
    WaitAwaiter await_transform(RealSeconds s);
    WaitAwaiter await_transform(Until u);
    struct NestedAwaiter {
      promise_type* promise;
      std::coroutine_handle<promise_type> child;  // owned: handed to the scheduler at once
      bool await_ready() const { return false; }
      bool await_suspend(std::coroutine_handle<>);
      void await_resume() const {}
    };
    NestedAwaiter await_transform(Routine child);
    WaitAwaiter await_transform(const RoutineHandle& other);  // waits for it to end
  };

  Routine() = default;
  Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();  // destroys a routine that was never started

  // Hands the coroutine over to the scheduler.
  Handle Release() {
    Handle h = handle_;
    handle_ = {};
    return h;
  }

 private:
  explicit Routine(Handle h) : handle_(h) {}
  Handle handle_;
};

}  // namespace engine
