// The window's --feed files: any bytes must parse into time-ordered events with finite times and
// positions, or be refused with a message; never crash or hang.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/desktop/feed.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  const auto feed = desktop::ParseFeed(std::string(reinterpret_cast<const char*>(data), size), &error);
  if (!feed) {
    if (error.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  for (size_t i = 0; i < feed->size(); ++i) {
    const desktop::FeedEvent& e = (*feed)[i];
    if (!std::isfinite(e.at) || e.at < 0 || (i > 0 && e.at < (*feed)[i - 1].at)) std::abort();
    if (!std::isfinite(e.event.position.x) || !std::isfinite(e.event.position.y)) std::abort();
  }
  return 0;
}
