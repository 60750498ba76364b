// The particle system component, headless: it keeps the play state and clock of an effect and
// records every request, but simulates no particles (the desktop front end draws from the fields
// and the state). The clock advances in the late-update step, after every update and routine of
// the frame, so a system started anywhere in a frame has run that frame's time by its end.
#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "platform/engine/component.h"

namespace engine {

class ComponentRegistry;

enum class ParticleCallKind { Play, Stop, Pause, Clear };
enum class ParticleStopBehavior { StopEmitting, StopEmittingAndClear };

struct ParticleCall {
  ParticleCallKind kind = ParticleCallKind::Play;
  int64_t frame = 0;     // Time::frame_count when asked
  bool applied = true;   // false for a Play refused because the object was inactive
};

// Plays for `duration` seconds of scaled time per cycle; a looping system starts a new cycle, another
// stops. Deactivating its object (or disabling it) stops and clears it; with play_on_awake it
// starts again each time it becomes active.
class ParticleSystem final : public Component {
 public:
  ParticleSystem() { calls_.reserve(kKeptCalls); }

  float duration = 5;  // seconds of one cycle
  bool looping = true;
  bool play_on_awake = true;
  bool use_unscaled_time = false;
  glm::vec4 start_color{1.0f};
  // For the front end's drawing only.
  float start_lifetime = 1;
  float start_speed = 5;
  float start_size = 1;
  float emission_rate = 10;  // particles per second

  // with_children also asks every particle system below this object, in hierarchy order.
  // Play on a playing system starts its cycle again; on an inactive object it is refused.
  void Play(bool with_children = true);
  void Stop(bool with_children = true, ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
  // Keeps the clock where it is; Play resumes from there.
  void Pause(bool with_children = true);
  // Removes live particles (a stopped system shows nothing more); the play state is kept.
  void Clear(bool with_children = true);

  bool IsPlaying() const { return playing_ && !paused_; }
  bool IsPaused() const { return paused_; }
  // Seconds into the current cycle.
  float Time() const { return time_; }
  // Plays that took effect (started or restarted the system).
  int PlayCount() const { return play_count_; }
  // The latest requests made to this system, in order (those through a parent's with_children
  // too): up to kKeptCalls, then the older half is dropped, so a long session's list stays bounded.
  // Its room is taken when the system is made, so playing one allocates nothing.
  static constexpr size_t kKeptCalls = 64;
  const std::vector<ParticleCall>& Calls() const { return calls_; }
  // Bumped by Clear and by a stop that clears: the front end drops its particles when it changes.
  uint32_t ClearCount() const { return clear_count_; }

  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  const std::vector<ParticleSystem*>& Targets(bool with_children);
  void PlaySelf();
  void StopSelf(ParticleStopBehavior behavior);
  void Record(ParticleCallKind kind, bool applied = true);

  bool playing_ = false;
  bool paused_ = false;
  float time_ = 0;
  int play_count_ = 0;
  uint32_t clear_count_ = 0;
  std::vector<ParticleCall> calls_;
  std::vector<ParticleSystem*> targets_;
};

// ParticleSystem (every public field above).
void RegisterParticleComponents(ComponentRegistry& registry);

}  // namespace engine
