// CheckInternetOverTime: the hub's connectivity poller. Every 2 s of unscaled time it reads the
// device's reachability (AdConstants::InternetAvailable) and reports a change to its action; a
// change that reverts within one poll is never seen. Plain class; one instance serves the hub
// (HubInternetChecker). Main thread.
#pragma once
#include <functional>

namespace monetization {

class CheckInternetOverTime {
 public:
  static constexpr float kPollSeconds = 2;

  std::function<void(bool)> statusChanged;  // null until set
  float timer = -1;                          // unscaled seconds since the last poll
  bool status = true;                        // the last connectivity seen

  // One step, each frame: the running engine's unscaled frame time is added to timer.
  void CheckInternet();
  void SetCallback(std::function<void(bool)> onStatusChanged);
};

// The poller the hub runs in its late update.
CheckInternetOverTime& HubInternetChecker();
// A fresh poller (a new process, for tests).
void ResetHubInternetChecker();

}  // namespace monetization
