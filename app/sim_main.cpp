// donut-sim: the game without a window. Parses the command line and hands over to platform/sim.
#include <charconv>
#include <filesystem>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "game/bot/register_bot.h"
#include "game/register.h"
#include "monetization/register.h"
#include "platform/engine/registry.h"
#include "platform/register.h"
#include "platform/sim/balance.h"
#include "platform/sim/headless.h"

namespace {

constexpr const char* kUsage =
    "usage:\n"
    "  donut-sim run --data DIR [--content DIR] [--seed N] [--script FILE] [--seconds S] [--dt S]\n"
    "                [--profile NAME]   (content/profiles/NAME.json; default: default)\n"
    "                [--remote NAME]    (content/remote/NAME.json, the remote configuration; default: default)\n"
    "                [--clock YYYY-MM-DDTHH:MM[:SS]]   (the device's local clock at the start; default: the system's)\n"
    "                [--bot NAME [--skill 0..1] [--levels K]]   (a bot plays; it stops after K completed levels)\n"
    "                [--record FILE]    (writes the input the run applied, script or bot, as a script)\n"
    "  donut-sim balance --players N --levels K --out DIR [--difficulty STRING]... [--skill-mix S[:W],...]\n"
    "                [--bot NAME] [--jobs J] [--seed N] [--content DIR] [--dt S] [--profile NAME]\n"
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

int Balance(const std::vector<std::string_view>& args) {
  sim::BalanceOptions options;
  options.content_dir = DONUT_DEFAULT_CONTENT;
  bool have_out = false, have_players = false, have_levels = false;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string_view flag = args[i];
    if (i + 1 >= args.size()) return Usage("missing value for " + std::string(flag));
    const std::string value(args[++i]);
    uint64_t n = 0;
    if (flag == "--players" || flag == "--levels" || flag == "--jobs") {
      if (!ParseU64(value, n) || n < 1 || n > 100000) return Usage(std::string(flag) + " takes a whole number above 0");
      (flag == "--players" ? options.players : flag == "--levels" ? options.levels : options.jobs) = static_cast<int>(n);
      have_players |= flag == "--players";
      have_levels |= flag == "--levels";
    } else if (flag == "--difficulty") {
      if (value.empty()) return Usage("--difficulty takes a non-empty string");
      if (options.difficulties.size() == 2) return Usage("--difficulty is given at most twice");
      options.difficulties.push_back(value);
    } else if (flag == "--skill-mix") {
      std::string problem;
      auto mix = sim::ParseSkillMix(value, &problem);
      if (!mix) return Usage(problem);
      options.skill_mix = *mix;
    } else if (flag == "--bot") {
      std::string problem;
      if (!game::bot::MakeBotFactory()({value, 1.0, 1, 1}, &problem)) return Usage(problem);
      options.bot = value;
    } else if (flag == "--out") {
      options.out = value;
      have_out = true;
    } else if (flag == "--seed") {
      if (!ParseU64(value, options.seed)) return Usage("--seed takes a whole number");
    } else if (flag == "--content") {
      options.content_dir = value;
    } else if (flag == "--profile") {
      options.profile = value;
    } else if (flag == "--dt") {
      if (!ParseDouble(value, options.dt) || !(options.dt > 0) || options.dt > 1)
        return Usage("--dt takes a frame time above 0 and at most 1 second");
    } else {
      return Usage("unknown option " + std::string(flag) + " for balance");
    }
  }
  if (!have_out) return Usage("--out DIR is required");
  if (!have_players || !have_levels) return Usage("balance needs --players N and --levels K");
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) {
    std::cerr << "donut-sim: cannot find its own executable: " << ec.message() << "\n";
    return 1;
  }
  return sim::RunBalance(options, self, std::cout, std::cerr);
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
  if (command == "balance") return Balance(args);
  if (command != "run" && command != "prefs" && command != "check") return Usage("unknown command " + std::string(command));

  sim::RunOptions options;
  options.content_dir = DONUT_DEFAULT_CONTENT;
  bool have_data = false, have_skill = false, have_levels = false;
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
    } else if (flag == "--clock" && runs) {
      options.clock = engine::ParseClockText(value);
      if (!options.clock) return Usage("--clock takes a local date and time such as 2026-12-24T09:30");
    } else if (flag == "--remote" && runs) {
      options.remote = std::string(value);
    } else if (flag == "--bot" && runs) {
      if (!options.bot) options.bot.emplace();
      options.bot->name = std::string(value);
    } else if (flag == "--skill" && runs) {
      if (!options.bot) options.bot.emplace();
      if (!ParseDouble(value, options.bot->skill) || !(options.bot->skill >= 0 && options.bot->skill <= 1))
        return Usage("--skill takes a number from 0 to 1");
      have_skill = true;
    } else if (flag == "--levels" && runs) {
      uint64_t levels = 0;
      if (!ParseU64(value, levels) || levels > 100000) return Usage("--levels takes a whole number");
      if (!options.bot) options.bot.emplace();
      options.bot->levels = static_cast<int>(levels);
      have_levels = true;
    } else if (flag == "--record" && runs) {
      options.record = std::string(value);
    } else if (flag == "--dt" && runs) {
      if (!ParseDouble(value, options.dt) || !(options.dt > 0) || options.dt > 1)
        return Usage("--dt takes a frame time above 0 and at most 1 second");
    } else {
      return Usage("unknown option " + std::string(flag) + " for " + std::string(command));
    }
  }
  if (command != "check" && !have_data) return Usage("--data DIR is required");
  if (options.bot && options.bot->name.empty())
    return Usage(std::string(have_skill ? "--skill" : have_levels ? "--levels" : "a bot option") + " needs --bot NAME");
  if (options.bot) options.bot->seed = options.seed;

  RegisterAll();
  sim::RunHooks hooks;
  hooks.make_bot = game::bot::MakeBotFactory();
  if (command == "run") return sim::RunGame(options, hooks, std::cout, std::cerr);
  if (command == "prefs") return sim::PrintPrefs(options.data_dir, std::cout, std::cerr);
  return sim::CheckContent(options.content_dir, hooks, std::cout, std::cerr);
}
