// The one check every address passes before it leaves the app for the system's URL handler (the
// privacy page, the store listing, cross-promotion badges, links in labels), and the check of the
// app identifier the store listing is built from. Content, remote values and device profiles all
// reach these addresses, so none of them is trusted.
// Pure functions; any thread. Opening goes through android::OpenURL (platform/android.h).
#pragma once
#include <string>
#include <string_view>

namespace outward {

// True for an absolute "http://" or "https://" address (scheme in any case) whose authority is a
// valid host name, IPv4 address or bracketed IPv6 address with an optional port, and carries no user
// information ("https://good.example@evil.example" is refused); no whitespace, control characters
// or non-ASCII bytes anywhere; at most 2048 bytes.
bool IsWebAddress(std::string_view url);

// True for an app identifier in the platform's package-name form: two or more segments joined by
// dots, each a letter followed by letters, digits or underscores ("com.example.game").
bool IsAppIdentifier(std::string_view id);

// The address as it can go into a log line: shortened, unprintable bytes shown as '?'.
std::string Printable(std::string_view text);

// Opens the address when IsWebAddress holds; otherwise logs a warning on `channel` naming `who`
// and the refused text, and returns false.
bool OpenWebAddress(std::string_view url, std::string_view who, std::string_view channel);

}  // namespace outward
