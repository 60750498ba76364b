// Android services the game calls through the engine's bridge. So far only toasts.
// Implementation-neutral; this machine links platform/sim/android_sim.cpp. Safe from any thread.
#pragma once
#include <string_view>

namespace android {

// A short (about 2 s) or long (about 3.5 s) toast with the text.
void ShowToast(std::string_view text, bool long_duration);

}  // namespace android
