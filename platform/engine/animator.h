// The animator component: a controller of named parameters (triggers, bools, floats, integers)
// and a current state per layer. No clip is played: every request is recorded in order with its
// frame, so tests and the headless run can read what game code asked for and the desktop front
// end can show the state. Relies on the owner's engine for the frame count. Main thread only.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"

namespace engine {

class ComponentRegistry;

enum class AnimatorCallKind { SetTrigger, ResetTrigger, SetBool, SetFloat, SetInteger, Play };

struct AnimatorCall {
  AnimatorCallKind kind = AnimatorCallKind::SetTrigger;
  std::string name;   // parameter or state; "#<hash>" for a hash of no name ever hashed
  float value = 0;    // bools as 0/1, integers as their value; Play: the layer
  int64_t frame = 0;  // Time::frame_count when asked
  bool live = true;   // the animator was enabled on an active object
};

// A trigger named like a state in `states` moves the animator to that state and is used up; other
// triggers stay set until reset, as in engines of this kind. State changes need the animator live
// (enabled, object active): a trigger set while it is not is taken when it next becomes enabled, a
// Play is refused. State and parameters are kept while disabled.
class Animator final : public Component {
 public:
  // Known states of the controller; the first is the entry state unless entry_state names one.
  std::vector<std::string> states;
  std::string entry_state;
  bool apply_root_motion = false;
  float speed = 1;

  // Stable across runs and platforms (FNV-1a of the name). The name is remembered, so calls made
  // by hash are recorded by name.
  static int StringToHash(std::string_view name);

  void SetTrigger(std::string_view name);
  void SetTrigger(int hash);
  void ResetTrigger(std::string_view name);
  void ResetTrigger(int hash);
  // A trigger set and not yet used up or reset.
  bool IsTriggerSet(std::string_view name) const;

  void SetBool(std::string_view name, bool value);
  void SetBool(int hash, bool value);
  bool GetBool(std::string_view name) const;
  bool GetBool(int hash) const;
  void SetFloat(std::string_view name, float value);
  void SetFloat(int hash, float value);
  float GetFloat(std::string_view name) const;
  float GetFloat(int hash) const;
  void SetInteger(std::string_view name, int value);
  void SetInteger(int hash, int value);
  int GetInteger(std::string_view name) const;
  int GetInteger(int hash) const;

  // Moves to the state at once (any name is accepted: the controller is not checked).
  void Play(std::string_view state, int layer = 0);
  void Play(int state_hash, int layer = 0);
  // Empty before the first state is entered.
  const std::string& CurrentState(int layer = 0) const;
  bool IsInState(std::string_view state, int layer = 0) const { return CurrentState(layer) == state; }

  // The latest requests, in order: up to kKeptCalls, then the older half is dropped.
  static constexpr size_t kKeptCalls = 1024;
  const std::vector<AnimatorCall>& Calls() const { return calls_; }
  void ClearCalls() { calls_.clear(); }

  void Awake() override;
  void OnEnable() override;

 private:
  struct Param {
    std::string name;
    float value = 0;
    bool trigger = false;  // a trigger currently set
  };
  void Record(AnimatorCallKind kind, int hash, float value);
  Param& At(int hash);
  const Param* Find(int hash) const;
  std::string NameOf(int hash) const;
  void SetTriggerHash(int hash);
  // Uses up set triggers that name a state, in the order they were set.
  void TakeTriggers();
  void EnterState(std::string name, int layer);

  std::map<int, Param> params_;
  std::vector<int> pending_triggers_;
  std::vector<std::string> current_;  // by layer
  std::vector<AnimatorCall> calls_;
};

// Animator ("states", "entry_state", "apply_root_motion", "speed").
void RegisterAnimatorComponents(ComponentRegistry& registry);

}  // namespace engine
