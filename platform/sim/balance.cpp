// The balance runner: players as launches of donut-sim in child processes, and the report.
#include "platform/sim/balance.h"

#include <sys/wait.h>
#include <fcntl.h>
#include <signal.h>
#ifdef __linux__
#include <sys/prctl.h>  // a launch dies with the balance run that started it
#endif
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <thread>

#include "platform/engine/prefs.h"
#include "platform/engine/random.h"
#include "platform/sim/headless.h"  // the data folder's bot summary file
#include "platform/sim/session.h"   // the data folder's file names

namespace sim {
namespace {

using nlohmann::ordered_json;

// Unsigned arithmetic wraps, so no input overflows in an undefined way. For a fixed a, each step
// can be undone (adding, xor with a right shift, multiplying by an odd number), so different
// values of b always give different results: players of one run, and launches of one player, never
// share a seed.
uint64_t Mix(uint64_t a, uint64_t b) {
  uint64_t z = a * 0x9E3779B97F4A7C15ull + b + 0x632BE59BD9B4E019ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// One simulated person across several launches. The counters are updated by RunBalance as launches
// start and end; what happened inside them is read back later from the files in dir.
struct Player {
  int index = 0;
  uint64_t seed = 0;
  double skill = 1;
  int session_levels = 1;  // levels per launch: how long this person plays at a sitting
  std::filesystem::path dir;
  int launches = 0, completed = 0;
  bool quit = false, done = false, broken = false;
};

// Takes one draw and walks the weights. With 0.3:2,0.9:1 the total is 3: a draw of 0.5 gives r =
// 1.5, below 2, so 0.3; a draw of 0.8 gives 2.4, which becomes 0.4 after the first share and picks
// 0.9. The last share also catches an r left over by rounding. The mix must not be empty.
double PickSkill(const std::vector<SkillShare>& mix, engine::Random& rng) {
  double total = 0;
  for (const SkillShare& s : mix) total += s.weight;
  double r = rng.Value() * total;
  for (const SkillShare& s : mix) {
    if (r < s.weight) return s.skill;
    r -= s.weight;
  }
  return mix.back().skill;
}

// The launch's device clock: one day later for every launch, the same hour.
std::string LaunchClock(int launch) {
  char buf[32];
  // Months are counted as 28 days, so the day exists in every month. Launch 27 falls on day 28 of
  // the first month and launch 28 on day 1 of the second.
  std::snprintf(buf, sizeof buf, "2026-%02d-%02dT09:00", 1 + (launch / 28) % 12, 1 + launch % 28);
  return buf;
}

std::vector<std::string> LaunchArgs(const BalanceOptions& o, const Player& p, const std::filesystem::path& self) {
  std::ostringstream dt, skill, offers;
  // 17 significant digits are enough for a double to survive the trip through text, so the child
  // works with exactly the value held here.
  dt.precision(17);
  dt << o.dt;
  skill.precision(17);
  skill << p.skill;
  offers.precision(17);
  offers << o.offers;
  // A launch asks for the shorter of the sitting and what is left to play. With 10 levels wanted,
  // 8 completed and a sitting of 4, it gets --levels 2 and --seconds 2 * 240 + 60 = 540. The
  // launch count feeds both the seed and the clock, so it must still be the count before this
  // launch.
  const int remaining = std::max(1, o.levels - p.completed);
  return {self.string(), "run", "--data", p.dir.string(), "--content", o.content_dir.string(),
          "--seed", std::to_string(Mix(p.seed, static_cast<uint64_t>(p.launches))), "--bot", o.bot,
          "--skill", skill.str(), "--offers", offers.str(), "--levels", std::to_string(std::min(remaining, p.session_levels)),
          "--dt", dt.str(), "--profile", o.profile, "--clock", LaunchClock(p.launches),
          "--seconds", std::to_string(240 * std::min(remaining, p.session_levels) + 60)};
}

// Starts one child; its output goes to the player's launches.log. -1 when fork fails.
pid_t Spawn(const std::vector<std::string>& args, const std::filesystem::path& log) {
  // The argument array is built before fork, which leaves the child only system calls to make
  // before execv. The pointers refer to the strings in args, so args must outlive the call.
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
#ifdef __linux__
  // Read before fork, so the child has the real parent's id to compare with.
  const pid_t parent = getpid();
#endif
  const pid_t pid = fork();
  if (pid != 0) return pid;
#ifdef __linux__
  // A balance run killed (a cluster worker lost, Ctrl-C) leaves no launches playing on for nobody.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  // The parent may have died between fork and prctl, in which case no death signal would come. A
  // changed parent id reveals that, and the child leaves at once.
  if (getppid() != parent) _exit(127);
#endif
  const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  // Standard output and error both go to the log, opened for appending so that a player's later
  // launches follow the earlier ones. If the log cannot be opened, the child keeps the output it
  // inherited.
  if (fd >= 0) {
    dup2(fd, 1);
    dup2(fd, 2);
    close(fd);
  }
  execv(argv[0], argv.data());
  // Reached only when execv failed. _exit skips the exit handlers and stream buffers copied from
  // the parent, and the non-zero status makes RunBalance mark the player broken.
  _exit(127);
}

// Blank lines are passed over. A missing file, an empty one and a last line that is not valid JSON
// all give nullopt; parsing runs with exceptions off.
std::optional<nlohmann::json> LastLine(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::string line, last;
  while (std::getline(in, line))
    if (!line.empty()) last = line;
  if (last.empty()) return std::nullopt;
  nlohmann::json j = nlohmann::json::parse(last, nullptr, false);
  if (j.is_discarded()) return std::nullopt;
  return j;
}

void Progress(std::ostream& err, int done, int total) {
  constexpr int kWidth = 30;
  // Integer division rounds down: 5 of 20 players fill 5 * 30 / 20 = 7 of the 30 cells. A total of
  // 0 shows a full bar and avoids dividing by zero.
  const int filled = total > 0 ? done * kWidth / total : kWidth;
  err << "\r[" << std::string(static_cast<size_t>(filled), '#') << std::string(static_cast<size_t>(kWidth - filled), '.')
      << "] " << done << "/" << total << " players" << std::flush;
}

// Which offer a rewarded video's placement (as reported with its revenue, lower case) stands for.
const char* OfferOf(const std::string& placement) {
  if (placement == "levelfail_revive") return "revive";
  if (placement == "levelcomplete_multireward" || placement == "levelcomplete_multirewardfixed") return "multiplier";
  // This exact match must stay above the "gameplay_" prefix test, which would otherwise count the
  // magnet as a rewarded machine. rfind with position 0 is a "starts with" test.
  if (placement == "gameplay_magnet") return "magnet";
  if (placement.rfind("gameplay_", 0) == 0) return "rewarded_machine";
  if (placement.rfind("cakeupgrade_", 0) == 0) return "cake_upgrade";
  return "other";
}

// 0 stands for "not a level", and callers skip it. "LVL_12" gives 12; stoi throws when no digits
// follow the prefix or the number is too large, and both end as 0.
int LevelNumber(const std::string& key) {
  if (key.rfind("LVL_", 0) != 0) return 0;
  try {
    return std::stoi(key.substr(4));
  } catch (...) {
    return 0;
  }
}

}  // namespace

std::optional<std::vector<SkillShare>> ParseSkillMix(const std::string& text, std::string* error) {
  std::vector<SkillShare> mix;
  std::stringstream in(text);
  std::string part;
  auto fail = [&](const std::string& m) -> std::optional<std::vector<SkillShare>> {
    if (error) *error = m;
    return std::nullopt;
  };
  // An empty item between commas is an error, but a comma at the very end yields no further item,
  // so "0.3," reads like "0.3".
  while (std::getline(in, part, ',')) {
    SkillShare s;
    const size_t colon = part.find(':');
    char* end = nullptr;
    const std::string skill = part.substr(0, colon);
    s.skill = std::strtod(skill.c_str(), &end);
    // *end is non-zero when text follows the number, as in "0.3x". The range is written as a
    // negated "inside" test so that NaN, for which each comparison is false, is refused too.
    if (skill.empty() || *end || !(s.skill >= 0 && s.skill <= 1))
      return fail("--skill-mix: \"" + part + "\": a skill is a number from 0 to 1");
    // Without a colon the share keeps the default weight of SkillShare. "0.3:2,0.9:1" makes the
    // first skill twice as likely as the second.
    if (colon != std::string::npos) {
      const std::string weight = part.substr(colon + 1);
      s.weight = std::strtod(weight.c_str(), &end);
      if (weight.empty() || *end || !(s.weight > 0) || !std::isfinite(s.weight))
        return fail("--skill-mix: \"" + part + "\": a weight is a number above 0");
    }
    mix.push_back(s);
  }
  if (mix.empty()) return fail("--skill-mix takes skills such as 0.3,0.9 or 0.3:2,0.9:1");
  return mix;
}

// Depends on the run seed and the player's number alone, not on shard, difficulty string or job
// count, so player 5 is the same person under each string compared.
uint64_t PlayerSeed(uint64_t run_seed, int player) { return Mix(run_seed, static_cast<uint64_t>(player) + 1); }

// Replays the event log in file order while tracking the level being played, then adds the bot's
// per-launch summaries. A missing file simply contributes nothing.
ordered_json ReadPlayer(const std::filesystem::path& dir) {
  // Per level number: what the analytics events and the bot's summaries say.
  struct Level {
    int attempts = 0, completions = 0, fails = 0, retries = 0, revives = 0, cash = 0;
    long long revenue = 0;  // micro-USD: whole numbers, so the sum does not depend on the events' order
    bool failed_before_complete = false, completed = false;
    std::map<std::string, int> reasons, ads, offers;
  };
  std::map<int, Level> levels;
  std::map<std::string, int> ads_total;
  long long revenue_total = 0;
  // The level last started, or 0 before any start. Revenue lines are credited to a level by this,
  // so the order of the lines in the log matters.
  int current = 0;
  std::ifstream events(EventsFile(dir));
  std::string text;
  while (std::getline(events, text)) {
    const nlohmann::json line = nlohmann::json::parse(text, nullptr, false);
    // A line that fails to parse yields a discarded value, which is not an object, so a truncated
    // line is skipped along with those of other services.
    if (!line.is_object() || line.value("service", "") != "AppMetrica") continue;
    const std::string kind = line.value("kind", "");
    if (kind == "revenue") {
      const std::string type = line.value("ad_type", "unknown");
      const double amount = line.value("amount", 0.0);
      // An amount of 0.0123 becomes 12300. A non-finite amount counts as 0, because rounding it to
      // an integer has no meaningful result.
      const long long micros = std::isfinite(amount) ? std::llround(amount * 1e6) : 0;
      revenue_total += micros;
      Level& at = levels[std::max(current, 1)];  // before the first level: the first level's
      at.revenue += micros;
      // Banner income is already in both sums at this point; the line only leaves the ad counts.
      if (type == "banner") continue;  // shown all the time; not a decision anyone makes
      // A rewarded video is an offer taken; its placement says which. The game reports no event
      // of its own for a revive, so the revive count comes from here too.
      if (type == "rewarded" && current > 0 && line.contains("ad_placement") && line["ad_placement"].is_string()) {
        const std::string offer = OfferOf(line["ad_placement"].get<std::string>());
        ++at.offers[offer];
        if (offer == "revive") ++at.revives;
      }
      ++ads_total[type];
      if (current > 0) ++levels[current].ads[type];
      continue;
    }
    if (kind != "event" || line.value("name", "") != "GameData") continue;
    // The event carries its data as JSON inside a string, so it needs a second parse. An absent or
    // malformed string does not give an object and is skipped.
    const nlohmann::json data = nlohmann::json::parse(line.value("json", ""), nullptr, false);
    if (!data.is_object()) continue;
    for (const auto& [key, value] : data.items()) {
      const int n = LevelNumber(key);
      if (n <= 0) continue;
      Level& l = levels[n];
      // Comparing a JSON value with a string is false when the value is not a string, so the
      // object form used for fails passes through to the last branch.
      if (value == "Start") {
        current = n;
        ++l.attempts;
      } else if (value == "Complete") {
        ++l.completions;
        if (!l.completed && l.fails == 0) l.failed_before_complete = false;
        l.completed = true;
      } else if (value == "Restart" || value == "InGame_Restart" || value == "Retry") {
        ++l.retries;
      } else if (value.is_object() && value.contains("Fail")) {
        ++l.fails;
        if (!l.completed) l.failed_before_complete = true;
        ++l.reasons[value["Fail"].is_string() ? value["Fail"].get<std::string>() : "unknown"];
      }
    }
  }
  ordered_json player;
  int launches = 0, videos = 0;
  bool quit = false;
  std::ifstream bots(BotSummaryFile(dir));
  while (std::getline(bots, text)) {
    const nlohmann::json s = nlohmann::json::parse(text, nullptr, false);
    if (!s.is_object()) continue;
    ++launches;
    // Stays true once any launch reported that the player quit.
    quit = quit || s.value("quit", false);
    videos += s.value("videos", 0);
    // Cash comes as [level, amount] pairs and is summed over launches. Pairs of any other shape
    // are ignored.
    if (s.contains("cash") && s["cash"].is_array())
      for (const auto& pair : s["cash"])
        if (pair.is_array() && pair.size() == 2 && pair[0].is_number_integer() && pair[1].is_number_integer())
          levels[pair[0].get<int>()].cash += pair[1].get<int>();
  }
  player["launches"] = launches;
  player["quit"] = quit;
  player["video_clicks"] = videos;
  player["ads"] = ads_total;
  player["revenue_micros"] = revenue_total;
  ordered_json per = ordered_json::array();
  for (const auto& [n, l] : levels) {
    // Only a logged start makes a level count as played. Income credited to a level without one
    // stays in the player's revenue_micros but appears in no level entry.
    if (l.attempts == 0) continue;
    per.push_back({{"level", n}, {"attempts", l.attempts}, {"completed", l.completed},
                   {"first_try", l.completed && !l.failed_before_complete && l.fails == 0},
                   {"fails", l.fails}, {"retries", l.retries}, {"revives", l.revives}, {"cash", l.cash},
                   {"fail_reasons", l.reasons}, {"ads", l.ads}, {"revenue_micros", l.revenue},
                   {"offers", l.offers}});
  }
  player["levels"] = per;
  return player;
}

bool ParseShard(const std::string& text, int* shard, int* shards, std::string* error) {
  const size_t slash = text.find('/');
  auto whole = [](const std::string& part, int* value) {
    // Digits only, so signs and spaces are refused, and at most six of them, so stoi cannot
    // overflow. "1/2/3" fails because the part after the first slash is "2/3".
    if (part.empty() || part.size() > 6 || part.find_first_not_of("0123456789") != std::string::npos) return false;
    *value = std::stoi(part);
    return true;
  };
  int k = 0, n = 0;
  // Both numbers are parsed into locals first, so the caller's variables are left untouched on
  // failure.
  if (slash == std::string::npos || !whole(text.substr(0, slash), &k) || !whole(text.substr(slash + 1), &n) ||
      n < 1 || n > 100000 || k < 1 || k > n) {
    if (error) *error = "shard K of N shards, with 1 <= K <= N <= 100000";
    return false;
  }
  *shard = k;
  *shards = n;
  return true;
}

namespace {

constexpr const char* kShardFile = "shard.json";
// MergeShards accepts a file only if this text matches exactly. Changing it makes shard files
// written before unusable for merging.
constexpr const char* kShardFormat = "donut-sim balance shard 1";

// These values decide whether two shards belong to the same run, since MergeShards compares them
// whole. The output folder, the job count and the content folder are left out, so shards may
// differ in those; the difficulty strings are stored beside the settings.
ordered_json Settings(const BalanceOptions& o) {
  ordered_json settings = {{"players", o.players}, {"levels", o.levels}, {"bot", o.bot}, {"seed", o.seed},
                           {"dt", o.dt}, {"profile", o.profile}, {"max_launches", o.max_launches},
                           {"offers", o.offers}};
  ordered_json mix = ordered_json::array();
  for (const SkillShare& s : o.skill_mix) mix.push_back({{"skill", s.skill}, {"weight", s.weight}});
  settings["skill_mix"] = mix;
  settings["bot_rates"] = o.bot_rates;
  return settings;
}

// Writes each (name, text) into dir; false with the message printed when one cannot be written.
bool WriteFiles(const std::filesystem::path& dir, const std::vector<std::pair<std::string, std::string>>& files,
                std::ostream& err) {
  for (const auto& [name, text] : files) {
    std::ofstream file(dir / name, std::ios::trunc | std::ios::binary);
    file << text;
    // Flushing here brings out a write error that would otherwise wait in the buffer until the
    // destructor, where it goes unnoticed. A file that failed to open fails this test as well.
    if (!file.flush()) {
      err << "donut-sim: cannot write " << (dir / name).string() << "; use a folder you can write\n";
      return false;
    }
  }
  return true;
}

// 1 with the message when a player had a launch fail, else 0.
int ReportBroken(const std::vector<std::vector<ordered_json>>& players, std::ostream& err) {
  int broken = 0;
  for (const auto& list : players)
    for (const ordered_json& p : list) broken += p.value("broken", false) ? 1 : 0;
  if (broken == 0) return 0;
  err << "donut-sim: " << broken << " player" << (broken == 1 ? "" : "s")
      << " had a launch fail; see launches.log in their folders\n";
  return 1;
}

// The report's two files, and the exit code: 1 when a player had a launch fail.
int WriteReport(const ordered_json& settings, const std::vector<std::string>& strings,
                const std::vector<std::vector<ordered_json>>& players, const std::filesystem::path& dir,
                std::ostream& out, std::ostream& err) {
  // strings and players run in parallel: players[d] holds the records of strings[d]. Both files
  // are written even when some players are broken, and only the exit code shows it.
  const ordered_json report = BuildReport(settings, strings, players);
  if (!WriteFiles(dir, {{"report.json", report.dump(1) + "\n"}, {"report.html", ReportHtml(report)}}, err)) return 1;
  int total = 0;
  for (const auto& list : players) total += static_cast<int>(list.size());
  out << "donut-sim: " << total << " players, report in " << (dir / "report.json").string() << " and "
      << (dir / "report.html").string() << "\n";
  return ReportBroken(players, err);
}

// Deals players out in turn: with 3 shards, shard 2 plays 1, 4, 7 and so on. A shard count of 0
// means the run is not split.
bool InShard(const BalanceOptions& o, int player) { return o.shards == 0 || player % o.shards == o.shard - 1; }

}  // namespace

// Returns 2 for options that make no sense and 1 for a run that failed or had a broken player. The
// options are checked before any folder is touched.
int RunBalance(const BalanceOptions& o, const std::filesystem::path& self, std::ostream& out, std::ostream& err) {
  if (o.players < 1 || o.levels < 1) {
    err << "donut-sim: --players and --levels take whole numbers above 0\n";
    return 2;
  }
  if (o.difficulties.size() > 2) {
    err << "donut-sim: --difficulty is given at most twice\n";
    return 2;
  }
  for (const std::string& d : o.difficulties)
    if (d.empty()) {
      err << "donut-sim: --difficulty takes a non-empty string\n";
      return 2;
    }
  if (o.shards < 0 || (o.shards > 0 && (o.shard < 1 || o.shard > o.shards))) {
    err << "donut-sim: --shard takes K/N with 1 <= K <= N\n";
    return 2;
  }
  std::error_code ec;
  std::filesystem::create_directories(o.out, ec);
  if (ec) {
    err << "donut-sim: --out: cannot create the folder " << o.out.string() << " (" << ec.message()
        << "); use --out DIR with a folder that can be created and written\n";
    return 1;
  }
  // hardware_concurrency may return 0 when it cannot tell, hence the floor of one job.
  const int jobs = o.jobs > 0 ? o.jobs : std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
  // With no difficulty given there is still one group, under an empty string, and nothing is
  // stored in its players' prefs.
  const std::vector<std::string> strings = o.difficulties.empty() ? std::vector<std::string>{""} : o.difficulties;

  // Every player of every string (of this shard), each a fresh install. A player's skill, sittings
  // and launch seeds come from its number alone, so any shard or process plays it the same.
  std::vector<Player> players;
  for (size_t d = 0; d < strings.size(); ++d)
    for (int i = 0; i < o.players; ++i) {
      if (!InShard(o, i)) continue;
      Player p;
      p.index = i;
      p.seed = PlayerSeed(o.seed, i);
      engine::Random rng(p.seed);
      // Skill is drawn before the sitting length from the same generator. Swapping the two or
      // adding a draw between them would change the players that a given seed produces.
      p.skill = PickSkill(o.skill_mix, rng);
      p.session_levels = 1 + rng.Range(0, 3);
      p.dir = o.out / "players" / ("d" + std::to_string(d)) / ("p" + std::to_string(i));
      // A folder left by an earlier run with the same output path is deleted first. Its logs would
      // otherwise be read as part of this player's history.
      std::filesystem::remove_all(p.dir, ec);
      std::filesystem::create_directories(p.dir, ec);
      std::string error;
      auto prefs = engine::Prefs::Open(PrefsFile(p.dir), &error);
      if (!prefs) {
        err << "donut-sim: --out: " << error << "; use --out DIR with a folder you can write\n";
        return 1;
      }
      // The stored string is the one the game keeps once it has it; the remote one only fills an empty one.
      if (!strings[d].empty()) prefs->SetString("LvlDif", strings[d]);
      players.push_back(std::move(p));
    }

  // Maps a child's process id to its index in players. That vector no longer grows from here on,
  // so indexes and references into it stay valid.
  std::map<pid_t, size_t> running;
  size_t next = 0;
  int finished = 0;
  const int total = static_cast<int>(players.size());
  if (o.progress) Progress(err, 0, total);
  auto launch = [&](size_t i) -> bool {
    Player& p = players[i];
    const pid_t pid = Spawn(LaunchArgs(o, p, self), p.dir / "launches.log");
    if (pid < 0) return false;
    // Counted only after the arguments were built, so the first launch uses number 0 for its seed
    // and clock. A failed fork is not counted.
    ++p.launches;
    running[pid] = i;
    return true;
  };
  std::vector<size_t> ready;  // players between launches
  while (finished < total) {
    // Fills the free job slots, taking players who are between launches before starting new ones.
    // An unfinished player is either running, ready or not yet started, so at least one child is
    // running when the wait below begins.
    while (static_cast<int>(running.size()) < jobs && (!ready.empty() || next < players.size())) {
      size_t i;
      if (!ready.empty()) {
        i = ready.front();
        ready.erase(ready.begin());
      } else {
        i = next++;
      }
      if (!launch(i)) {
        err << "\ndonut-sim: cannot start a launch\n";
        return 1;
      }
    }
    int status = 0;
    const pid_t pid = waitpid(-1, &status, 0);
    if (pid < 0) break;
    auto it = running.find(pid);
    // waitpid(-1) reports any child of this process, including one not started here.
    if (it == running.end()) continue;
    Player& p = players[it->second];
    // The index is copied out because erasing the entry invalidates the iterator.
    const size_t index = it->second;
    running.erase(it);
    const auto summary = LastLine(BotSummaryFile(p.dir));
    // A launch counts as good only if it ended by itself with status 0 and a summary can be read.
    // A child ended by a signal fails the first test.
    const bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && summary;
    if (!ok) p.broken = true;
    if (summary) {
      p.completed += summary->value("completed", 0);
      p.quit = summary->value("quit", false);
    }
    // A player stops on a failed launch, on quitting, on reaching the wanted number of levels or
    // at the launch limit; otherwise it queues for another. With 10 levels wanted, a player at 7
    // after its second launch goes back to ready if the limit allows a third.
    if (!ok || p.quit || p.completed >= o.levels || p.launches >= o.max_launches) {
      p.done = true;
      ++finished;
      if (o.progress) Progress(err, finished, total);
    } else {
      ready.push_back(index);
    }
  }
  if (o.progress) err << "\n";

  std::vector<std::vector<ordered_json>> records(strings.size());
  for (const Player& p : players) {
    // Recovers the group from the folder layout built above: a player under players/d1/p4 gives
    // "d1" and so index 1. The two places must change together.
    const size_t d = static_cast<size_t>(std::stoi(p.dir.parent_path().filename().string().substr(1)));
    ordered_json rec = {{"player", p.index}, {"seed", p.seed}, {"skill", p.skill}, {"completed", p.completed},
                        {"broken", p.broken}};
    const ordered_json read = ReadPlayer(p.dir);
    for (auto it = read.begin(); it != read.end(); ++it) rec[it.key()] = *it;
    records[d].push_back(std::move(rec));
  }
  // An unsplit run can write its report at once. A shard saves its raw records with the settings
  // instead, because the report needs the players of all shards.
  if (o.shards == 0) return WriteReport(Settings(o), strings, records, o.out, out, err);

  ordered_json shard = {{"format", kShardFormat}, {"settings", Settings(o)}, {"difficulties", strings},
                        {"shard", o.shard}, {"shards", o.shards}};
  shard["players"] = records;
  if (!WriteFiles(o.out, {{kShardFile, shard.dump() + "\n"}}, err)) return 1;
  out << "donut-sim: shard " << o.shard << "/" << o.shards << ", " << total << " players, results in "
      << (o.out / kShardFile).string() << "; merge the shards with donut-sim balance-merge\n";
  return ReportBroken(records, err);
}

namespace {

// Reads and checks each shard before creating the output folder, so a refused merge writes
// nothing. Wrong sets of folders return 2, and unreadable or damaged files return 1.
int MergeShards(const std::filesystem::path& out_dir, const std::vector<std::filesystem::path>& shard_dirs,
                std::ostream& out, std::ostream& err) {
  const auto usage = [&](const std::string& problem) {
    err << "donut-sim: balance-merge: " << problem << "\n";
    return 2;
  };
  if (shard_dirs.empty()) return usage("no shard folders; give OUT and then every shard's --out folder");
  ordered_json settings, strings;
  int shards = 0;
  std::vector<std::filesystem::path> seen;  // the folder of each shard number, once found
  std::vector<std::vector<ordered_json>> records;
  for (const std::filesystem::path& dir : shard_dirs) {
    const std::filesystem::path file = dir / kShardFile;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
      err << "donut-sim: balance-merge: " << file.string()
          << " cannot be read; give the --out folders of `donut-sim balance --shard K/N` runs\n";
      return 1;
    }
    const ordered_json j = ordered_json::parse(in, nullptr, false);
    // The tests run left to right, so each field's presence and kind are known before it is used.
    // There must be one player list per difficulty string, as the lists are matched by position.
    const bool shaped = j.is_object() && j.value("format", "") == kShardFormat && j.contains("settings") &&
                        j["settings"].is_object() && j.contains("difficulties") && j["difficulties"].is_array() &&
                        j.value("shard", 0) >= 1 && j.value("shards", 0) >= j.value("shard", 0) &&
                        j.contains("players") && j["players"].is_array() &&
                        j["players"].size() == j["difficulties"].size();
    if (!shaped) {
      err << "donut-sim: balance-merge: " << file.string()
          << " is damaged or not a balance shard; run that shard again\n";
      return 1;
    }
    const int k = j["shard"].get<int>();
    // The first shard sets the reference that the others must equal. Since the shard count is at
    // least 1, seen is no longer empty after this branch and it runs once.
    if (seen.empty()) {
      settings = j["settings"];
      strings = j["difficulties"];
      shards = j["shards"].get<int>();
      seen.resize(static_cast<size_t>(shards));
      records.resize(strings.size());
    } else if (j["settings"] != settings || j["difficulties"] != strings || j["shards"].get<int>() != shards) {
      return usage(dir.string() + " is a shard of another run than " + seen[0].string() +
                   " (other settings, difficulty strings or shard count); merge the shards of one run");
    }
    // An empty path marks a shard number not met so far. Taking one twice would count its players
    // double.
    if (!seen[static_cast<size_t>(k - 1)].empty())
      return usage("shard " + std::to_string(k) + "/" + std::to_string(shards) + " is given twice (" +
                   seen[static_cast<size_t>(k - 1)].string() + " and " + dir.string() + "); give each shard once");
    seen[static_cast<size_t>(k - 1)] = dir;
    // Each list must hold exactly this shard's players, in order.
    const int players = settings.value("players", 0);
    for (size_t d = 0; d < strings.size(); ++d) {
      // Follows the dealing of InShard. For shard 2 of 3 with 10 players, expect runs 1, 4, 7 and
      // ends at 10, which is not below 10, so the list is complete; a list cut off after 4 leaves
      // expect at 7 and is refused.
      int expect = k - 1;
      for (const ordered_json& p : j["players"][d]) {
        if (!p.is_object() || p.value("player", -1) != expect || !p.contains("levels") || !p["levels"].is_array()) {
          err << "donut-sim: balance-merge: " << file.string()
              << " is damaged (its players are not those of its shard); run that shard again\n";
          return 1;
        }
        records[d].push_back(p);
        expect += shards;
      }
      if (expect < players) {
        err << "donut-sim: balance-merge: " << file.string() << " is damaged (it lacks players of its shard); run that shard again\n";
        return 1;
      }
    }
  }
  std::string missing;
  // Gathers the numbers of all absent shards, counted from 1, so that one message names them
  // together.
  for (size_t k = 0; k < seen.size(); ++k)
    if (seen[k].empty()) missing += (missing.empty() ? "" : ", ") + std::to_string(k + 1);
  if (!missing.empty())
    return usage("shard" + std::string(missing.find(',') == std::string::npos ? " " : "s ") + missing + " of " +
                 std::to_string(shards) + " missing; give every shard's folder, or the report would be partial");
  // Records were appended in the order the folders were given. Sorting by player number restores
  // the order of an unsplit run, so the order of the arguments does not affect the report.
  for (auto& list : records)
    std::stable_sort(list.begin(), list.end(), [](const ordered_json& a, const ordered_json& b) {
      return a["player"].get<int>() < b["player"].get<int>();
    });
  std::error_code ec;
  std::filesystem::create_directories(out_dir, ec);
  if (ec) {
    err << "donut-sim: balance-merge: cannot create the folder " << out_dir.string() << " (" << ec.message()
        << "); give an OUT folder that can be created and written\n";
    return 1;
  }
  std::vector<std::string> names;
  for (const auto& s : strings) names.push_back(s.is_string() ? s.get<std::string>() : "");
  return WriteReport(settings, names, records, out_dir, out, err);
}

}  // namespace

int MergeBalance(const std::filesystem::path& out_dir, const std::vector<std::filesystem::path>& shard_dirs,
                 std::ostream& out, std::ostream& err) {
  // A shard file that is well formed JSON but holds a value of the wrong kind somewhere deep.
  try {
    // Parsing runs without exceptions, but value() and get() still throw when a field has another
    // type than expected. Catching here turns that into a message and exit code 1.
    return MergeShards(out_dir, shard_dirs, out, err);
  } catch (const nlohmann::json::exception&) {
    err << "donut-sim: balance-merge: a shard file is damaged (a value of the wrong kind); run its shard again\n";
    return 1;
  }
}

}  // namespace sim
