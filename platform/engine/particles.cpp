// Particle system play state, its clock and the request record.
#include "platform/engine/particles.h"

#include <cmath>

#include "platform/engine/engine.h"
#include "platform/engine/registry.h"

namespace engine {

// The returned list is the shared member targets_, so it holds only until the next Targets call on
// this system.
const std::vector<ParticleSystem*>& ParticleSystem::Targets(bool with_children) {
  // Kept in a member: a burst played for every pick-up allocates nothing.
  targets_.clear();
  if (!with_children) targets_.push_back(this);
  // Inactive children are included: a stop or clear must reach them too; a play refuses them itself.
  else Owner().GetComponentsInChildren<ParticleSystem>(targets_, /*include_inactive=*/true);
  return targets_;
}

void ParticleSystem::Record(ParticleCallKind kind, bool applied) {
  // At 64 entries the oldest 32 go before the new one is added, leaving 33. The size never passes
  // the room reserved in the constructor, so push_back does not reallocate.
  if (calls_.size() >= kKeptCalls) calls_.erase(calls_.begin(), calls_.begin() + kKeptCalls / 2);
  calls_.push_back({kind, GetEngine().GetTime().frame_count, applied});
}

void ParticleSystem::Play(bool with_children) {
  for (ParticleSystem* p : Targets(with_children)) p->PlaySelf();
}

void ParticleSystem::PlaySelf() {
  if (!IsActiveAndEnabled()) {
    Record(ParticleCallKind::Play, false);
    return;
  }
  Record(ParticleCallKind::Play);
  // A system paused at 2 s resumes from 2 s, while one already playing goes back to 0. Both count
  // as a play.
  if (!paused_) time_ = 0;
  playing_ = true;
  paused_ = false;
  ++play_count_;
}

void ParticleSystem::Stop(bool with_children, ParticleStopBehavior behavior) {
  for (ParticleSystem* p : Targets(with_children)) {
    p->Record(ParticleCallKind::Stop);
    p->StopSelf(behavior);
  }
}

// Records nothing itself, so stops caused by disabling or by the end of a cycle do not appear in
// Calls().
void ParticleSystem::StopSelf(ParticleStopBehavior behavior) {
  playing_ = false;
  paused_ = false;
  time_ = 0;
  if (behavior == ParticleStopBehavior::StopEmittingAndClear) ++clear_count_;
}

void ParticleSystem::Pause(bool with_children) {
  for (ParticleSystem* p : Targets(with_children)) {
    p->Record(ParticleCallKind::Pause);
    // playing_ stays true during a pause. A stopped system must not become paused, or IsPaused
    // would report it so.
    if (p->playing_) p->paused_ = true;
  }
}

void ParticleSystem::Clear(bool with_children) {
  for (ParticleSystem* p : Targets(with_children)) {
    p->Record(ParticleCallKind::Clear);
    ++p->clear_count_;
  }
}

void ParticleSystem::OnEnable() {
  // Starts this system alone, without its children, and is recorded like a requested play.
  if (play_on_awake) PlaySelf();
}

void ParticleSystem::OnDisable() { StopSelf(ParticleStopBehavior::StopEmittingAndClear); }

void ParticleSystem::LateUpdate() {
  if (!playing_ || paused_) return;
  const engine::Time& now = GetEngine().GetTime();
  time_ += use_unscaled_time ? now.unscaled_delta_time : now.delta_time;
  if (time_ < duration) return;
  // The overshoot carries into the next cycle: with duration 5, a clock at 5.25 wraps to 0.25. The
  // duration test keeps fmod from dividing by zero, which would make the clock NaN; a looping
  // system of zero duration stops here instead.
  if (looping && duration > 0)
    time_ = std::fmod(time_, duration);
  else
    StopSelf(ParticleStopBehavior::StopEmitting);
}

void RegisterParticleComponents(ComponentRegistry& r) {
  r.Component<ParticleSystem>("ParticleSystem")
      .Field("duration", &ParticleSystem::duration)
      .Field("looping", &ParticleSystem::looping)
      .Field("play_on_awake", &ParticleSystem::play_on_awake)
      .Field("use_unscaled_time", &ParticleSystem::use_unscaled_time)
      .Field("start_color", &ParticleSystem::start_color)
      .Field("start_lifetime", &ParticleSystem::start_lifetime)
      .Field("start_speed", &ParticleSystem::start_speed)
      .Field("start_size", &ParticleSystem::start_size)
      .Field("emission_rate", &ParticleSystem::emission_rate);
}

}  // namespace engine
