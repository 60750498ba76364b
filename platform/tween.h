// Value animation: tweens of floats, vectors, quaternions and of transform, material and UI values
// over a duration, with eases or curves, delays, loops, sequences and callbacks. Tweens live in a
// per-engine manager (a hidden persistent "[Tweens]" object) stepped in the update step; a tween
// counts time from the frame after the one it was created in, so after k frames of dt it is at k * dt.
// Limits: main thread only; a tween bound to a target ends silently (no callback) once the target is
// destroyed; tweens with no target outlive scene loads, so bind them with SetTarget when they touch one.
#pragma once
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/easing.h"

namespace engine {
class AnimationCurve;
class CanvasGroup;
class Component;
class GameObject;
class Graphic;
class Image;
class Material;
class MeshRenderer;
class RectTransform;
class Transform;
}  // namespace engine

namespace tween {

using engine::Ease;

// What a tween does when one loop ends: start again, play back the other way, or carry on from
// where it ended (each loop adds the change once more).
enum class LoopType { Restart, Yoyo, Incremental };

// How RotateTo reaches its Euler angles. Fast takes the shortest arc (a 360 degree target does not
// move); FastBeyond360 interpolates the Euler angles themselves, so 0 to 360 about y is a full turn;
// WorldAxisAdd / LocalAxisAdd turn by the given angles about the world (parent) or own axes.
enum class RotateMode { Fast, FastBeyond360, WorldAxisAdd, LocalAxisAdd };

// The ease a tween gets unless told otherwise (sequences, punches and waits default to Linear).
inline constexpr Ease kDefaultEase = Ease::OutQuad;

namespace detail {
class Core;
}

// Checked handle shared by tweens and sequences: it goes stale once the tween is killed or has
// completed (with auto-kill on), after which every call is a no-op. Options are meant to be set
// before the tween starts (on its creation frame); they return the handle for chaining.
template <class Self>
class Handle {
 public:
  bool IsActive() const;
  // Active, not paused and not at its end.
  bool IsPlaying() const;
  // Reached its end; observable only with SetAutoKill(false).
  bool IsComplete() const;
  // Seconds played, delay excluded, over all loops.
  float Elapsed() const;
  // One loop, delay excluded.
  float Duration() const;
  int64_t CompletedLoops() const;

  // Control. A tween inside a sequence is driven by it: these calls are refused for it.
  // Kill(true) first jumps to the end and runs the completion callbacks.
  void Kill(bool complete = false);
  // Jumps to the end (an infinite loop ends with the loop it is in) and runs the completion callbacks.
  void Complete();
  Self& Pause();
  Self& Play();
  // Back to the start values, delay included, and playing.
  Self& Restart();

  Self& SetDelay(float seconds);
  Self& SetEase(Ease ease);
  // The curve's value over normalised time, its key range mapped onto 0..1.
  Self& SetEase(const engine::AnimationCurve& curve);
  // count -1 loops for ever; 0 is taken as 1.
  Self& SetLoops(int count, LoopType type = LoopType::Restart);
  // True: ignores the time scale (unscaled frame time). Nested tweens follow their sequence.
  Self& SetUpdate(bool unscaled);
  Self& SetId(std::string id);
  // False keeps the tween (complete, still active) after its end until it is killed or restarted.
  Self& SetAutoKill(bool auto_kill);
  // Ends the tween silently when the object (or the component, or its object) is destroyed.
  Self& SetTarget(engine::GameObject& target);
  Self& SetTarget(engine::Component& target);

  // Callbacks; each replaces an earlier one of the same kind. OnStart runs once, when the delay is
  // over (start values are read just before it); OnUpdate after every step that moved the value;
  // OnStepComplete at the end of every loop; OnComplete once at the end; OnKill whenever the tween is
  // killed (also after completion), but not when its target was destroyed.
  Self& OnStart(std::function<void()> fn);
  Self& OnUpdate(std::function<void()> fn);
  Self& OnStepComplete(std::function<void()> fn);
  Self& OnComplete(std::function<void()> fn);
  Self& OnKill(std::function<void()> fn);

 protected:
  Handle() = default;
  explicit Handle(std::weak_ptr<detail::Core> core) : core_(std::move(core)) {}
  // The tween when it is alive, else null.
  std::shared_ptr<detail::Core> Lock() const;
  // Alive and not nested in a sequence (logged when nested).
  std::shared_ptr<detail::Core> LockForControl(const char* what) const;
  Self& Me() { return static_cast<Self&>(*this); }

  std::weak_ptr<detail::Core> core_;

  template <class>
  friend class Handle;
  friend class Sequence;
};

class Tween : public Handle<Tween> {
 public:
  Tween() = default;
  explicit Tween(std::weak_ptr<detail::Core> core) : Handle(std::move(core)) {}

  // The end value is start + the given value, read when the tween starts.
  Tween& SetRelative(bool relative = true);
  // Plays from the given value to the current one: the given value is applied at once. Relative:
  // from current + given. Not available for punches, waits and axis-add rotations (logged).
  Tween& From(bool relative = false);
};

class Sequence : public Handle<Sequence> {
 public:
  Sequence() = default;
  explicit Sequence(std::weak_ptr<detail::Core> core) : Handle(std::move(core)) {}

  // Building. The added tween must be fresh (not started, not in another sequence); it then belongs
  // to the sequence and does not run on its own. An infinite loop inside a sequence plays once.
  // Building is refused once the sequence has started. If the target of any nested tween is
  // destroyed, the whole sequence ends silently. Loops: Incremental plays as Restart; a yoyo plays
  // its tweens backwards on the way back, where the callbacks placed in it and those of its tweens
  // do not run.
  // SetEase on a sequence warps its whole timeline (default Linear).
  Sequence& Append(const Tween& tween);
  // Starts together with the tween added last by Append, Join or Insert.
  Sequence& Join(const Tween& tween);
  Sequence& Insert(float at, const Tween& tween);
  Sequence& AppendInterval(float seconds);
  // Shifts everything added so far later by seconds.
  Sequence& PrependInterval(float seconds);
  Sequence& AppendCallback(std::function<void()> fn);
  Sequence& InsertCallback(float at, std::function<void()> fn);

