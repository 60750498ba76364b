// donut-sim scripts: any text parses into a script or is refused with a message.
#include <cstdint>
#include <string>

#include "platform/sim/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const sim::ScriptActions actions;
  std::string error;
  auto script = sim::ParseScript(std::string(reinterpret_cast<const char*>(data), size), actions, &error);
  if (!script && error.empty()) __builtin_trap();  // a refusal always says why
  return 0;
}
