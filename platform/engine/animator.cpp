// Animator parameter bookkeeping, the call record and trigger-driven state changes.
#include "platform/engine/animator.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/engine/registry.h"

namespace engine {
namespace {

// Stores an animator's parameters by name hash, tracks one current state per layer and logs each
// request before acting on it. The overloads that take a name hash it and lead to the same code as
// the hash ones, while a table shared by every Animator turns hashes back into names. Triggers
// wait in pending_triggers_ until TakeTriggers matches them against states; it runs when a trigger
// is set and again on enabling.
const std::string kNoState;

// Every name ever hashed, so that calls made by hash are recorded by name. Main thread only.
std::map<int, std::string>& HashedNames() {
  static std::map<int, std::string> names;
  return names;
}

}  // namespace

int Animator::StringToHash(std::string_view name) {
  uint32_t h = 2166136261u;
  // Going through unsigned char makes bytes above 127 hash alike whether char is signed or not,
  // and the uint32_t product wraps by definition. An empty name skips the loop and gives
  // 2166136261, which is -2128831035 as an int.
  for (unsigned char c : name) {
    h ^= c;
    h *= 16777619u;
  }
  const int hash = static_cast<int>(h);
  // try_emplace keeps the first name if two share a hash.
  HashedNames().try_emplace(hash, name);
  return hash;
}

std::string Animator::NameOf(int hash) const {
  const auto& names = HashedNames();
  if (auto it = names.find(hash); it != names.end()) return it->second;
  return "#" + std::to_string(hash);
}

Animator::Param& Animator::At(int hash) {
  // operator[] creates the parameter on first use; the getters go through Find instead, so reading
  // never adds one.
  Param& p = params_[hash];
  if (p.name.empty()) p.name = NameOf(hash);
  return p;
}

const Animator::Param* Animator::Find(int hash) const {
  auto it = params_.find(hash);
  return it == params_.end() ? nullptr : &it->second;
}

void Animator::Record(AnimatorCallKind kind, int hash, float value) {
  // At 1024 entries the oldest 512 go, leaving 513 after the push, so the shifting is paid once
  // per 512 calls.
  if (calls_.size() >= kKeptCalls) calls_.erase(calls_.begin(), calls_.begin() + kKeptCalls / 2);
  calls_.push_back({kind, NameOf(hash), value, GetEngine().GetTime().frame_count, IsActiveAndEnabled()});
}

void Animator::SetTrigger(std::string_view name) { SetTriggerHash(StringToHash(name)); }
void Animator::SetTrigger(int hash) { SetTriggerHash(hash); }

void Animator::SetTriggerHash(int hash) {
  Record(AnimatorCallKind::SetTrigger, hash, 1);
  Param& p = At(hash);
  if (!p.trigger) {
    p.trigger = true;
    pending_triggers_.push_back(hash);
  }
  TakeTriggers();
}

void Animator::ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name)); }

void Animator::ResetTrigger(int hash) {
  Record(AnimatorCallKind::ResetTrigger, hash, 0);
  At(hash).trigger = false;
  pending_triggers_.erase(std::remove(pending_triggers_.begin(), pending_triggers_.end(), hash),
                          pending_triggers_.end());
}

bool Animator::IsTriggerSet(std::string_view name) const {
  const Param* p = Find(StringToHash(name));
  return p && p->trigger;
}

void Animator::TakeTriggers() {
  if (!IsActiveAndEnabled()) return;
  // A live queue of Jump, Wave, Run with states Jump and Run enters Jump, then Run, which stays
  // current on layer 0; Wave goes back into the queue.
  std::vector<int> still_set;
  for (int hash : pending_triggers_) {
    Param& p = At(hash);
    if (std::find(states.begin(), states.end(), p.name) != states.end()) {
      p.trigger = false;
      EnterState(p.name, 0);
    } else {
      still_set.push_back(hash);
    }
  }
  pending_triggers_.swap(still_set);
}

void Animator::SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value); }
void Animator::SetBool(int hash, bool value) {
  Record(AnimatorCallKind::SetBool, hash, value ? 1.0f : 0.0f);
  // Bools, floats and integers share this one value per hash, so GetFloat of a true bool gives 1.
  At(hash).value = value ? 1.0f : 0.0f;
}
bool Animator::GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
bool Animator::GetBool(int hash) const {
  const Param* p = Find(hash);
  return p && p->value != 0;
}

void Animator::SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value); }
void Animator::SetFloat(int hash, float value) {
  Record(AnimatorCallKind::SetFloat, hash, value);
  At(hash).value = value;
}
float Animator::GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }
float Animator::GetFloat(int hash) const {
  const Param* p = Find(hash);
  return p ? p->value : 0.0f;
}

void Animator::SetInteger(std::string_view name, int value) { SetInteger(StringToHash(name), value); }
void Animator::SetInteger(int hash, int value) {
  Record(AnimatorCallKind::SetInteger, hash, static_cast<float>(value));
  At(hash).value = static_cast<float>(value);
}
int Animator::GetInteger(std::string_view name) const { return GetInteger(StringToHash(name)); }
int Animator::GetInteger(int hash) const {
  const Param* p = Find(hash);
  // Truncates towards zero, so a parameter set to 2.9 as a float reads as 2.
  return p ? static_cast<int>(p->value) : 0;
}

void Animator::Play(std::string_view state, int layer) { Play(StringToHash(state), layer); }

void Animator::Play(int state_hash, int layer) {
  // Clamped before use because EnterState casts the layer to an unsigned index.
  layer = std::max(layer, 0);
  Record(AnimatorCallKind::Play, state_hash, static_cast<float>(layer));
  if (IsActiveAndEnabled()) EnterState(NameOf(state_hash), layer);
}

void Animator::EnterState(std::string name, int layer) {
  // Layers skipped on the way get empty names: with nothing entered yet, layer 2 makes three
  // entries and leaves 0 and 1 empty.
  if (current_.size() <= static_cast<size_t>(layer)) current_.resize(static_cast<size_t>(layer) + 1);
  current_[static_cast<size_t>(layer)] = std::move(name);
}

const std::string& Animator::CurrentState(int layer) const {
  if (layer < 0 || static_cast<size_t>(layer) >= current_.size()) return kNoState;
  return current_[static_cast<size_t>(layer)];
}

void Animator::Awake() {
  const std::string& entry = !entry_state.empty() ? entry_state : (states.empty() ? kNoState : states.front());
  // A state entered before Awake is kept. The entry state goes in without a log record.
  if (!entry.empty() && CurrentState(0).empty()) EnterState(entry, 0);
}

void Animator::OnEnable() { TakeTriggers(); }

void RegisterAnimatorComponents(ComponentRegistry& r) {
  r.Component<Animator>("Animator")
      .Field("states", &Animator::states)
      .Field("entry_state", &Animator::entry_state)
      .Field("apply_root_motion", &Animator::apply_root_motion)
      .Field("speed", &Animator::speed);
}

}  // namespace engine