  // A sequence can be nested in another one.
  operator Tween() const { return Tween(core_); }  // NOLINT: sequences go where tweens go
};

// Generic tweens of a value reached through a getter and a setter (the getter is read when the tween
// starts). Bind them with SetTarget when the setter touches an engine object.
Tween To(std::function<float()> getter, std::function<void(const float&)> setter, float end, float duration);
Tween To(std::function<glm::vec2()> getter, std::function<void(const glm::vec2&)> setter, const glm::vec2& end,
         float duration);
Tween To(std::function<glm::vec3()> getter, std::function<void(const glm::vec3&)> setter, const glm::vec3& end,
         float duration);
Tween To(std::function<glm::vec4()> getter, std::function<void(const glm::vec4&)> setter, const glm::vec4& end,
         float duration);
// Spherical, shortest arc; relative means end = start * given.
Tween To(std::function<glm::quat()> getter, std::function<void(const glm::quat&)> setter, const glm::quat& end,
         float duration);

// Waits, then runs fn once (its OnComplete stays free for the caller).
Tween DelayedCall(float seconds, std::function<void()> fn, bool unscaled = false);
// An empty sequence, to be filled on its creation frame.
Sequence MakeSequence();

// Transform shortcuts, bound to the transform's object. World position and rotation unless "Local";
// the single-axis moves change only their axis, so moves on different axes combine.
Tween MoveTo(engine::Transform& t, const glm::vec3& end, float duration);
Tween MoveX(engine::Transform& t, float end, float duration);
Tween MoveY(engine::Transform& t, float end, float duration);
Tween MoveZ(engine::Transform& t, float end, float duration);
Tween LocalMoveTo(engine::Transform& t, const glm::vec3& end, float duration);
Tween LocalMoveX(engine::Transform& t, float end, float duration);
Tween LocalMoveY(engine::Transform& t, float end, float duration);
Tween LocalMoveZ(engine::Transform& t, float end, float duration);
// Euler degrees. FastBeyond360 interpolates from the start's Euler angles (each in 0..360) to these.
Tween RotateTo(engine::Transform& t, const glm::vec3& euler, float duration, RotateMode mode = RotateMode::Fast);
Tween LocalRotateTo(engine::Transform& t, const glm::vec3& euler, float duration,
                    RotateMode mode = RotateMode::Fast);
// Local scale.
Tween ScaleTo(engine::Transform& t, const glm::vec3& end, float duration);
Tween ScaleTo(engine::Transform& t, float end, float duration);
Tween ScaleX(engine::Transform& t, float end, float duration);
Tween ScaleY(engine::Transform& t, float end, float duration);
Tween ScaleZ(engine::Transform& t, float end, float duration);

// Punches: a decaying oscillation around the start value that ends exactly on it. vibrato + 1
// half-swings of a sine: the first reaches start + punch, each next one is 1 / (vibrato + 1) of the
// punch smaller and goes the other way, scaled by elasticity (0..1: 0 never swings back past the start).
float PunchOffset(float t, int vibrato, float elasticity);
// Local scale, local position, local rotation (Euler degrees about the own axes).
Tween PunchScale(engine::Transform& t, const glm::vec3& punch, float duration, int vibrato = 10,
                 float elasticity = 1);
Tween PunchPosition(engine::Transform& t, const glm::vec3& punch, float duration, int vibrato = 10,
                    float elasticity = 1);
Tween PunchRotation(engine::Transform& t, const glm::vec3& punch, float duration, int vibrato = 10,
                    float elasticity = 1);

// Material colours. The material version holds the material by address and has no target: the
// material must outlive the tween (bind it with SetTarget to the object that owns the material).
// The renderer version animates the renderer's own copy of its first material (made on first use,
// as InstanceMaterial does) and is bound to the renderer.
Tween ColorTo(engine::Material& material, const glm::vec4& end, float duration, std::string property = "_Color");
Tween ColorTo(engine::MeshRenderer& renderer, const glm::vec4& end, float duration,
              std::string property = "_Color");

// UI, each bound to its component. Fill amounts stay within 0..1 (the image clamps them); FadeTo on
// a graphic (an image or a text) changes only its colour's alpha.
Tween FillTo(engine::Image& image, float end, float duration);
Tween ColorTo(engine::Graphic& graphic, const glm::vec4& end, float duration);
Tween FadeTo(engine::Graphic& graphic, float alpha, float duration);
Tween FadeTo(engine::CanvasGroup& group, float alpha, float duration);
Tween AnchorPosTo(engine::RectTransform& rect, const glm::vec2& end, float duration);
Tween AnchorPosX(engine::RectTransform& rect, float end, float duration);
Tween AnchorPosY(engine::RectTransform& rect, float end, float duration);

// Removal. A sequence counts as a tween of an object when it, or a tween nested in it, targets the
// object. For a GameObject this also covers tweens bound to its components. Returns how many were killed.
int KillTweensOf(const engine::GameObject& target, bool complete = false);
int KillTweensOf(const engine::Component& target, bool complete = false);
int KillTweensOf(const engine::Transform& target, bool complete = false);
int KillById(std::string_view id, bool complete = false);
int KillAll(bool complete = false);
bool IsTweening(const engine::GameObject& target);
// Running top-level tweens and sequences of the current engine.
int ActiveCount();

}  // namespace tween
