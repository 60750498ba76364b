// The one way the menus hand an address to the system's URL handler: only absolute http and https
// addresses with a host and no whitespace or control characters are opened; anything else (other
// schemes, relative paths, intents, empty text) is refused and logged on the "ui" channel.
// Relies on platform/android.h for the hand-over. Main thread or any; no state.
#pragma once
#include <string_view>

namespace game {

// True for "http://host..." or "https://host..." (scheme in any case), with a non-empty host and
// only printable, non-space characters.
bool IsWebAddress(std::string_view url);

// Opens the address when IsWebAddress holds; otherwise logs a warning naming `who` and returns false.
bool OpenWebAddress(std::string_view url, std::string_view who);

}  // namespace game
