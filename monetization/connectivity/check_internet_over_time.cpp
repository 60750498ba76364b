// The poll step.
#include "monetization/connectivity/check_internet_over_time.h"

#include "monetization/core/ad_constants.h"
#include "platform/engine/engine.h"

namespace monetization {

void CheckInternetOverTime::CheckInternet() {
  const engine::Engine* eng = engine::Engine::Current();
  if (!eng) return;
  // Unscaled time keeps the poll running while a pop-up holds the time scale at 0. As timer starts
  // at -1, the first poll needs more than 3 s, later ones more than 2 s.
  timer += eng->GetTime().unscaled_delta_time;
  if (!(timer > kPollSeconds)) return;
  timer = 0;
  const bool now = AdConstants::InternetAvailable();
  // status starts true, so a first poll that finds the device online reports nothing.
  if (now == status) return;
  status = now;
  // A copy: the action may replace itself.
  if (std::function<void(bool)> action = statusChanged) action(now);
}

// Replaces the previous action; there is one slot.
void CheckInternetOverTime::SetCallback(std::function<void(bool)> onStatusChanged) {
  statusChanged = std::move(onStatusChanged);
}

CheckInternetOverTime& HubInternetChecker() {
  static CheckInternetOverTime checker;
  return checker;
}

void ResetHubInternetChecker() { HubInternetChecker() = CheckInternetOverTime{}; }

}  // namespace monetization
