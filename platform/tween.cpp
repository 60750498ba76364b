// The tween manager (a hidden, persistent "[Tweens]" object whose component steps every tween in the
// update step), the core time model, value and sequence cores, the handles and the generic builders.
// Relies on the engine (objects, clocks, checked references) and easing.h / curve.h for the eases.
// Limits: one manager per running engine; a tween made while no engine runs is dropped (logged).
#include "platform/tween.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/tween_core.h"

namespace tween {
namespace detail {
namespace {

constexpr const char* kChannel = "tween";

// The manager: owns every top-level tween of its engine and steps them once per frame.
class TweenRunner final : public engine::Component {
 public:
  // Shared owners of the top-level cores. Handles lock weak references, so a core erased here soon
  // ceases to exist for them. A tween that joins a sequence leaves this list and is owned by the
  // sequence's item.
  std::vector<std::shared_ptr<Core>> tweens;

  void Update() override {
    const engine::Time& time = GetEngine().GetTime();
    // A copy, so that callbacks may add and kill tweens; new ones wait for the next frame anyway.
    // Kept between frames with the list's own room, so it grows only when the list has grown.
    if (batch_.capacity() < tweens.capacity()) batch_.reserve(tweens.capacity());
    batch_ = tweens;
    for (const auto& c : batch_) {
      // The flags are read at each core's turn because an earlier callback may have killed, paused
      // or nested it. A tween made in frame 10 takes its first step in frame 11.
      if (c->killed || c->paused || c->parent || c->created_frame >= time.frame_count) continue;
      // A lost target ends the tween through Drop, without on_kill or on_complete.
      if (!c->TargetsAlive()) {
        c->Drop();
        continue;
      }
      c->Advance(c->unscaled ? time.unscaled_delta_time : time.delta_time);
    }
    // Killing just marks a core; this sweep removes it, which keeps the list free of erasures by
    // Kill while the batch is stepped.
    std::erase_if(tweens, [](const std::shared_ptr<Core>& c) { return c->killed; });
    batch_.clear();  // the cores go with their tweens, not a frame later
  }

