// Internals of the tween facility, shared by its source files (not for game code): the tween core
// with its time model, the value and sequence cores, and registration with the per-engine manager.
// Time model: a core sits at a position in seconds (delay included); Goto moves it there, applies the
// value and runs the callbacks passed on the way forward. Positions within a millionth of a second
// (relative, beyond one second) of a boundary count as having reached it, so float frame times that sum to just under a duration still end on time.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/block_pool.h"
#include "platform/engine/curve.h"
#include "platform/engine/game_object.h"
#include "platform/engine/object.h"
#include "platform/tween.h"

namespace tween::detail {

// True when pos has reached point, allowing for the rounding of summed float frame times.
bool Reached(double pos, double point);

// What a tween is bound to; unset means "nothing", which is always alive.
struct Target {
  engine::Ref<engine::EngineObject> object;
  engine::Ref<engine::GameObject> owner;  // the object itself, or the component's object
  bool set = false;

  bool Alive() const;
  bool Is(const engine::EngineObject& o) const { return set && object.Get() == &o; }
  bool OwnedBy(const engine::GameObject& o) const { return set && owner.Get() == &o; }
};

class SequenceCore;

class Core : public std::enable_shared_from_this<Core> {
 public:
  Core() = default;
  virtual ~Core() = default;
  Core(const Core&) = delete;
  Core& operator=(const Core&) = delete;

  // Options.
  float delay = 0;
  float duration = 0;
  int loops = 1;  // -1: for ever
  LoopType loop_type = LoopType::Restart;
  Ease ease = kDefaultEase;
  std::optional<engine::AnimationCurve> curve;
  bool unscaled = false;
  bool auto_kill = true;
  bool paused = false;
  std::string id;
  Target target;
  std::function<void()> on_start, on_update, on_step_complete, on_complete, on_kill;

  // State.
  double time = 0;  // position, delay included
  bool started = false;
  bool killed = false;
  bool complete = false;
  int64_t completed_loops = 0;
  int64_t created_frame = 0;
  SequenceCore* parent = nullptr;  // the sequence that owns this tween, if any

  // Length of one loop (a sequence computes its own).
  virtual double LoopDuration() const { return duration; }
  // Loops actually played: an infinite loop inside a sequence plays once.
  int64_t EffectiveLoops() const { return loops < 0 && parent ? 1 : (loops == 0 ? 1 : loops); }
  bool Infinite() const { return loops < 0 && !parent; }
  // Delay plus every loop; very large for an infinite tween.
  double Span() const;
  float EaseAt(float t) const;
  // This tween's target and, for a sequence, every nested one are alive.
  virtual bool TargetsAlive() const { return target.Alive(); }
  virtual bool Involves(const engine::EngineObject& o, bool include_components) const;

  // Moves to position t (clamped to 0..Span). fire: run the callbacks passed moving forward.
  void Goto(double t, bool fire);
  void Advance(double dt) { Goto(time + dt, true); }
  // Jumps to the end with callbacks; an infinite tween ends with its current loop.
  void CompleteNow();
  // Killed with its OnKill (after completing when asked).
  void Kill(bool complete_first);
  // Killed without any callback (its target is gone, or its owner died).
  void Drop();
  // Back to the start, delay included; no callbacks.
  virtual void Rewind();
  // Applies From(); false when this kind of tween has no From.
  virtual bool ApplyFrom(bool /*relative*/) { return false; }
  virtual void SetRelative(bool /*relative*/) {}

 protected:
  // Reads start values (once, when the delay is over).
  virtual void Startup() {}
  // A sequence drops the tweens it owns.
  virtual void KillChildren() {}
  // Shows the state at `local` seconds into loop `loop` (local not yet mirrored for yoyo).
  virtual void Seek(int64_t loop, double local, bool fire) = 0;
  // Runs when the last loop ends, before OnStepComplete and OnComplete.
  virtual void Finished() {}
  // Runs the callback in slot, which may replace itself; true when it killed or moved this tween.
  // The slot must stay where it is while it runs (a member of this tween or of its sequence).
  bool Fire(std::function<void()>& slot);
  // The loop position mirrored for the backward half of a yoyo.
  double Mirrored(int64_t loop, double local) const;
};

// Mixes with exact ends: weight 0 gives a, weight 1 gives b.
template <class T>
T MixExact(const T& a, const T& b, float w) {
  if (w == 0.0f) return a;
  if (w == 1.0f) return b;
  return a + (b - a) * w;
}
glm::quat MixExact(const glm::quat& a, const glm::quat& b, float w);

// A value reached through a getter and a setter, interpolated from the start to the end.
template <class T>
class ValueCore final : public Core {
 public:
  ValueCore(std::function<T()> get, std::function<void(const T&)> set, const T& end_value)
      : getter(std::move(get)), setter(std::move(set)), given(end_value) {}

