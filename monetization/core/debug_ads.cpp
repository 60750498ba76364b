// Tagged log lines through the maker's logger; no filtering here, the logger decides what it keeps.
#include "monetization/core/debug_ads.h"

#include "platform/maker_android.h"

namespace monetization {

// Joins a tag and a message into one "[Tag] message" line and hands it to the platform logger at
// the chosen level. The level methods and FormatLine share one per-thread buffer, and the
// exception overloads compose their text first and then go out as errors.
std::string DebugTagName(DebugTag tag) {
  switch (tag) {
    case DebugTag::Admob: return "Admob";
    case DebugTag::Applovin: return "Applovin";
    case DebugTag::Consent: return "Consent";
    case DebugTag::Firebase: return "Firebase";
    case DebugTag::Adjust: return "Adjust";
    case DebugTag::Appmetrica: return "Appmetrica";
    case DebugTag::GameAnalytics: return "GameAnalytics";
    case DebugTag::CustomEvent: return "CustomEvent";
    case DebugTag::InAppPurchasing: return "InAppPurchasing";
    case DebugTag::InAppReview: return "InAppReview";
    case DebugTag::Dispatcher: return "Dispatcher";
    case DebugTag::AppCycle: return "AppCycle";
  }
  // A value outside the enumeration still gives a usable line: 12 with "x" becomes "[12] x".
  return std::to_string(static_cast<int>(tag));
}

namespace {

// The line in a buffer kept per thread: the hub logs on every pause and focus change.
std::string_view Line(DebugTag tag, std::string_view message) {
  thread_local std::string line;
  // The returned view points into this buffer, so it holds only until the next call on the same
  // thread, and message must not point into it.
  line.clear();
  line += '[';
  line += DebugTagName(tag);
  line += "] ";
  line += message;
  return line;
}

}  // namespace

// Copies the text, so the result outlives later log calls.
std::string DebugAds::FormatLine(DebugTag tag, std::string_view message) { return std::string(Line(tag, message)); }

void DebugAds::Log(DebugTag tag, std::string_view message) { maker::Logger::logMessage(Line(tag, message)); }

void DebugAds::LogWarning(DebugTag tag, std::string_view message) { maker::Logger::logWarning(Line(tag, message)); }

void DebugAds::LogError(DebugTag tag, std::string_view message) { maker::Logger::logError(Line(tag, message)); }

void DebugAds::LogException(DebugTag tag, const std::exception& e) { LogException(tag, e.what()); }

void DebugAds::LogException(DebugTag tag, std::string_view message, std::string_view stack_trace) {
  // Built in its own string because Line clears the shared buffer before appending the message.
  std::string text = "Exception > Message : ";
  text += message;
  text += ", StackTrace : ";
  text += stack_trace;
  LogError(tag, text);
}

}  // namespace monetization
