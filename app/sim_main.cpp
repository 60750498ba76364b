// donut-sim: the game without a window. Parses the command line and hands over to platform/sim.
// Every mistake on the command line is reported here, once, as one line naming the option and what
// to write instead; what can only be found on disk (content, data folder, settings) is reported by
// platform/sim. Exit codes: 0 success, 1 a failure found on disk or while running, 2 bad usage.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "tools/bot/bot_style.h"  // the offer chances a balance report prints
#include "tools/bot/register_bot.h"
#include "game/core/level_check.h"
#include "game/core/run_summary.h"
#include "game/register.h"
#include "platform/engine/content_loader.h"  // balance checks the content before it starts players
#include "platform/engine/device_profile.h"  // and the profile they would all run
#include "platform/engine/registry.h"
#include "platform/sim/balance.h"
#include "platform/sim/headless.h"
#include "platform/sim/script.h"  // the bounds of a run
#include "platform/sim/session.h"  // the advice shared with the run
#include "platform/sim/stand_ins.h"  // the profile sections the stand-ins read

namespace {

// Turns the argument list into an options struct and one call into the sim layer, whose result
// becomes the exit code. main hands the arguments to Main, which picks the command by the first
// word: balance and balance-merge have parsers of their own, while run, prefs and check share the
// loop in Main. The option loops walk in pairs: CheckFlag vets the flag and the presence of a
// value, then the loop consumes both. Checks that involve several options wait until the loop has
// ended, so options may come in any order. Usage mistakes leave through Usage before any run,
// check or report starts.
constexpr const char* kUsage =
    "usage:\n"
    "  donut-sim run --data DIR [--content DIR] [--seed N] [--script FILE] [--seconds S] [--dt S]\n"
    "                [--profile NAME]   (content/profiles/NAME.json; default: default)\n"
    "                [--remote NAME]    (content/remote/NAME.json, the remote configuration; default: default)\n"
    "                [--clock YYYY-MM-DDTHH:MM[:SS]]   (the device's local clock at the start; default: the system's)\n"
    "                [--bot NAME [--skill 0..1] [--levels K] [--offers X]]   (a bot plays; it stops after K\n"
    "                                   completed levels; X scales its style's chances to take offers)\n"
    "                [--record FILE]    (writes the input the run applied, script or bot, as a script)\n"
    "  donut-sim balance --players N --levels K --out DIR [--difficulty STRING]... [--skill-mix S[:W],...]\n"
    "                [--bot NAME] [--jobs J] [--seed N] [--content DIR] [--dt S] [--profile NAME]\n"
    "                [--shard K/N]      (plays shard K's players of N and writes DIR/shard.json)\n"
    "                [--offers X]       (scales the bot style's chances to take offers; default 1)\n"
    "  donut-sim balance-merge OUT SHARD_DIR...   (the report of every shard of one run)\n"
    "  donut-sim prefs --data DIR\n"
    "  donut-sim check [--content DIR]\n"
    "exit codes:\n"
    "  0  success\n"
    "  1  a problem found on disk or while running: the content (see `donut-sim check`) or a --profile it\n"
    "     lacks, the data folder, a damaged settings file (left untouched), a file that cannot be written\n"
    "  2  bad usage: an unknown command or option, a missing or bad value, an unknown --bot or --remote,\n"
    "     a missing or bad --script file\n";

// The options of each command and the shape of their values, for the messages.
struct KnownOption {
  std::string_view command;
  std::string_view flag;
  // Shown after the flag when its value is missing; nothing checks a given value against it.
  std::string_view value;
};

// A new option needs a row here and a branch in its command's loop. Without the row CheckFlag
// refuses it; without the branch its value is consumed and dropped unnoticed. The row order is the
// order in which OptionsOf lists the flags.
constexpr KnownOption kOptions[] = {
    {"run", "--data", "DIR"},          {"run", "--content", "DIR"},
    {"run", "--seed", "N"},            {"run", "--script", "FILE"},
    {"run", "--seconds", "S"},         {"run", "--dt", "S"},
    {"run", "--profile", "NAME"},      {"run", "--remote", "NAME"},
    {"run", "--clock", "YYYY-MM-DDTHH:MM"}, {"run", "--bot", "NAME"},
    {"run", "--skill", "S"},           {"run", "--levels", "K"},
    {"run", "--record", "FILE"},       {"prefs", "--data", "DIR"},
    {"check", "--content", "DIR"},     {"balance", "--players", "N"},
    {"balance", "--levels", "K"},      {"balance", "--out", "DIR"},
    {"balance", "--difficulty", "STRING"}, {"balance", "--skill-mix", "S[:W],..."},
    {"balance", "--bot", "NAME"},      {"balance", "--jobs", "J"},
    {"balance", "--seed", "N"},        {"balance", "--content", "DIR"},
    {"balance", "--dt", "S"},          {"balance", "--profile", "NAME"},
    {"balance", "--shard", "K/N"},     {"balance", "--offers", "X"},
    {"run", "--offers", "X"},
};

// Matches on the pair, since the same flag can belong to several commands: --seed is known to run
// and balance but not to prefs. The pointer leads into the static table and stays valid; null
// means this command does not have the flag.
const KnownOption* FindOption(std::string_view command, std::string_view flag) {
  for (const KnownOption& o : kOptions)
    if (o.command == command && o.flag == flag) return &o;
  return nullptr;
}

// Joins the flags in table order, with a comma before each one but the first, so check, which has
// a single row, gives just "--content".
std::string OptionsOf(std::string_view command) {
  std::string list;
  for (const KnownOption& o : kOptions)
    if (o.command == command) list += (list.empty() ? "" : ", ") + std::string(o.flag);
  return list;
}

// Returns the exit code for bad usage, so a caller can print and leave in one statement. The text
// goes to stderr, which keeps stdout for results.
int Usage(const std::string& problem) {
  std::cerr << "donut-sim: " << problem << " (usage: donut-sim --help)\n";
  return 2;
}

// "--seed takes a whole number, not \"x\"; write it as --seed 7": the rule, the value as given, an example.
int BadValue(std::string_view flag, std::string_view value, const std::string& rule, const std::string& example) {
  // The rule lands in the middle of a sentence, between "takes" and "not", so it has to be a noun
  // phrase without a full stop.
  return Usage(std::string(flag) + " takes " + rule + ", not \"" + std::string(value) + "\"; write it as " +
               std::string(flag) + " " + example);
}

bool ParseDouble(std::string_view s, double& out) {
  char* end = nullptr;
  // strtod needs a terminated string, which a view does not promise, hence the copy.
  const std::string copy(s);
  out = std::strtod(copy.c_str(), &end);
  // The end test refuses trailing text such as "3s". Empty input would pass that test, as strtod
  // stops where it began, so it is refused separately. isfinite turns away "inf", "nan" and
  // overflow such as 1e999. Note that out has been written even when the result is false.
  return !copy.empty() && end == copy.c_str() + copy.size() && std::isfinite(out);
}

// from_chars skips no spaces and accepts no sign here, so " 7", "+7" and "-1" fail, as does a
// number beyond 64 bits. With "12x" it stores 12 but stops at the x, so the pointer test makes the
// result false: use out only after true.
bool ParseU64(std::string_view s, uint64_t& out) {
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return !s.empty() && ec == std::errc() && ptr == s.data() + s.size();
}

// Shared by run and balance. The bounds are spelled out in words, so this text has to follow the
// limits ParseDt tests, one of which is sim::kMinFrameSeconds.
constexpr const char* kDtRule = "a frame time from 0.0001 to 1 second";

bool ParseDt(std::string_view value, double& dt) {
  // The range is tested after dt has been overwritten, so a refused value is left in it; both
  // callers leave at once in that case.
  return ParseDouble(value, dt) && dt >= sim::kMinFrameSeconds && dt <= 1;
}

// The checks shared by every command before its own: a flag this command knows, with a value.
// Returns 0 to go on, -1 for --help (printed), or the exit code of the message printed.
int CheckFlag(std::string_view command, const std::vector<std::string_view>& args, size_t i) {
  const std::string_view flag = args[i];
  // Tested first, so help works wherever a flag is expected, provided the options before it were
  // accepted. In a value's place, as in --data --help, the word is taken as the value.
  if (flag == "--help" || flag == "-h") {
    std::cout << kUsage;
    return -1;
  }
  // Catches a stray word that would put the pairs out of step, such as "save" in run save --seed
  // 7.
  if (flag.substr(0, 2) != "--")
    return Usage("unexpected argument \"" + std::string(flag) + "\" for " + std::string(command) +
                 "; every value follows its option, as in --data DIR");
  const KnownOption* known = FindOption(command, flag);
  if (!known)
    return Usage("unknown option " + std::string(flag) + " for " + std::string(command) + "; its options are " +
                 OptionsOf(command));
  // Any following word counts as the value, even an empty one or one that starts with dashes; the
  // branches judge its content. For run --seed, i is 1 and the size 2, so the message ends in
  // "--seed N".
  if (i + 1 >= args.size())
    return Usage("missing value for " + std::string(flag) + "; write it as " + std::string(flag) + " " +
                 std::string(known->value));
  return 0;
}

// Fills the process-wide registry. Main calls this after parsing, so help and usage mistakes end
// without it, and balance and balance-merge return before it.
void RegisterAll() { game::RegisterAllComponents(engine::ComponentRegistry::Global()); }

// Every player would fail the same way on content that does not open or a profile that does not
// load, so balance refuses both before it starts any.
int CheckBalanceInputs(const sim::BalanceOptions& options) {
  // An empty text means the folder is there. The failures in this function return 1, not 2,
  // because they are found on disk.
  if (const std::string missing = sim::MissingContentFolder(options.content_dir); !missing.empty()) {
    std::cerr << "donut-sim: " << missing << "\n";
    return 1;
  }
  std::string error;
  engine::ContentLoader content(options.content_dir);
  if (!content.Open(&error)) {
    std::cerr << "donut-sim: content " << options.content_dir.string() << " cannot be opened; "
              << sim::CheckAdvice(options.content_dir) << "\n  " << error << "\n";
    return 1;
  }
  // The default profile may be absent, and the run then goes on without one. A default.json that
  // exists is still loaded below, so a broken one is refused, and any other name must load.
  if (options.profile == "default" && !std::filesystem::exists(options.content_dir / "profiles" / "default.json"))
    return 0;
  sim::AddStandInProfileSections();
  if (!engine::LoadDeviceProfile(options.content_dir, options.profile, &error)) {
    std::cerr << "donut-sim: " << sim::ProfileProblem(options.content_dir, options.profile, error) << "\n";
    return 1;
  }
  return 0;
}

int Balance(const std::vector<std::string_view>& args) {
  sim::BalanceOptions options;
  options.content_dir = DONUT_DEFAULT_CONTENT;
  bool have_out = false, have_players = false, have_levels = false;
  for (size_t i = 1; i < args.size(); ++i) {
    // CheckFlag's -1 for printed help becomes exit code 0; a positive code is passed on as it is.
    if (const int code = CheckFlag("balance", args, i); code != 0) return code < 0 ? 0 : code;
    const std::string_view flag = args[i];
    // Steps onto the value CheckFlag found to be there; the loop's own increment then moves to the
    // next flag.
    const std::string value(args[++i]);
    uint64_t n = 0;
    if (flag == "--players" || flag == "--levels" || flag == "--jobs") {
      // The limit is tested on the 64-bit number, before it is narrowed to int. Without it
      // 4294967297 would turn into 1 player.
      if (!ParseU64(value, n) || n < 1 || n > 100000)
        return BadValue(flag, value, "a whole number above 0 (at most 100000)", "4");
      (flag == "--players" ? options.players : flag == "--levels" ? options.levels : options.jobs) = static_cast<int>(n);
      // Or-ed rather than assigned, because this branch also runs for the other two flags: a later
      // --levels must not clear have_players. --jobs sets neither, as it is optional.
      have_players |= flag == "--players";
      have_levels |= flag == "--levels";
    } else if (flag == "--difficulty") {
      if (value.empty()) return Usage("--difficulty is empty; give it the difficulty string to try");
      // Repeats add up here, where a repeat of another balance option replaces the earlier value.
      // The size is tested before adding, so a third string is refused.
      if (options.difficulties.size() == 2)
        return Usage("--difficulty is given at most twice; balance compares one or two strings");
      options.difficulties.push_back(value);
    } else if (flag == "--skill-mix") {
      std::string problem;
      auto mix = sim::ParseSkillMix(value, &problem);
      // The parser words its own problem, so this goes to Usage directly instead of through
      // BadValue.
      if (!mix) return Usage(problem + "; write it as --skill-mix 0.3,0.9 or --skill-mix 0.3:2,0.9:1");
      options.skill_mix = *mix;
    } else if (flag == "--bot") {
      std::string problem;
      // Builds a bot and drops it, just to learn whether the name is accepted before players
      // start. The closing words "one of them" count on the factory's problem text naming the
      // choices.
      if (!tools::bot::MakeBotFactory()({value, 1.0, 1, 1}, &problem))
        return Usage("--bot: " + problem + "; use --bot NAME with one of them");
      options.bot = value;
    } else if (flag == "--offers") {
      // 0 passes and -0.5 does not; there is no upper limit beyond being finite.
      if (!ParseDouble(value, options.offers) || !(options.offers >= 0))
        return BadValue(flag, value, "a number, 0 or more (1: the style's own chances)", "0.5");
    } else if (flag == "--out") {
      if (value.empty()) return Usage("--out is empty; use --out DIR with the folder for the report");
      options.out = value;
      have_out = true;
    } else if (flag == "--seed") {
      if (!ParseU64(value, options.seed)) return BadValue(flag, value, "a whole number", "7");
    } else if (flag == "--content") {
      options.content_dir = value;
    } else if (flag == "--profile") {
      options.profile = value;
    } else if (flag == "--dt") {
      if (!ParseDt(value, options.dt)) return BadValue(flag, value, kDtRule, "0.02");
    } else if (flag == "--shard") {
      std::string rule;
      // ParseShard supplies the rule text, which BadValue fits into its sentence.
      if (!sim::ParseShard(value, &options.shard, &options.shards, &rule)) return BadValue(flag, value, rule, "1/4");
    }
  }
  if (!have_out) return Usage("--out DIR is required: the folder for the report");
  if (!have_players || !have_levels)
    return Usage("balance needs --players N and --levels K, such as --players 20 --levels 3");
  // Runs once the command line is known to be complete, so a usage mistake is reported ahead of a
  // content problem and exits with 2.
  if (const int code = CheckBalanceInputs(options); code != 0) return code;
  // A bot without a style entry leaves bot_rates as it was. The rates are scaled by --offers
  // first, so the report shows the chances after scaling.
  if (const tools::bot::BotStyle* style = tools::bot::FindBotStyle(options.bot)) {
    const tools::bot::BotStyle rates = tools::bot::WithOffers(*style, options.offers);
    // Printed as the launches use them: floats, rounded to what the style table says.
    auto chance = [](float v) { return std::round(static_cast<double>(v) * 1e4) / 1e4; };
    // A float 0.35 widens to about 0.34999999; times 10000 it rounds to 3500, and dividing gives
    // 0.35 again. The "multiplier" entry is filled from payout_video.
    options.bot_rates = {{"revive", chance(rates.revive)}, {"multiplier", chance(rates.payout_video)},
                         {"magnet", chance(rates.magnet)}, {"rewarded_machine", chance(rates.rewarded_machine)},
                         {"quit_per_fail", chance(rates.quit_per_fail)}};
  }
  std::error_code ec;
  // The link names the running program however it was started, so the players can be launched from
  // the same binary. The error_code form does not throw, which lets a failure get its own message
  // below.
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) {
    std::cerr << "donut-sim: cannot find its own executable (" << ec.message()
              << "); balance needs /proc/self/exe to start its players\n";
    return 1;
  }
  return sim::RunBalance(options, self, std::cout, std::cerr);
}

