// The calls the donut line makes into the track pickups, which depend on it: a donut's own pickup
// (DonutProperties::pickableCake) is switched between lying on the track ready to join the line and
// inert. Optional; while unset the switch does nothing. The pickups set it once at registration.
// Main thread only.
#pragma once
#include <functional>

namespace game {

class DonutProperties;

struct DonutLineHooks {
  // The donut's pickup type: joinable true is IncreaseDonut (joins the line when touched), false None.
  std::function<void(DonutProperties& donut, bool joinable)> set_pickup_joinable;
};

// The hooks in effect.
DonutLineHooks& GetDonutLineHooks();
// Back to all unset (tests).
void ResetDonutLineHooks();

}  // namespace game