  std::function<T()> getter;
  std::function<void(const T&)> setter;
  T given;
  T start{};
  T end{};
  bool relative = false;
  bool from_applied = false;

  bool ApplyFrom(bool from_relative) override;
  void SetRelative(bool r) override { relative = r; }

 protected:
  void Startup() override;
  void Seek(int64_t loop, double local, bool fire) override;
};

// A rotation with one of the RotateModes, in world or local space.
class RotationCore final : public Core {
 public:
  RotationCore(engine::Transform& t, const glm::vec3& euler, RotateMode mode, bool local)
      : transform_(&t), given_(euler), mode_(mode), local_(local) {}
  bool ApplyFrom(bool from_relative) override;
  void SetRelative(bool r) override { relative_ = r; }

 protected:
  void Startup() override;
  void Seek(int64_t loop, double local, bool fire) override;

 private:
  glm::quat Get() const;
  void Set(const glm::quat& q) const;

  engine::Transform* transform_;
  glm::vec3 given_;
  RotateMode mode_;
  bool local_;
  bool relative_ = false;
  bool from_applied_ = false;
  glm::quat start_q_{1, 0, 0, 0};
  glm::quat end_q_{1, 0, 0, 0};
  glm::vec3 start_e_{0};
  glm::vec3 end_e_{0};
};

// A punch of a 3-vector offset; begin() reads the start and returns the function that applies
// start + offset (an offset of exactly zero must restore the start exactly).
class PunchCore final : public Core {
 public:
  using Apply = std::function<void(const glm::vec3& offset)>;
  PunchCore(std::function<Apply()> begin, const glm::vec3& punch, int vibrato, float elasticity);

 protected:
  void Startup() override { apply_ = begin_(); }
  void Seek(int64_t loop, double local, bool fire) override;

 private:
  std::function<Apply()> begin_;
  Apply apply_;
  glm::vec3 punch_;
  int vibrato_;
  float elasticity_;
};

// Waits its duration, then runs its action once.
class WaitCore final : public Core {
 public:
  explicit WaitCore(std::function<void()> fn) : fn_(std::move(fn)) { ease = Ease::Linear; }

 protected:
  void Seek(int64_t, double, bool) override {}
  void Finished() override { Fire(fn_); }

 private:
  std::function<void()> fn_;
};

class SequenceCore final : public Core {
 public:
  SequenceCore() { ease = Ease::Linear; }

  struct Item {
    double at = 0;
    std::shared_ptr<Core> tween;   // or
    std::function<void()> action;  // a callback
  };

  double LoopDuration() const override;
  bool TargetsAlive() const override;
  bool Involves(const engine::EngineObject& o, bool include_components) const override;
  void Rewind() override;

  // Building; false (logged) when refused.
  bool Add(double at, std::shared_ptr<Core> tween);
  bool AddCallback(double at, std::function<void()> action);
  void Extend(double seconds);
  void Shift(double seconds);
  double last_insert = 0;

 protected:
  void Seek(int64_t loop, double local, bool fire) override;
  void KillChildren() override;

 private:
  void Insert(Item item);

  std::vector<Item> items_;  // sorted by `at`, insertion order kept among equals
  double end_ = 0;           // extent set by intervals
  int64_t last_loop_ = -1;
  double last_pos_ = 0;
  bool fresh_ = true;  // at the start of a forward pass: callbacks at the current position are due
};

// A new core in a pooled block: a tween made in a steady game allocates nothing once warm.
template <class T, class... Args>
std::shared_ptr<T> MakeCore(Args&&... args) {
  return std::allocate_shared<T>(engine::PoolAllocator<T>{}, std::forward<Args>(args)...);
}

// Hands a new core to the current engine's manager (created on first use). Returns false (logged)
// when no engine is running.
bool Register(const std::shared_ptr<Core>& core);
// Removes a core from the manager's list because a sequence now owns it.
void Unregister(const Core& core);

template <class Out>
Out Make(const std::shared_ptr<Core>& core) {
  if (!Register(core)) return Out();
  return Out(core);
}

}  // namespace tween::detail
