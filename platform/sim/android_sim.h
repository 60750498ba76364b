// Inspection of the Android stand-in (platform/sim/android_sim.cpp): the toasts shown so far.
#pragma once
#include <string>
#include <vector>

namespace sim {

struct ShownToast {
  std::string text;
  bool long_duration = false;
};

std::vector<ShownToast> ShownToasts();
void ClearToasts();

}  // namespace sim