 private:
  std::vector<std::shared_ptr<Core>> batch_;
};

engine::Ref<TweenRunner>& RunnerSlot() {
  static engine::Ref<TweenRunner> runner;
  return runner;
}

// The current engine's manager; created on demand only when asked (kills never create one).
TweenRunner* FindRunner(bool create) {
  engine::Engine* e = engine::Engine::Current();
  if (!e) return nullptr;
  TweenRunner* r = RunnerSlot().Get();
  // The slot may still hold the manager of another engine or one about to be destroyed; neither is
  // reused.
  if (r && &r->GetEngine() == e && !r->Owner().DestroyPending()) return r;
  if (!create) return nullptr;
  engine::GameObject& holder = e->CreateObject("[Tweens]");
  e->DontDestroyOnLoad(holder);
  r = &holder.AddComponent<TweenRunner>();
  RunnerSlot() = r;
  return r;
}

template <class T>
T OffsetBy(const T& start, const T& given) {
  return start + given;
}
// Rotations combine by product instead of sum, with the given rotation applied in the start's
// local frame.
glm::quat OffsetBy(const glm::quat& start, const glm::quat& given) { return start * given; }

// The start and end of loop k of an incremental tween.
template <class T>
void Increment(T& a, T& b, int64_t k) {
  // The step is taken before a changes. From 0 to 10 in loop 2, the step is 10 and the loop runs
  // from 20 to 30.
  const T step = b - a;
  a = a + step * static_cast<float>(k);
  b = b + step * static_cast<float>(k);
}
void Increment(glm::quat& a, glm::quat& b, int64_t k) {
  // The step is the rotation that leads from a to b. Repeating it k times means multiplying its
  // angle by k about the same axis, and b is then one step beyond the moved a.
  const glm::quat step = glm::normalize(b * glm::inverse(a));
  const glm::quat step_k = glm::angleAxis(glm::angle(step) * static_cast<float>(k), glm::axis(step));
  a = glm::normalize(step_k * a);
  b = glm::normalize(step * a);
}

// Works on a copy, since an on_kill callback may add or kill tweens, and skips those already
// killed by the time their turn comes. Nested tweens are not in the list: a sequence is matched,
// killed and counted as a whole.
template <class Fn>
int KillMatching(Fn&& matches, bool complete) {
  TweenRunner* r = FindRunner(false);
  if (!r) return 0;
  const std::vector<std::shared_ptr<Core>> batch = r->tweens;
  int killed = 0;
  for (const auto& c : batch) {
    if (c->killed || !matches(*c)) continue;
    c->Kill(complete);
    ++killed;
  }
  return killed;
}

}  // namespace

// ---- Time model --------------------------------------------------------------------------------

bool Reached(double pos, double point) { return pos + 1e-6 * std::max(1.0, std::abs(point)) >= point; }

// A tween without a target counts as alive. With one, both the object and its owner must exist,
// and the owner must not be waiting for destruction.
bool Target::Alive() const {
  if (!set) return true;
  const engine::GameObject* o = owner.Get();
  return object.Get() && o && !o->DestroyPending();
}

// The delay counts once, not per loop: a delay of 1 and three loops of 2 seconds give 7. Infinity
// leaves Goto's clamp without an upper limit.
double Core::Span() const {
  if (Infinite()) return std::numeric_limits<double>::infinity();
  return delay + LoopDuration() * static_cast<double>(EffectiveLoops());
}

// A curve goes before the ease. Its own key range is stretched over 0..1: with keys from 2 to 4, t
// = 0.25 is evaluated at 2.5. A curve without keys holds the start value.
float Core::EaseAt(float t) const {
  if (curve) {
    const auto& keys = curve->Keys();
    if (keys.empty()) return 0.0f;
    const float t0 = keys.front().time;
    const float t1 = keys.back().time;
    return curve->Evaluate(t0 + std::clamp(t, 0.0f, 1.0f) * (t1 - t0));
  }
  return engine::EvaluateEase(ease, t);
}

// A game object can also match through the components it owns; for a component the cast fails and
// a direct match is needed.
bool Core::Involves(const engine::EngineObject& o, bool include_components) const {
  if (target.Is(o)) return true;
  if (!include_components) return false;
  const auto* go = dynamic_cast<const engine::GameObject*>(&o);
  return go && target.OwnedBy(*go);
}

// Odd yoyo loops run backward: in a loop of 2 seconds, local 0.5 of loop 1 reads as 1.5.
double Core::Mirrored(int64_t loop, double local) const {
  return loop_type == LoopType::Yoyo && loop % 2 == 1 ? LoopDuration() - local : local;
}

// Returns true when the callback killed the core or moved its time. The caller must then stop,
// because its own position is out of date.
bool Core::Fire(std::function<void()>& slot) {
  if (!slot) return false;
  // The callback may release the last other owner, so this keeps the core alive until the return.
  const std::shared_ptr<Core> keep = shared_from_this();
  const double at = time;
  // Moved out while it runs (a move, unlike a copy, allocates nothing), so that it may replace
  // itself; put back unless it did.
  std::function<void()> call = std::move(slot);
  slot = nullptr;
  call();
  if (!slot) slot = std::move(call);
  return killed || time != at;
}

// Moves to absolute time t, delay included: starts the tween if needed, finds the loop and the
// place in it, finishes the loops passed, applies the state, then handles the end. After each
// callback it stops if the tween was killed or moved, since a nested Goto has then already done
// the work.
void Core::Goto(double t, bool fire) {
  if (killed) return;
  t = std::clamp(t, 0.0, Span());
  // Nothing to do when standing still, unless it stands on an end it has not finished yet (a
  // zero-length tween put back to its start by a restarting sequence).
  if (started && t == time && (complete || !fire || Infinite() || !Reached(t, Span()))) return;
  const double prev = time;
  time = t;
  const bool forward = t >= prev;
  if (!Reached(t, delay)) {
    // Still waiting, or moved back into the delay: show the start.
    if (started && !forward) {
      completed_loops = 0;
      complete = false;
      Seek(0, 0.0, false);
    }
    return;
  }
  // Startup waits until the delay is over, so a value tween reads its start value at that moment
  // and not when it was made.
  if (!started) {
    started = true;
    Startup();
    if (fire && Fire(on_start)) return;
  }

  const double d = LoopDuration();
  const int64_t n = EffectiveLoops();
  const double x = std::max(0.0, t - delay);
  int64_t loop;
  double local;
  bool at_end = false;
  // The end is expressed as the last loop at its full length, not as a further loop at 0. With
  // three loops of 2 seconds, x = 6 gives loop 2 and local 2, so yoyo and incremental tweens rest
  // on their true end.
  if (!Infinite() && (d <= 0 || Reached(x, d * static_cast<double>(n)))) {
    loop = n - 1;
    local = d;
    at_end = true;
  } else if (d <= 0) {
    loop = forward ? completed_loops + 1 : completed_loops;  // an empty endless loop: one per step
    local = 0;
  } else {
    loop = static_cast<int64_t>(std::floor(x / d));
    // Rounding may leave x just short of a boundary. With d = 2 and x = 3.999999, floor gives loop
    // 1, the tolerance raises it to 2, and the clamp turns the slightly negative local into 0.
    if (Reached(x, static_cast<double>(loop + 1) * d)) ++loop;
    local = std::clamp(x - static_cast<double>(loop) * d, 0.0, d);
  }

  if (fire && forward) {
    // One long step can pass several loops. With 1-second loops, going from 0.5 to 3.2 ends loops
    // 0, 1 and 2 in turn. The count goes up before the callback, which therefore sees its loop
    // included.
    while (completed_loops < loop) {
      Seek(completed_loops, d, true);  // each loop passed ends exactly on its end state
      ++completed_loops;
      if (killed || time != t || Fire(on_step_complete)) return;
    }
  }
  completed_loops = loop;
  Seek(loop, local, fire && forward);
  if (killed || time != t) return;
  if (fire && Fire(on_update)) return;
  // Moving back from the end clears the flag, so the tween can finish and fire again.
  if (!at_end) {
    complete = false;
    return;
  }
  if (complete) return;
  complete = true;
  completed_loops = n;
  if (fire) {
    // The loop above stops short of the last loop, so that one's on_step_complete fires here,
    // ahead of on_complete.
    Finished();
    if (killed || time != t) return;
    if (Fire(on_step_complete) || Fire(on_complete)) return;
  }
  // A nested tween is kept, because its sequence may play it backward or rewind it.
  if (auto_kill && !parent) Kill(false);
}

void Core::CompleteNow() {
  if (killed) return;
  // An endless tween has no end to go to, so it is cut to finish with the current loop: after 4
  // completed loops, loops becomes 5.
  if (Infinite()) loops = static_cast<int>(std::min<int64_t>(completed_loops + 1, std::numeric_limits<int>::max()));
  Goto(Span(), true);
}

void Core::Kill(bool complete_first) {
  if (killed) return;
  if (complete_first) {
    CompleteNow();
    // Completing may already have killed the tween through auto_kill; this keeps on_kill from
    // running twice.
    if (killed) return;
  }
  // Marked before on_kill runs, so a Kill from inside that callback returns at once.
  killed = true;
  KillChildren();
  Fire(on_kill);
}

void Core::Drop() {
  killed = true;
  KillChildren();
}

// Goes back without callbacks. started stays true, so a replay keeps its start and end values and
// does not fire on_start again.
void Core::Rewind() {
  if (started) Goto(0.0, false);
  time = 0;
  completed_loops = 0;
  complete = false;
}

// The end weights return the inputs untouched, so a finished rotation is exactly the one given,
// without slerp's rounding.
glm::quat MixExact(const glm::quat& a, const glm::quat& b, float w) {
  if (w == 0.0f) return a;
  if (w == 1.0f) return b;
  return glm::slerp(a, b, w);
}

// ---- Value cores -------------------------------------------------------------------------------

template <class T>
void ValueCore<T>::Startup() {
  // After ApplyFrom both ends are already fixed; reading the getter now would return the start it
  // has set.
  if (from_applied) return;
  start = getter();
  end = relative ? OffsetBy(start, given) : given;
}

template <class T>
bool ValueCore<T>::ApplyFrom(bool from_relative) {
  // The current value becomes the end and the given one the start, applied at once without waiting
  // for the delay. At 5 with a relative 1, it jumps to 6 and plays back to 5.
  const T current = getter();
  end = current;
  start = from_relative ? OffsetBy(current, given) : given;
  from_applied = true;
  setter(start);
  return true;
}

template <class T>
void ValueCore<T>::Seek(int64_t loop, double local, bool) {
  const double d = LoopDuration();
  // A zero-length tween has no fraction to compute and goes straight to the end of the ease.
  const float t = d > 0 ? static_cast<float>(Mirrored(loop, local) / d) : 1.0f;
  T a = start;
  T b = end;
  if (loop_type == LoopType::Incremental && loop > 0) Increment(a, b, loop);
  setter(MixExact(a, b, EaseAt(t)));
}

// The member templates are defined in this source file, so each value type in use has to be
// instantiated here.
template class ValueCore<float>;
template class ValueCore<glm::vec2>;
template class ValueCore<glm::vec3>;
template class ValueCore<glm::vec4>;
template class ValueCore<glm::quat>;

// ---- Sequences ---------------------------------------------------------------------------------

double SequenceCore::LoopDuration() const {
  // The later of end_ and the last child's end. end_ carries trailing intervals, which no item
  // stands for.
  double d = end_;
  for (const Item& item : items_) d = std::max(d, item.at + (item.tween ? item.tween->Span() : 0.0));
  return d;
}

bool SequenceCore::TargetsAlive() const {
  if (!target.Alive()) return false;
  // Killed children are ignored, but a live child that has lost its target makes the whole
  // sequence count as lost, and the manager then drops it.
  return std::all_of(items_.begin(), items_.end(), [](const Item& item) {
    return !item.tween || item.tween->killed || item.tween->TargetsAlive();
  });
}

bool SequenceCore::Involves(const engine::EngineObject& o, bool include_components) const {
  if (Core::Involves(o, include_components)) return true;
  return std::any_of(items_.begin(), items_.end(), [&](const Item& item) {
    return item.tween && item.tween->Involves(o, include_components);
  });
}

void SequenceCore::KillChildren() {
  for (Item& item : items_)
    if (item.tween && !item.tween->killed) item.tween->Drop();
}

// Marks the run as fresh again, so that callbacks at position 0 can fire on the replay.
void SequenceCore::Rewind() {
  Core::Rewind();
  fresh_ = true;
  last_pos_ = 0;
}

void SequenceCore::Insert(Item item) {
  // upper_bound places an item after those with the same time, so equal times run in the order
  // they were added.
  const auto at = std::upper_bound(items_.begin(), items_.end(), item.at,
                                   [](double a, const Item& other) { return a < other.at; });
  items_.insert(at, std::move(item));
}

bool SequenceCore::Add(double at, std::shared_ptr<Core> tween) {
  if (started) {
    engine::LogWarning(kChannel, "a sequence cannot be changed once it has started");
    return false;
  }
  if (!tween || tween->killed) {
    engine::LogWarning(kChannel, "a dead tween cannot join a sequence");
    return false;
  }
  if (tween->parent || tween->started || tween.get() == this) {
    engine::LogWarning(kChannel, "only a fresh tween can join a sequence (not started, not nested)");
    return false;
  }
  // A cycle would make LoopDuration and Involves recurse without end.
  for (const SequenceCore* s = parent; s; s = s->parent)
    if (s == tween.get()) {
      engine::LogWarning(kChannel, "a sequence cannot contain one of its own parents");
      return false;
    }
  if (tween->loops < 0) engine::LogWarning(kChannel, "an endless loop inside a sequence plays once");
  // From here on the sequence's Seek drives the tween; left in the manager's list, it would have
  // two owners. Its pause is lifted because handles refuse Play for a nested tween.
  Unregister(*tween);
  tween->parent = this;
  tween->paused = false;
  last_insert = std::max(0.0, at);
  Insert({last_insert, std::move(tween), {}});
  return true;
}

bool SequenceCore::AddCallback(double at, std::function<void()> action) {
  if (started) {
    engine::LogWarning(kChannel, "a sequence cannot be changed once it has started");
    return false;
  }
  if (!action) return false;
  // Leaves last_insert alone, so a Join after a callback still lines up with the last tween added.
  Insert({std::max(0.0, at), nullptr, std::move(action)});
  return true;
}

void SequenceCore::Extend(double seconds) {
  if (started) {
    engine::LogWarning(kChannel, "a sequence cannot be changed once it has started");
    return;
  }
  // Measured from the current end: a sequence 3 seconds long extended by 2 ends at 5, and the next
  // Append starts there.
  end_ = LoopDuration() + std::max(0.0, seconds);
}

void SequenceCore::Shift(double seconds) {
  if (started) {
    engine::LogWarning(kChannel, "a sequence cannot be changed once it has started");
    return;
  }
  seconds = std::max(0.0, seconds);
  for (Item& item : items_) item.at += seconds;
  // end_ and last_insert move with the items, so trailing intervals keep their length and Join its
  // partner.
  end_ += seconds;
  last_insert += seconds;
}

void SequenceCore::Seek(int64_t loop, double local, bool fire) {
  const double d = LoopDuration();
  const bool yoyo = loop_type == LoopType::Yoyo;
  // In a forward yoyo the children are not rewound, since the next loop plays them back from where
  // they are. last_pos_ is set to the side the new loop enters from: 0, or d for an odd yoyo loop.
  if (loop != last_loop_) {
    // A restart puts every nested tween back to its start (latest first, so the earliest wins).
    if (last_loop_ >= 0 && (!yoyo || loop < last_loop_))
      for (auto it = items_.rbegin(); it != items_.rend(); ++it)
        if (it->tween && it->tween->started) it->tween->Rewind();
    if (!yoyo || loop % 2 == 0) {
      fresh_ = true;
      last_pos_ = 0;
    } else {
      last_pos_ = d;
    }
    last_loop_ = loop;
  }
  double pos = Mirrored(loop, local);
  // The sequence's own ease bends the position of the whole timeline, so with an overshooting ease
  // the children may run backward for a while.
  if (d > 0 && (curve || ease != Ease::Linear)) pos = static_cast<double>(EaseAt(static_cast<float>(pos / d))) * d;
  const bool ahead = pos >= last_pos_;
  const bool run_callbacks = fire && ahead;
  const double at_time = time;

  // Returns true when processing must stop (this sequence was killed or moved by a callback).
  auto visit = [&](Item& item) {
    // A callback item's action is empty while it runs (Fire moves it out): tell items by their tween.
    if (!item.tween) {
      // Fires when the step crosses the item: from 1.0 to 1.5 an item at 1.2 runs, and the next
      // step finds it already passed. fresh_ admits items at 0, which last_pos_ = 0 would
      // otherwise count as passed.
      if (item.action && run_callbacks && Reached(pos, item.at) && (fresh_ || !Reached(last_pos_, item.at)))
        return Fire(item.action);
      return false;
    }
    Core& child = *item.tween;
    // A child not yet due stays untouched, so it does not read its start value early. One that has
    // started gets times past its end too, and Goto's clamp brings it to rest exactly there.
    if (child.killed || (!child.started && !Reached(pos, item.at))) return false;
    child.Goto(pos - item.at, run_callbacks);
    return killed || time != at_time;
  };
  // Forward in time order; backward in reverse, so that the earliest tween of a value wins.
  if (ahead) {
    for (size_t i = 0; i < items_.size(); ++i)
      if (visit(items_[i])) return;
  } else {
    for (size_t i = items_.size(); i-- > 0;)
      if (visit(items_[i])) return;
  }
  // A forward pass uses up the callbacks at 0; arriving back at 0 makes them ready again.
  if (ahead)
    fresh_ = false;
  else if (pos <= 0)
    fresh_ = true;
  last_pos_ = pos;
}

// ---- Registration ------------------------------------------------------------------------------

bool Register(const std::shared_ptr<Core>& core) {
  TweenRunner* r = FindRunner(true);
  if (!r) {
    engine::LogError(kChannel, "no engine is running; the tween is dropped");
    return false;
  }
  // The manager compares this with the current frame, so the tween's first step falls in a later
  // frame.
  core->created_frame = r->GetEngine().GetTime().frame_count;
  r->tweens.push_back(core);
  return true;
}

void Unregister(const Core& core) {
  if (TweenRunner* r = FindRunner(false))
    std::erase_if(r->tweens, [&](const std::shared_ptr<Core>& c) { return c.get() == &core; });
}

}  // namespace detail

// ---- Handles -----------------------------------------------------------------------------------

using detail::Core;

template <class Self>
std::shared_ptr<Core> Handle<Self>::Lock() const {
  // A killed core may stay in memory until the manager's sweep; treating it as gone turns calls on
  // its handle into no-ops.
  std::shared_ptr<Core> c = core_.lock();
  return c && !c->killed ? c : nullptr;
}

template <class Self>
std::shared_ptr<Core> Handle<Self>::LockForControl(const char* what) const {
  // Time control of a nested tween belongs to its sequence; a separate kill or restart would put
  // it out of step.
  std::shared_ptr<Core> c = Lock();
  if (c && c->parent) {
    engine::LogWarning(detail::kChannel, std::string(what) + " is refused for a tween inside a sequence");
    return nullptr;
  }
  return c;
}

template <class Self>
bool Handle<Self>::IsActive() const {
  return Lock() != nullptr;
}

template <class Self>
bool Handle<Self>::IsPlaying() const {
  const auto c = Lock();
  // True during the delay too, as neither flag is set then.
  return c && !c->paused && !c->complete;
}

template <class Self>
bool Handle<Self>::IsComplete() const {
  const auto c = Lock();
  return c && c->complete;
}

template <class Self>
float Handle<Self>::Elapsed() const {
  const auto c = Lock();
  // The delay is left out: time 1.5 with a delay of 1 gives 0.5, and a tween still waiting gives
  // 0.
  return c ? static_cast<float>(std::max(0.0, c->time - c->delay)) : 0.0f;
}

template <class Self>
float Handle<Self>::Duration() const {
  const auto c = Lock();
  return c ? static_cast<float>(c->LoopDuration()) : 0.0f;
}

template <class Self>
int64_t Handle<Self>::CompletedLoops() const {
  const auto c = Lock();
  return c ? c->completed_loops : 0;
}

template <class Self>
void Handle<Self>::Kill(bool complete) {
  if (const auto c = LockForControl("Kill")) c->Kill(complete);
}

template <class Self>
void Handle<Self>::Complete() {
  if (const auto c = LockForControl("Complete")) c->CompleteNow();
}

template <class Self>
Self& Handle<Self>::Pause() {
  if (const auto c = LockForControl("Pause")) c->paused = true;
  return Me();
}

template <class Self>
Self& Handle<Self>::Play() {
  if (const auto c = LockForControl("Play")) c->paused = false;
  return Me();
}

template <class Self>
Self& Handle<Self>::Restart() {
  if (const auto c = LockForControl("Restart")) {
    c->Rewind();
    c->paused = false;
  }
  return Me();
}

template <class Self>
Self& Handle<Self>::SetDelay(float seconds) {
  if (const auto c = Lock()) c->delay = std::max(0.0f, seconds);
  return Me();
}

template <class Self>
Self& Handle<Self>::SetEase(Ease ease) {
  if (const auto c = Lock()) {
    c->ease = ease;
    // EaseAt prefers a curve, so one set earlier must go for the ease to take effect.
    c->curve.reset();
  }
  return Me();
}

template <class Self>
Self& Handle<Self>::SetEase(const engine::AnimationCurve& curve) {
  if (const auto c = Lock()) c->curve = curve;
  return Me();
}

template <class Self>
Self& Handle<Self>::SetLoops(int count, LoopType type) {
  if (const auto c = Lock()) {
    // Any negative count is stored as -1, endless; 0 becomes 1, so there is at least one loop.
    c->loops = count < 0 ? -1 : std::max(1, count);
    c->loop_type = type;
  }
  return Me();
}

template <class Self>
Self& Handle<Self>::SetUpdate(bool unscaled) {
  if (const auto c = Lock()) c->unscaled = unscaled;
  return Me();
}

template <class Self>
Self& Handle<Self>::SetId(std::string id) {
  if (const auto c = Lock()) c->id = std::move(id);
  return Me();
}

template <class Self>
Self& Handle<Self>::SetAutoKill(bool auto_kill) {
  if (const auto c = Lock()) c->auto_kill = auto_kill;
  return Me();
}

template <class Self>
Self& Handle<Self>::SetTarget(engine::GameObject& target) {
  if (const auto c = Lock()) c->target = {engine::Ref<engine::EngineObject>(&target), &target, true};
  return Me();
}

template <class Self>
Self& Handle<Self>::SetTarget(engine::Component& target) {
  if (const auto c = Lock()) c->target = {engine::Ref<engine::EngineObject>(&target), &target.Owner(), true};
  return Me();
}

template <class Self>
Self& Handle<Self>::OnStart(std::function<void()> fn) {
  if (const auto c = Lock()) c->on_start = std::move(fn);
  return Me();
}

template <class Self>
Self& Handle<Self>::OnUpdate(std::function<void()> fn) {
  if (const auto c = Lock()) c->on_update = std::move(fn);
  return Me();
}

template <class Self>
Self& Handle<Self>::OnStepComplete(std::function<void()> fn) {
  if (const auto c = Lock()) c->on_step_complete = std::move(fn);
  return Me();
}

template <class Self>
Self& Handle<Self>::OnComplete(std::function<void()> fn) {
  if (const auto c = Lock()) c->on_complete = std::move(fn);
  return Me();
}

template <class Self>
Self& Handle<Self>::OnKill(std::function<void()> fn) {
  if (const auto c = Lock()) c->on_kill = std::move(fn);
  return Me();
}

template class Handle<Tween>;
template class Handle<Sequence>;

Tween& Tween::SetRelative(bool relative) {
  if (const auto c = Lock()) c->SetRelative(relative);
  return *this;
}

Tween& Tween::From(bool relative) {
  const auto c = Lock();
  if (!c) return *this;
  // Once started, the start and end values are in use, so swapping them is refused with a warning.
  if (c->started)
    engine::LogWarning(detail::kChannel, "From() must be set before the tween starts");
  else if (!c->ApplyFrom(relative))
    engine::LogWarning(detail::kChannel, "this kind of tween cannot play From()");
  return *this;
}

namespace {

detail::SequenceCore* AsSequence(const std::shared_ptr<Core>& c) { return dynamic_cast<detail::SequenceCore*>(c.get()); }

}  // namespace

Sequence& Sequence::Append(const Tween& tween) {
  // The current length is the insertion point, so the tween starts after both the last child and
  // any trailing interval.
  if (auto* s = AsSequence(Lock())) s->Add(s->LoopDuration(), tween.Lock());
  return *this;
}

Sequence& Sequence::Join(const Tween& tween) {
  // Starts together with the most recently added tween, even if that one was inserted before the
  // end.
  if (auto* s = AsSequence(Lock())) s->Add(s->last_insert, tween.Lock());
  return *this;
}

Sequence& Sequence::Insert(float at, const Tween& tween) {
  if (auto* s = AsSequence(Lock())) s->Add(at, tween.Lock());
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  if (auto* s = AsSequence(Lock())) s->Extend(seconds);
  return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
  if (auto* s = AsSequence(Lock())) s->Shift(seconds);
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
  if (auto* s = AsSequence(Lock())) s->AddCallback(s->LoopDuration(), std::move(fn));
  return *this;
}

Sequence& Sequence::InsertCallback(float at, std::function<void()> fn) {
  if (auto* s = AsSequence(Lock())) s->AddCallback(at, std::move(fn));
  return *this;
}

// ---- Builders ----------------------------------------------------------------------------------

namespace {

template <class T, class Getter, class Setter>
Tween MakeValue(Getter getter, Setter setter, const T& end, float duration) {
  // Checked here because the core calls both without a test. The empty handle returned makes later
  // chained calls no-ops.
  if (!getter || !setter) {
    engine::LogError(detail::kChannel, "a tween needs both a getter and a setter");
    return Tween();
  }
  auto core = detail::MakeCore<detail::ValueCore<T>>(std::move(getter), std::move(setter), end);
  core->duration = std::max(0.0f, duration);
  return detail::Make<Tween>(core);
}

}  // namespace

Tween To(std::function<float()> getter, std::function<void(const float&)> setter, float end, float duration) {
  return MakeValue<float>(std::move(getter), std::move(setter), end, duration);
}
Tween To(std::function<glm::vec2()> getter, std::function<void(const glm::vec2&)> setter, const glm::vec2& end,
         float duration) {
  return MakeValue<glm::vec2>(std::move(getter), std::move(setter), end, duration);
}
Tween To(std::function<glm::vec3()> getter, std::function<void(const glm::vec3&)> setter, const glm::vec3& end,
         float duration) {
  return MakeValue<glm::vec3>(std::move(getter), std::move(setter), end, duration);
}
Tween To(std::function<glm::vec4()> getter, std::function<void(const glm::vec4&)> setter, const glm::vec4& end,
         float duration) {
  return MakeValue<glm::vec4>(std::move(getter), std::move(setter), end, duration);
}
Tween To(std::function<glm::quat()> getter, std::function<void(const glm::quat&)> setter, const glm::quat& end,
         float duration) {
  return MakeValue<glm::quat>(std::move(getter), std::move(setter), end, duration);
}

Tween DelayedCall(float seconds, std::function<void()> fn, bool unscaled) {
  // A tween that animates nothing: fn goes to the waiting core, with the wait as its duration. A
  // negative wait counts as 0.
  auto core = detail::MakeCore<detail::WaitCore>(std::move(fn));
  core->duration = std::max(0.0f, seconds);
  core->unscaled = unscaled;
  return detail::Make<Tween>(core);
}

Sequence MakeSequence() { return detail::Make<Sequence>(detail::MakeCore<detail::SequenceCore>()); }

// ---- Removal and queries -----------------------------------------------------------------------

int KillTweensOf(const engine::GameObject& target, bool complete) {
  return detail::KillMatching([&](const Core& c) { return c.Involves(target, true); }, complete);
}

int KillTweensOf(const engine::Component& target, bool complete) {
  return detail::KillMatching([&](const Core& c) { return c.Involves(target, false); }, complete);
}

int KillTweensOf(const engine::Transform& target, bool complete) {
  const engine::GameObject& owner = target.Owner();
  // A transform stands for its game object here: tweens aimed at the object match, those aimed at
  // its other components do not.
  return detail::KillMatching([&](const Core& c) { return c.Involves(owner, false); }, complete);
}

int KillById(std::string_view id, bool complete) {
  // Compares the ids of top-level tweens; an id given to a tween inside a sequence is not looked
  // at.
  return detail::KillMatching([&](const Core& c) { return c.id == id; }, complete);
}

int KillAll(bool complete) {
  return detail::KillMatching([](const Core&) { return true; }, complete);
}

bool IsTweening(const engine::GameObject& target) {
  // Asks without creating a manager, so a query has no side effect in an engine that has no
  // tweens.
  const detail::TweenRunner* r = detail::FindRunner(false);
  if (!r) return false;
  return std::any_of(r->tweens.begin(), r->tweens.end(),
                     [&](const auto& c) { return !c->killed && c->Involves(target, true); });
}

int ActiveCount() {
  const detail::TweenRunner* r = detail::FindRunner(false);
  if (!r) return 0;
  // Killed cores can stay in the list until the next sweep, so they are left out; a sequence
  // counts as one.
  return static_cast<int>(
      std::count_if(r->tweens.begin(), r->tweens.end(), [](const auto& c) { return !c->killed; }));
}

}  // namespace tween
