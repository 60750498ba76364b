// Actions run after a delay counted in the running engine's scaled or unscaled frame time
// (engine::Engine::Current()->GetTime()); time scale 0 freezes the scaled ones. Main thread only,
// no lock. The list is process-wide; the hub drives it once per frame.
#pragma once
#include <functional>

namespace monetization {

class MethodInvoker {
 public:
  using Action = std::function<void()>;

  struct DelayedActionData {
    Action action;
    float delay = 0;  // seconds still to wait
    bool ignoreTimeScale = false;

    DelayedActionData(Action a, float d, bool ignore_time_scale);
    // Counts down this frame's time; runs the action and returns true once the delay is used up.
    bool ExecuteAfterDelay();
  };

  // Main thread. A delay of 0 runs at the next ExecuteDelayedActions.
  static void InvokeDelayed(Action action, float delay, bool ignoreTimeScale);

  // Main thread, once per frame. Entries added by the actions it runs are visited in the same pass.
  void ExecuteDelayedActions();

  // Entries waiting (m_Count: the list's length as of the last change).
  static int Count();
  // Drops every waiting entry (tests and process shutdown).
  static void Clear();
};

}  // namespace monetization