// balance-merge OUT SHARD_DIR...: folders only, no options.
int BalanceMerge(const std::vector<std::string_view>& args) {
  std::vector<std::filesystem::path> dirs;
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--help" || args[i] == "-h") {
      std::cout << kUsage;
      return 0;
    }
    // Dashes are refused so that an option meant for balance is not taken for a folder name.
    if (args[i].empty() || args[i].substr(0, 2) == "--")
      return Usage("balance-merge takes folders, not \"" + std::string(args[i]) +
                   "\"; write it as donut-sim balance-merge OUT SHARD_DIR...");
    dirs.emplace_back(args[i]);
  }
  // Two is the least that makes sense: OUT and one shard.
  if (dirs.size() < 2)
    return Usage("balance-merge needs OUT and at least one shard folder; write it as donut-sim balance-merge OUT SHARD_DIR...");
  // Copied before the erase removes it from the list. With the arguments all s1 s2, out becomes
  // all and dirs keeps s1 and s2.
  const std::filesystem::path out = dirs.front();
  dirs.erase(dirs.begin());
  return sim::MergeBalance(out, dirs, std::cout, std::cerr);
}

int Main(const std::vector<std::string_view>& args) {
  if (args.empty()) return Usage("no command; give one of run, balance, balance-merge, prefs, check");
  const std::string_view command = args[0];
  if (command == "--help" || command == "-h" || command == "help") {
    std::cout << kUsage;
    return 0;
  }
  // Both leave before the shared loop, which fills RunOptions and does not know their options.
  if (command == "balance") return Balance(args);
  if (command == "balance-merge") return BalanceMerge(args);
  // Refused before any flag is looked at; otherwise CheckFlag would blame the option and offer an
  // empty list.
  if (command != "run" && command != "prefs" && command != "check")
    return Usage("unknown command \"" + std::string(command) +
                 "\"; the commands are run, balance, balance-merge, prefs, check");

  // One struct serves three commands. kOptions keeps the rest out: prefs can set just data_dir,
  // and check just content_dir.
  sim::RunOptions options;
  options.content_dir = DONUT_DEFAULT_CONTENT;
  bool have_data = false, have_skill = false, have_levels = false;
  for (size_t i = 1; i < args.size(); ++i) {
    if (const int code = CheckFlag(command, args, i); code != 0) return code < 0 ? 0 : code;
    const std::string_view flag = args[i];
    const std::string_view value = args[++i];
    if (flag == "--data") {
      if (value.empty()) return Usage("--data is empty; use --data DIR with the install's folder");
      options.data_dir = std::string(value);
      have_data = true;
    } else if (flag == "--content") {
      options.content_dir = std::string(value);
    } else if (flag == "--seed") {
      if (!ParseU64(value, options.seed)) return BadValue(flag, value, "a whole number", "7");
    } else if (flag == "--script") {
      options.script = std::string(value);
    } else if (flag == "--seconds") {
      double s;
      // The message spells the limit out, so it has to follow sim::kMaxRunSeconds. Parsing into a
      // local means options.seconds changes only for an accepted value.
      if (!ParseDouble(value, s) || !(s >= 0 && s <= sim::kMaxRunSeconds))
        return BadValue(flag, value, "a number of seconds from 0 to 1000000", "30");
      options.seconds = s;
    } else if (flag == "--profile") {
      options.profile = std::string(value);
    } else if (flag == "--clock") {
      options.clock = engine::ParseClockText(value);
      // An empty result means the text did not parse as a date and time.
      if (!options.clock)
        return BadValue(flag, value, "a local date and time YYYY-MM-DDTHH:MM[:SS]", "2026-12-24T09:30");
    } else if (flag == "--remote") {
      options.remote = std::string(value);
    } else if (flag == "--bot") {
      // Whichever bot option comes first creates the entry, and later ones add to it. In --skill
      // 0.7 --bot steady, --skill creates it without a name and --bot fills that in; creating it
      // anew here would lose the 0.7.
      if (!options.bot) options.bot.emplace();
      options.bot->name = std::string(value);
    } else if (flag == "--skill") {
      if (!options.bot) options.bot.emplace();
      if (!ParseDouble(value, options.bot->skill) || !(options.bot->skill >= 0 && options.bot->skill <= 1))
        return BadValue(flag, value, "a number from 0 to 1", "0.7");
      have_skill = true;
    } else if (flag == "--offers") {
      if (!options.bot) options.bot.emplace();
      if (!ParseDouble(value, options.bot->offers) || !(options.bot->offers >= 0))
        return BadValue(flag, value, "a number, 0 or more (1: the style's own chances)", "0.5");
    } else if (flag == "--levels") {
      uint64_t levels = 0;
      // 0 is accepted here, while balance asks for at least 1. The upper limit keeps the cast to
      // int in range.
      if (!ParseU64(value, levels) || levels > 100000)
        return BadValue(flag, value, "a whole number (at most 100000)", "3");
      if (!options.bot) options.bot.emplace();
      options.bot->levels = static_cast<int>(levels);
      have_levels = true;
    } else if (flag == "--record") {
      options.record = std::string(value);
    } else if (flag == "--dt") {
      if (!ParseDt(value, options.dt)) return BadValue(flag, value, kDtRule, "0.02");
    }
  }
  // check reads content and needs no install folder.
  if (command != "check" && !have_data)
    return Usage(std::string(command) + " needs --data DIR, the install's folder" +
                 (command == "run" ? " (created when it does not exist)" : ""));
  // An entry without a name means a bot option came without --bot, or --bot was given an empty
  // name. The message names --skill first, then --levels; "a bot option" covers what is left, such
  // as --offers alone.
  if (options.bot && options.bot->name.empty())
    return Usage(std::string(have_skill ? "--skill" : have_levels ? "--levels" : "a bot option") +
                 " needs --bot NAME, the bot that plays");
  // Copied after the loop because --seed may follow the bot options.
  if (options.bot) options.bot->seed = options.seed;

  RegisterAll();
  // Carries the game's and the bot tool's functions into the sim layer. run and check receive the
  // hooks; prefs does without them.
  sim::RunHooks hooks;
  hooks.make_bot = tools::bot::MakeBotFactory();
  hooks.add_validators = game::AddLevelChecks;
  hooks.on_engine_ready = [](engine::Engine&) { game::BeginRunSummary(); };
  hooks.summary_line = game::RunSummaryLine;
  if (command == "run") return sim::RunGame(options, hooks, std::cout, std::cerr);
  if (command == "prefs") return sim::PrintPrefs(options.data_dir, std::cout, std::cerr);
  // Just check can get here: other names were refused above, and run and prefs have returned.
  return sim::CheckContent(options.content_dir, hooks, std::cout, std::cerr);
}

}  // namespace

int main(int argc, char** argv) {
  // The layers below report bad data as messages; this only keeps a fault in them (an exhausted
  // machine, a library that throws) from ending in a stack dump.
  try {
    // Skips the program's name. The views point into argv, which outlives the call.
    return Main(std::vector<std::string_view>(argv + 1, argv + argc));
  } catch (const std::exception& e) {
    std::cerr << "donut-sim: stopped by an internal error (" << e.what() << "); please report it with the command line\n";
  } catch (...) {
    std::cerr << "donut-sim: stopped by an internal error; please report it with the command line\n";
  }
  // Reached from both handlers, so an internal error exits like a failed run and not like bad
  // usage.
  return 1;
}
