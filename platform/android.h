// Android services the game calls through the engine's bridge: toasts, opening an address, the
// vibrator service and the app's default shared preferences.
// Implementation-neutral; this machine links platform/sim/android_sim.cpp and
// platform/sim/shared_preferences_sim.cpp. Safe from any thread, except the shared preferences.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace android {

// A short (about 2 s) or long (about 3.5 s) toast with the text.
void ShowToast(std::string_view text, bool long_duration);

// Hands the address to the system's URL handler (the browser, for a web page).
void OpenURL(std::string_view url);

// Starts the system's Wi-Fi network picker from the current activity; false when it cannot be
// started (no activity, or the system refused the intent).
bool OpenWifiPicker();

// The vibrator service's "vibrate": one pulse of the given length. No switch is consulted here;
// callers decide whether the player wants haptics.
void Vibrate(int64_t milliseconds);
// The vibrator service's "cancel": stops a running pulse (harmless when none runs).
void CancelVibration();

// The app's default shared preferences, where SDKs such as the consent SDK keep values for other
// SDKs to read ("IABTCF_PurposeConsents", "IABTCF_gdprApplies"). Kept apart from the game's own
// stored settings (in their own namespace of the store on this machine). Main thread only; with no
// running app a read finds nothing and a write is dropped (false).
namespace default_shared_preferences {

inline constexpr const char* kNamespace = "android.default_shared_preferences";

// None when the key is absent or holds another type.
std::optional<std::string> GetString(std::string_view key);
int32_t GetInt(std::string_view key, int32_t def);
bool Contains(std::string_view key);
bool PutString(std::string_view key, std::string_view value);
bool PutInt(std::string_view key, int32_t value);
bool Remove(std::string_view key);

}  // namespace default_shared_preferences

}  // namespace android
