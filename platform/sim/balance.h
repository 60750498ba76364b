// `donut-sim balance`: many simulated players, each a fresh install (its own data folder) played by
// a bot through launches of `donut-sim run --bot` in separate processes until it has completed the
// asked number of levels or quit; then one report of what each difficulty string does to them
// (DIR/report.json, DIR/report.html). Every player's course depends only on the settings and its
// own seeds, and the report lists players in order, so it is the same whatever --jobs is, and
// whatever shards (--shard K/N, one process or machine each) played them once merged.
// Limits: POSIX (fork/exec, waitpid); the levels are the content's own, in play order.
#pragma once
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace sim {

struct SkillShare {
  double skill = 1.0;
  double weight = 1.0;
};

struct BalanceOptions {
  int players = 20;
  int levels = 3;
  // Difficulty strings to compare; empty: the content's own settings (one run).
  std::vector<std::string> difficulties;
  std::vector<SkillShare> skill_mix{{0.3, 1}, {0.6, 1}, {0.9, 1}};
  std::string bot = "steady";
  int jobs = 0;  // 0: the number of cores
  std::filesystem::path out;
  std::filesystem::path content_dir;
  uint64_t seed = 1;
  double dt = 1.0 / 60.0;
  std::string profile = "default";
  int max_launches = 12;  // per player
  double offers = 1.0;    // scales the bot style's offer chances (--offers)
  // The bot style's offer chances as the front end knows them, printed in the report.
  nlohmann::ordered_json bot_rates = nlohmann::ordered_json::object();
  bool progress = true;   // the bar on stderr
  // --shard K/N: play only the players whose number is K-1 modulo N and write their raw results
  // (DIR/shard.json) for MergeBalance instead of the report. 0: not sharded.
  int shard = 0, shards = 0;
};

// "K/N" with 1 <= K <= N; false with the problem otherwise.
bool ParseShard(const std::string& text, int* shard, int* shards, std::string* error);

// "0.3,0.9" (equal shares) or "0.3:2,0.9:1" (skill:weight); nullopt with the problem when malformed.
std::optional<std::vector<SkillShare>> ParseSkillMix(const std::string& text, std::string* error);

// The player's seed for index i (the same player for every difficulty string, so that the strings
// are compared on the same people).
uint64_t PlayerSeed(uint64_t run_seed, int player);

// Reads one player's data folder (events.jsonl and bot.jsonl) into its report record.
nlohmann::ordered_json ReadPlayer(const std::filesystem::path& data_dir);
// Per-level figures over the players of one difficulty string.
nlohmann::ordered_json SummariseLevels(const std::vector<nlohmann::ordered_json>& players, int levels);
// The whole report from the run's settings and, per difficulty string, its players' records in
// player order: what a run writes, and what a merge of its shards writes, the same bytes.
nlohmann::ordered_json BuildReport(const nlohmann::ordered_json& settings,
                                   const std::vector<std::string>& difficulties,
                                   const std::vector<std::vector<nlohmann::ordered_json>>& players);
// The self-contained page for a report.
std::string ReportHtml(const nlohmann::ordered_json& report);

// Runs the whole balance; `self` is the donut-sim executable that the launches exec.
// Exit codes as donut-sim's: 0 success, 1 a runtime failure, 2 bad input.
int RunBalance(const BalanceOptions& options, const std::filesystem::path& self, std::ostream& out,
               std::ostream& err);

// `donut-sim balance-merge OUT SHARD_DIR...`: the report of the shards' players, refused (2) unless
// the folders hold every shard of one run exactly once; 1 for a damaged shard file or an unwritable OUT.
int MergeBalance(const std::filesystem::path& out_dir, const std::vector<std::filesystem::path>& shard_dirs,
                 std::ostream& out, std::ostream& err);

}  // namespace sim
