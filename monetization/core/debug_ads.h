// Tagged diagnostics of the monetization package: "[Tag] message" lines handed to the maker's
// logger (platform/maker_android.h), one call per line, with no level filtering on this side.
// Relies on: the logger facility only. Callable from any thread (the logger stand-in is).
#pragma once
#include <exception>
#include <string>
#include <string_view>

namespace monetization {

// The member's name is written into the line, so names are part of the log format.
enum class DebugTag {
  Admob = 0,
  Applovin = 1,
  Consent = 2,
  Firebase = 3,
  Adjust = 4,
  Appmetrica = 5,
  GameAnalytics = 6,
  CustomEvent = 7,
  InAppPurchasing = 8,
  InAppReview = 9,
  Dispatcher = 10,
  AppCycle = 11,
};

// The member's name; the number for a value outside the enumeration.
std::string DebugTagName(DebugTag tag);

class DebugAds {
 public:
  static void Log(DebugTag tag, std::string_view message);
  static void LogWarning(DebugTag tag, std::string_view message);
  static void LogError(DebugTag tag, std::string_view message);
  // Logged as an error: "Exception > Message : <what>, StackTrace : <trace>". C++ exceptions carry
  // no trace, so the trace part is empty unless the caller has one.
  static void LogException(DebugTag tag, const std::exception& e);
  static void LogException(DebugTag tag, std::string_view message, std::string_view stack_trace = {});

  // "[Tag] message", the text every call above forwards.
  static std::string FormatLine(DebugTag tag, std::string_view message);
};

}  // namespace monetization
