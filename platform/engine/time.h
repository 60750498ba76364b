// The engine's clocks: frame time, unscaled frame time, the fixed step and the global time scale.
// The front end feeds the unscaled frame time (real on the desktop, fixed in donut-sim); everything
// else is derived here. Clocks are doubles so that long runs do not lose precision.
#pragma once
#include <cstdint>

namespace engine {

struct Time {
  // Read by game code.
  float delta_time = 0;           // scaled frame time, or the fixed step while inside a fixed step
  float unscaled_delta_time = 0;  // real frame time, clamped
  float fixed_delta_time = 0.02f;
  float time_scale = 1.0f;        // 0 freezes scaled time, fixed steps and scaled waits
  double time = 0;                // scaled seconds since start
  double unscaled_time = 0;       // unscaled seconds since start
  double fixed_time = 0;          // scaled time reached by fixed steps
  int64_t frame_count = 0;        // frames begun, the current one included
  bool in_fixed_step = false;

  // A long stall (a debugger, a slow load) is clamped so that it does not turn into hundreds of fixed steps.
  float maximum_delta_time = 1.0f / 3.0f;

  float DeltaTime() const { return in_fixed_step ? fixed_delta_time : delta_time; }
};

}  // namespace engine
