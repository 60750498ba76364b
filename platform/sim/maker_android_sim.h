// Controls of the maker helper library's stand-in (platform/sim/maker_android_sim.cpp).
#pragma once
#include <string>

namespace sim {

// The advertising id the stand-in reports; empty means the device has none. Starts from the
// environment variable DONUT_ADVERTISING_ID (empty when unset).
void SetAdvertisingId(std::string id);

}  // namespace sim
