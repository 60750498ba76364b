// donut-sim: the game without a window. Parses the command line and hands over to platform/sim.
#include <charconv>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "game/register.h"
#include "monetization/register.h"
#include "platform/engine/registry.h"
#include "platform/register.h"
#include "platform/sim/headless.h"

namespace {

constexpr const char* kUsage =
    "usage:\n"
    "  donut-sim run --data DIR [--content DIR] [--seed N] [--script FILE] [--seconds S] [--dt S]\n"
    "                [--profile NAME]   (content/profiles/NAME.json; default: default)\n"
    "                [--remote NAME]    (content/remote/NAME.json, the remote configuration; default: default)\n"
    "  donut-sim prefs --data DIR\n"
    "  donut-sim check [--content DIR]\n";

int Usage(const std::string& problem) {
  std::cerr << "donut-sim: " << problem << "\n" << kUsage;
  return 2;
}

bool ParseDouble(std::string_view s, double& out) {
  char* end = nullptr;
  const std::string copy(s);
  out = std::strtod(copy.c_str(), &end);
  return !copy.empty() && end == copy.c_str() + copy.size();
}

bool ParseU64(std::string_view s, uint64_t& out) {
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && ptr == s.data() + s.size();
}

void RegisterAll() {
  auto& registry = engine::ComponentRegistry::Global();
  platform::RegisterPlatformComponents(registry);
  monetization::RegisterMonetizationComponents(registry);
  game::RegisterGameComponents(registry);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  if (args.empty()) return Usage("no command");
  const std::string_view command = args[0];
  if (command == "--help" || command == "-h" || command == "help") {
    std::cout << kUsage;
    return 0;
  }
  if (command != "run" && command != "prefs" && command != "check") return Usage("unknown command " + std::string(command));

  sim::RunOptions options;
  options.content_dir = DONUT_DEFAULT_CONTENT;
  bool have_data = false;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string_view flag = args[i];
    if (i + 1 >= args.size()) return Usage("missing value for " + std::string(flag));
    const std::string_view value = args[++i];
    const bool runs = command == "run";
    if (flag == "--data" && command != "check") {
      options.data_dir = std::string(value);
      have_data = true;
    } else if (flag == "--content" && command != "prefs") {
      options.content_dir = std::string(value);
    } else if (flag == "--seed" && runs) {
      if (!ParseU64(value, options.seed)) return Usage("--seed takes a whole number");
    } else if (flag == "--script" && runs) {
      options.script = std::string(value);
    } else if (flag == "--seconds" && runs) {
      double s;
      if (!ParseDouble(value, s) || !(s >= 0)) return Usage("--seconds takes a number of seconds");
      options.seconds = s;
    } else if (flag == "--profile" && runs) {
      options.profile = std::string(value);
    } else if (flag == "--remote" && runs) {
      options.remote = std::string(value);
    } else if (flag == "--dt" && runs) {
      if (!ParseDouble(value, options.dt) || !(options.dt > 0) || options.dt > 1)
        return Usage("--dt takes a frame time above 0 and at most 1 second");
    } else {
      return Usage("unknown option " + std::string(flag) + " for " + std::string(command));
    }
  }
  if (command != "check" && !have_data) return Usage("--data DIR is required");

  RegisterAll();
  const sim::RunHooks hooks;
  if (command == "run") return sim::RunGame(options, hooks, std::cout, std::cerr);
  if (command == "prefs") return sim::PrintPrefs(options.data_dir, std::cout, std::cerr);
  return sim::CheckContent(options.content_dir, hooks, std::cout, std::cerr);
}
