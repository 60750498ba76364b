// Transform shortcuts of the tween facility: moves (all axes or one, world or local), rotations in
// the four RotateModes, scales and punches, each bound to the transform's object so that it ends
// with it. Relies on tween_core.h and engine::Transform (QuatFromEuler / EulerFromQuat).
// Limits: FastBeyond360 starts from the Euler angles the start rotation decomposes into (0..360 each),
// so a tilted start may decompose into different but equivalent angles.
#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "platform/engine/transform.h"
#include "platform/tween.h"
#include "platform/tween_core.h"

namespace tween {
namespace detail {
// ---- Rotation ----------------------------------------------------------------------------------

glm::quat RotationCore::Get() const { return local_ ? transform_->LocalRotation() : transform_->Rotation(); }

void RotationCore::Set(const glm::quat& q) const {
  if (local_)
    transform_->SetLocalRotation(q);
  else
    transform_->SetRotation(q);
}

// Skipped after ApplyFrom, which has already filled both ends; reading the transform again would
// overwrite them with ends worked out from the pose it applied.
void RotationCore::Startup() {
  if (from_applied_) return;
  start_q_ = Get();
  // The two axis-add modes need only start_q_, because Seek builds their turn straight from
  // given_.
  if (mode_ == RotateMode::Fast || mode_ == RotateMode::FastBeyond360) {
    start_e_ = engine::EulerFromQuat(start_q_);
    end_e_ = relative_ ? start_e_ + given_ : given_;
    end_q_ = engine::QuatFromEuler(end_e_);
  }
}

// Turns the tween round: the current rotation becomes the end and given_ the start, which is
// written to the transform at once. With the current y at 90 and given_ y at 30, a relative call
// runs from 120 to 90, a plain one from 30 to 90. The axis-add modes have no absolute start to
// take, so they return false and change nothing.
bool RotationCore::ApplyFrom(bool from_relative) {
  if (mode_ != RotateMode::Fast && mode_ != RotateMode::FastBeyond360) return false;
  end_q_ = Get();
  end_e_ = engine::EulerFromQuat(end_q_);
  start_e_ = from_relative ? end_e_ + given_ : given_;
  start_q_ = engine::QuatFromEuler(start_e_);
  from_applied_ = true;
  Set(start_q_);
  return true;
}

// Poses the transform from the stored start rather than from the previous step, so any moment can
// be sought in any order. A zero duration skips the division and takes the eased value at 1.
void RotationCore::Seek(int64_t loop, double local, bool) {
  const double d = LoopDuration();
  const float w = EaseAt(d > 0 ? static_cast<float>(Mirrored(loop, local) / d) : 1.0f);
  // Only Incremental loops build on earlier ones; for the other loop types k stays 0 and each loop
  // covers the same range.
  const int64_t k = loop_type == LoopType::Incremental ? loop : 0;
  const float kf = static_cast<float>(k);
  switch (mode_) {
    case RotateMode::Fast: {
      glm::quat a = start_q_;
      glm::quat b = end_q_;
      if (k > 0) {
        // The turn that carries start to end, multiplied on the left. Raising it to the power k
        // moves the whole range on: from 0 to 90 about y, loop 2 has its angle doubled, so a is at
        // 180 and b at 270. Normalizing keeps rounding from building up in the products.
        const glm::quat step = glm::normalize(end_q_ * glm::inverse(start_q_));
        a = glm::normalize(glm::angleAxis(glm::angle(step) * kf, glm::axis(step)) * start_q_);
        b = glm::normalize(step * a);
      }
      Set(MixExact(a, b, w));
      return;
    }
    case RotateMode::FastBeyond360: {
      // Works on angles rather than quaternions, so 0 to 720 really makes two turns. Incremental
      // loops simply extend the line: loop 1 at w 0.5 gives start plus 1.5 steps. The exact ends
      // of loop 0 use the stored quaternions, which avoids a round trip through Euler angles.
      const glm::vec3 step = end_e_ - start_e_;
      if (k == 0 && w == 0.0f)
        Set(start_q_);
      else if (k == 0 && w == 1.0f)
        Set(end_q_);
      else
        Set(engine::QuatFromEuler(start_e_ + step * (kf + w)));
      return;
    }
    case RotateMode::WorldAxisAdd:
    case RotateMode::LocalAxisAdd: {
      // Scaling the angles before conversion keeps turns of 360 and more, which a quaternion alone
      // could not tell from none. On the left of start_q_ the turn is about the axes of the space
      // that Get reads, so the parent's when local_ is set; on the right it is about the object's
      // own axes.
      const glm::quat turn = engine::QuatFromEuler(given_ * (kf + w));
      if (k == 0 && w == 0.0f)
        Set(start_q_);
      else
        Set(mode_ == RotateMode::WorldAxisAdd ? turn * start_q_ : start_q_ * turn);
      return;
    }
  }
}

// ---- Punch -------------------------------------------------------------------------------------

PunchCore::PunchCore(std::function<Apply()> begin, const glm::vec3& punch, int vibrato, float elasticity)
    : begin_(std::move(begin)), punch_(punch), vibrato_(vibrato), elasticity_(elasticity) {
  ease = Ease::Linear;
}

// PunchOffset is 0 at both ends, so a finished punch, or one of zero duration, puts the starting
// value back. apply_ is called unchecked and must be set before the first seek.
void PunchCore::Seek(int64_t loop, double local, bool) {
  const double d = LoopDuration();
  const float w = EaseAt(d > 0 ? static_cast<float>(Mirrored(loop, local) / d) : 1.0f);
  apply_(punch_ * PunchOffset(w, vibrato_, elasticity_));
}

}  // namespace detail

// Splits the time into vibrato + 1 half sine waves that alternate in sign and shrink. With vibrato
// 3, elasticity 0.5 and t 0.375: x is 1.5, k is 1, the amplitude is 0.75 and the result is -0.375.
float PunchOffset(float t, int vibrato, float elasticity) {
  // Written as a negation so that NaN also yields 0.
  if (!(t > 0.0f) || t >= 1.0f) return 0.0f;
  // A vibrato of zero or less still leaves one lobe, a single swing out and back.
  const int lobes = std::max(0, vibrato) + 1;
  const float x = t * static_cast<float>(lobes);
  // For t just below 1 the product can round up to lobes, so the index is held at the last lobe.
  const int k = std::min(lobes - 1, static_cast<int>(x));
  const float amplitude = 1.0f - static_cast<float>(k) / static_cast<float>(lobes);
  const float s = std::sin(glm::pi<float>() * (x - static_cast<float>(k))) * amplitude;
  // Odd lobes swing to the far side, scaled by elasticity; at 0 the value only swings out and back
  // on the punch's side.
  return k % 2 == 1 ? -s * std::clamp(elasticity, 0.0f, 1.0f) : s;
}

namespace {

using detail::ValueCore;

// The cores made here hold a bare Transform pointer and do not own it, so every shortcut must pass
// through this binding to the owner. A negative duration becomes 0.
Tween Bound(const std::shared_ptr<detail::Core>& core, engine::Transform& t, float duration) {
  core->duration = std::max(0.0f, duration);
  core->target = {engine::Ref<engine::EngineObject>(&t.Owner()), &t.Owner(), true};
  return detail::Make<Tween>(core);
}

Tween Move(engine::Transform& t, const glm::vec3& end, float duration, bool local) {
  engine::Transform* p = &t;
  auto core = detail::MakeCore<detail::ValueCore<glm::vec3>>(
      [p, local] { return local ? p->LocalPosition() : p->Position(); },
      [p, local](const glm::vec3& v) { local ? p->SetLocalPosition(v) : p->SetPosition(v); }, end);
  return Bound(core, t, duration);
}

// One axis only: the other two are read fresh at every step, so moves on other axes still apply.
Tween MoveAxis(engine::Transform& t, int axis, float end, float duration, bool local) {
  // The axis indexes the vector directly and is not checked: 0 is x, 1 is y, 2 is z.
  engine::Transform* p = &t;
  auto core = detail::MakeCore<detail::ValueCore<float>>(
      [p, axis, local] { return (local ? p->LocalPosition() : p->Position())[axis]; },
      [p, axis, local](const float& v) {
        glm::vec3 q = local ? p->LocalPosition() : p->Position();
        q[axis] = v;
        local ? p->SetLocalPosition(q) : p->SetPosition(q);
      },
      end);
  return Bound(core, t, duration);
}

Tween ScaleAxis(engine::Transform& t, int axis, float end, float duration) {
  engine::Transform* p = &t;
  auto core = detail::MakeCore<detail::ValueCore<float>>(
      [p, axis] { return p->LocalScale()[axis]; },
      [p, axis](const float& v) {
        // Reads the whole scale again before each write, so ScaleX and ScaleY can run together on
        // one transform.
        glm::vec3 s = p->LocalScale();
        s[axis] = v;
        p->SetLocalScale(s);
      },
      end);
  return Bound(core, t, duration);
}

// Takes begin unrun: the starting value is captured when begin is called, not when the tween is
// created.
Tween Punch(engine::Transform& t, std::function<detail::PunchCore::Apply()> begin, const glm::vec3& punch,
            float duration, int vibrato, float elasticity) {
  return Bound(detail::MakeCore<detail::PunchCore>(std::move(begin), punch, vibrato, elasticity), t, duration);
}

}  // namespace

Tween MoveTo(engine::Transform& t, const glm::vec3& end, float duration) { return Move(t, end, duration, false); }
Tween MoveX(engine::Transform& t, float end, float duration) { return MoveAxis(t, 0, end, duration, false); }
Tween MoveY(engine::Transform& t, float end, float duration) { return MoveAxis(t, 1, end, duration, false); }
Tween MoveZ(engine::Transform& t, float end, float duration) { return MoveAxis(t, 2, end, duration, false); }
Tween LocalMoveTo(engine::Transform& t, const glm::vec3& end, float duration) {
  return Move(t, end, duration, true);
}
Tween LocalMoveX(engine::Transform& t, float end, float duration) { return MoveAxis(t, 0, end, duration, true); }
Tween LocalMoveY(engine::Transform& t, float end, float duration) { return MoveAxis(t, 1, end, duration, true); }
Tween LocalMoveZ(engine::Transform& t, float end, float duration) { return MoveAxis(t, 2, end, duration, true); }

// In the Fast modes euler is the rotation to reach, or an offset when the tween is relative; in
// the axis-add modes it is always the turn to add.
Tween RotateTo(engine::Transform& t, const glm::vec3& euler, float duration, RotateMode mode) {
  return Bound(detail::MakeCore<detail::RotationCore>(t, euler, mode, false), t, duration);
}

Tween LocalRotateTo(engine::Transform& t, const glm::vec3& euler, float duration, RotateMode mode) {
  return Bound(detail::MakeCore<detail::RotationCore>(t, euler, mode, true), t, duration);
}

Tween ScaleTo(engine::Transform& t, const glm::vec3& end, float duration) {
  engine::Transform* p = &t;
  auto core = detail::MakeCore<detail::ValueCore<glm::vec3>>(
      [p] { return p->LocalScale(); }, [p](const glm::vec3& v) { p->SetLocalScale(v); }, end);
  return Bound(core, t, duration);
}
Tween ScaleTo(engine::Transform& t, float end, float duration) { return ScaleTo(t, glm::vec3(end), duration); }
Tween ScaleX(engine::Transform& t, float end, float duration) { return ScaleAxis(t, 0, end, duration); }
Tween ScaleY(engine::Transform& t, float end, float duration) { return ScaleAxis(t, 1, end, duration); }
Tween ScaleZ(engine::Transform& t, float end, float duration) { return ScaleAxis(t, 2, end, duration); }

Tween PunchScale(engine::Transform& t, const glm::vec3& punch, float duration, int vibrato, float elasticity) {
  engine::Transform* p = &t;
  auto begin = [p]() -> detail::PunchCore::Apply {
    const glm::vec3 start = p->LocalScale();
    return [p, start](const glm::vec3& offset) { p->SetLocalScale(start + offset); };
  };
  return Punch(t, begin, punch, duration, vibrato, elasticity);
}

// Writes all three axes from the captured start, so a move of the local position running at the
// same time is overwritten.
Tween PunchPosition(engine::Transform& t, const glm::vec3& punch, float duration, int vibrato, float elasticity) {
  engine::Transform* p = &t;
  auto begin = [p]() -> detail::PunchCore::Apply {
    const glm::vec3 start = p->LocalPosition();
    return [p, start](const glm::vec3& offset) { p->SetLocalPosition(start + offset); };
  };
  return Punch(t, begin, punch, duration, vibrato, elasticity);
}

Tween PunchRotation(engine::Transform& t, const glm::vec3& punch, float duration, int vibrato, float elasticity) {
  engine::Transform* p = &t;
  auto begin = [p]() -> detail::PunchCore::Apply {
    const glm::quat start = p->LocalRotation();
    return [p, start](const glm::vec3& offset) {
      // A zero offset writes the captured rotation back unchanged, without the rounding of a
      // product. Other offsets turn about the object's own axes.
      p->SetLocalRotation(offset == glm::vec3(0.0f) ? start : start * engine::QuatFromEuler(offset));
    };
  };
  return Punch(t, begin, punch, duration, vibrato, elasticity);
}

}  // namespace tween
