// The stored-settings file opened from disk: any bytes open as a store or are refused with one
// line, and a refused file is left exactly as it was.
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/engine/prefs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const auto dir = [] {
    auto d = std::filesystem::temp_directory_path() / ("donut-fuzz-prefs-" + std::to_string(getpid()));
    std::filesystem::create_directories(d);
    return d;
  }();
  const auto file = dir / "prefs.db";
  std::filesystem::remove(dir / "prefs.db-wal");
  std::filesystem::remove(dir / "prefs.db-shm");
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
  std::string error;
  auto prefs = engine::Prefs::Open(file, &error);
  if (prefs) {
    for (const auto& e : prefs->All()) (void)prefs->HasKey(e.key, e.ns);
    prefs->SetInt("fuzz", 1);
    return 0;
  }
  if (error.empty() || error.find('\n') != std::string::npos) __builtin_trap();  // one clear line
  std::ifstream in(file, std::ios::binary);
  std::stringstream now;
  now << in.rdbuf();
  if (now.str() != bytes) __builtin_trap();  // a refused file is never touched
  return 0;
}
