// Delayed actions. An action may add entries while the pass runs (the list may grow and move), so
// an entry's action is moved out before it is invoked and the entry is not touched afterwards.
#include "monetization/core/method_invoker.h"

#include <vector>

#include "platform/engine/engine.h"

namespace monetization {
namespace {

struct DelayedList {
  std::vector<MethodInvoker::DelayedActionData> entries;
  int count = 0;  // m_Count
  DelayedList() { entries.reserve(8); }
};

DelayedList& List() {
  static DelayedList list;
  return list;
}

}  // namespace

MethodInvoker::DelayedActionData::DelayedActionData(Action a, float d, bool ignore_time_scale)
    : action(std::move(a)), delay(d), ignoreTimeScale(ignore_time_scale) {}

bool MethodInvoker::DelayedActionData::ExecuteAfterDelay() {
  float dt = 0;
  if (engine::Engine* eng = engine::Engine::Current()) {
    const engine::Time& time = eng->GetTime();
    dt = ignoreTimeScale ? time.unscaled_delta_time : time.delta_time;
  }
  delay -= dt;
  if (delay > 0) return false;
  Action run = std::move(action);
  if (run) run();
  return true;
}

void MethodInvoker::InvokeDelayed(Action action, float delay, bool ignoreTimeScale) {
  DelayedList& list = List();
  list.entries.emplace_back(std::move(action), delay, ignoreTimeScale);
  list.count = static_cast<int>(list.entries.size());
}

void MethodInvoker::ExecuteDelayedActions() {
  DelayedList& list = List();
  for (int i = 0; i < list.count; ++i) {
    if (list.entries[static_cast<size_t>(i)].ExecuteAfterDelay()) {
      // The action may have cleared the list.
      if (static_cast<size_t>(i) < list.entries.size()) list.entries.erase(list.entries.begin() + i);
      list.count = static_cast<int>(list.entries.size());
      --i;
    }
  }
}

int MethodInvoker::Count() { return List().count; }

void MethodInvoker::Clear() {
  DelayedList& list = List();
  list.entries.clear();
  list.count = 0;
}

}  // namespace monetization
