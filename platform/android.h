// Android services the game calls through the engine's bridge: toasts, opening an address and the
// vibrator service.
// Implementation-neutral; this machine links platform/sim/android_sim.cpp. Safe from any thread.
#pragma once
#include <cstdint>
#include <string_view>

namespace android {

// A short (about 2 s) or long (about 3.5 s) toast with the text.
void ShowToast(std::string_view text, bool long_duration);

// Hands the address to the system's URL handler (the browser, for a web page).
void OpenURL(std::string_view url);

// The vibrator service's "vibrate": one pulse of the given length. No switch is consulted here;
// callers decide whether the player wants haptics.
void Vibrate(int64_t milliseconds);
// The vibrator service's "cancel": stops a running pulse (harmless when none runs).
void CancelVibration();

}  // namespace android
