// The quick content reader against nlohmann's parser, on any bytes: whatever the reader accepts,
// nlohmann must read too, into the same document, number kinds and the sign of zero included.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/engine/json_read.h"

namespace {

using Json = nlohmann::json;

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

void Same(const Json& a, const Json& b) {
  Check(a.type() == b.type());
  if (a.is_object()) {
    Check(a.size() == b.size());
    for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib) {
      Check(ia.key() == ib.key());
      Same(*ia, *ib);
    }
  } else if (a.is_array()) {
    Check(a.size() == b.size());
    for (size_t i = 0; i < a.size(); ++i) Same(a[i], b[i]);
  } else {
    if (a.is_number_float()) Check(std::signbit(a.get<double>()) == std::signbit(b.get<double>()));
    Check(a == b);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Json quick;
  if (!engine::ReadPlainJson(text, quick)) return 0;
  const Json full = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  Check(!full.is_discarded());
  Same(quick, full);
  return 0;
}
