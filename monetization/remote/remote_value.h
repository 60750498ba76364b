// RemoteValue<T>: the answer of a typed remote-configuration lookup, a value and where it came from.
// FetchSource numbers its members as the remote-configuration service numbers its value sources.
// Plain value type, no dependencies.
#pragma once
#include <string>
#include <utility>

namespace monetization {

enum class FetchSource {
  StaticValue = 0,   // no value was set anywhere: the type's zero
  RemoteValue = 1,   // from the fetched configuration
  DefaultValue = 2,  // from a default
};

// The member's name; the number for a value outside the enumeration.
std::string FetchSourceName(FetchSource source);

template <typename T>
class RemoteValue {
 public:
  RemoteValue(T value, FetchSource source) : value_(std::move(value)), source_(source) {}

  const T& Value() const { return value_; }
  FetchSource Source() const { return source_; }

 private:
  T value_;
  FetchSource source_;
};

}  // namespace monetization
