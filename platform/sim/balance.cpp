// The balance runner: players as launches of donut-sim in child processes, and the report.
#include "platform/sim/balance.h"

#include <sys/wait.h>
#include <fcntl.h>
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

// Turns a seed and a number into a new seed, in unsigned arithmetic that wraps by definition.
// Equal inputs give equal results on any machine, which makes a run repeatable; a change here
// changes every player and launch of existing run seeds.
uint64_t Mix(uint64_t a, uint64_t b) {
  uint64_t z = a * 0x9E3779B97F4A7C15ull + b + 0x632BE59BD9B4E019ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// One simulated person across launches. launches and completed carry over from child to child;
// quit means the bot gave up, broken that a launch failed, and either ends this player's run.
struct Player {
  int index = 0;
  uint64_t seed = 0;
  double skill = 1;
  int session_levels = 1;  // levels per launch: how long this person plays at a sitting
  std::filesystem::path dir;
  int launches = 0, completed = 0;
  bool quit = false, done = false, broken = false;
};

// Weighted draw: r walks down the weights until it falls inside one. With 0.3:2,0.9:1 the total is
// 3; a random value of 0.5 gives 1.5, below 2, so skill 0.3, while 0.8 gives 2.4, then 0.4 after
// subtracting 2, so skill 0.9. The mix must not be empty.
double PickSkill(const std::vector<SkillShare>& mix, engine::Random& rng) {
  double total = 0;
  for (const SkillShare& s : mix) total += s.weight;
  double r = rng.Value() * total;
  for (const SkillShare& s : mix) {
    if (r < s.weight) return s.skill;
    r -= s.weight;
  }
  // Reached when rounding leaves r at or just past the last weight.
  return mix.back().skill;
}

// The launch's device clock: one day later for every launch, the same hour.
std::string LaunchClock(int launch) {
  char buf[32];
  // Months are cut to 28 days so that every date exists: launch 0 is 2026-01-01, launch 27 is
  // 01-28 and launch 28 is 02-01. After 336 launches the dates start over, with the same year.
  std::snprintf(buf, sizeof buf, "2026-%02d-%02dT09:00", 1 + (launch / 28) % 12, 1 + launch % 28);
  return buf;
}

std::vector<std::string> LaunchArgs(const BalanceOptions& o, const Player& p, const std::filesystem::path& self) {
  std::ostringstream dt, skill;
  // 17 significant digits let a double survive the trip through text, so the child plays with
  // exactly the same step and skill.
  dt.precision(17);
  dt << o.dt;
  skill.precision(17);
  skill << p.skill;
  // The last launch is cut to what is left: with 10 levels wanted, 8 completed and 4 per session,
  // the child gets --levels 2 and --seconds 540 (240 per level plus 60). The seed and clock use
  // the launch count before it is raised, so the first launch is number 0.
  const int remaining = std::max(1, o.levels - p.completed);
  return {self.string(), "run", "--data", p.dir.string(), "--content", o.content_dir.string(),
          "--seed", std::to_string(Mix(p.seed, static_cast<uint64_t>(p.launches))), "--bot", o.bot,
          "--skill", skill.str(), "--levels", std::to_string(std::min(remaining, p.session_levels)),
          "--dt", dt.str(), "--profile", o.profile, "--clock", LaunchClock(p.launches),
          "--seconds", std::to_string(240 * std::min(remaining, p.session_levels) + 60)};
}

// Starts one child; its output goes to the player's launches.log. -1 when fork fails.
pid_t Spawn(const std::vector<std::string>& args, const std::filesystem::path& log) {
  // The pointers refer to the strings in args, which must outlive execv. The list is built before
  // fork so that the child has no memory to allocate for it. The const_cast fits execv's
  // signature; it does not modify the strings.
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = fork();
  // The parent leaves here, with the child's pid or with -1; everything below runs in the child.
  if (pid != 0) return pid;
  // Appending keeps the output of all of a player's launches in one file. If the log cannot be
  // opened, the child keeps the parent's output streams.
  const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  if (fd >= 0) {
    dup2(fd, 1);
    dup2(fd, 2);
    close(fd);
  }
  execv(argv[0], argv.data());
  // Reached when execv fails. _exit skips the exit handlers and stream buffers copied from the
  // parent, which would otherwise run or be written twice; the non-zero code makes RunBalance mark
  // the player as broken.
  _exit(127);
}

// Gives nothing for a missing file, an empty one, or a last line that is not valid JSON, for
// example one cut off in the middle.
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
  // Whole-number division: 5 of 20 players fill 5 * 30 / 20 = 7 cells and leave 23 dots. The
  // carriage return redraws the same line.
  const int filled = total > 0 ? done * kWidth / total : kWidth;
  err << "\r[" << std::string(static_cast<size_t>(filled), '#') << std::string(static_cast<size_t>(kWidth - filled), '.')
      << "] " << done << "/" << total << " players" << std::flush;
}

// "LVL_12" gives 12. Keys without the prefix, without digits or with a number too large for int
// give 0, which the caller skips.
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
  while (std::getline(in, part, ',')) {
    SkillShare s;
    const size_t colon = part.find(':');
    char* end = nullptr;
    const std::string skill = part.substr(0, colon);
    s.skill = std::strtod(skill.c_str(), &end);
    // *end rejects trailing text such as "0.3x", and the negated range check also rejects NaN, for
    // which both comparisons are false. An empty part, as in "0.3,,0.9", fails here too.
    if (skill.empty() || *end || !(s.skill >= 0 && s.skill <= 1))
      return fail("--skill-mix: \"" + part + "\": a skill is a number from 0 to 1");
    if (colon != std::string::npos) {
      const std::string weight = part.substr(colon + 1);
      s.weight = std::strtod(weight.c_str(), &end);
      // An infinite weight would make the total in PickSkill infinite and the draw meaningless. A
      // part without a colon keeps the default weight of SkillShare.
      if (weight.empty() || *end || !(s.weight > 0) || !std::isfinite(s.weight))
        return fail("--skill-mix: \"" + part + "\": a weight is a number above 0");
    }
    mix.push_back(s);
  }
  if (mix.empty()) return fail("--skill-mix takes skills such as 0.3,0.9 or 0.3:2,0.9:1");
  return mix;
}

// Depends on the run seed and the index but not on the difficulty, so player 5 has the same skill,
// session length and launch seeds under both strings, and the two runs can be compared person by
// person.
uint64_t PlayerSeed(uint64_t run_seed, int player) { return Mix(run_seed, static_cast<uint64_t>(player) + 1); }

// Rebuilds one player's history from two files: attempts, results and ads from the event log,
// launches, quitting and cash from the bot's summaries. Lines that are not JSON objects are
// skipped.
ordered_json ReadPlayer(const std::filesystem::path& dir) {
  // Per level number: what the analytics events and the bot's summaries say.
  struct Level {
    int attempts = 0, completions = 0, fails = 0, retries = 0, revives = 0, cash = 0;
    bool failed_before_complete = false, completed = false;
    std::map<std::string, int> reasons, ads;
  };
  std::map<int, Level> levels;
  std::map<std::string, int> ads_total;
  // Revenue lines name no level, so each ad is credited to the level started last. Ads before the
  // first Start count in the player's total alone.
  int current = 0;
  std::ifstream events(EventsFile(dir));
  std::string text;
  while (std::getline(events, text)) {
    const nlohmann::json line = nlohmann::json::parse(text, nullptr, false);
    if (!line.is_object() || line.value("service", "") != "AppMetrica") continue;
    const std::string kind = line.value("kind", "");
    if (kind == "revenue") {
      const std::string type = line.value("ad_type", "unknown");
      if (type == "banner") continue;  // shown all the time; not a decision anyone makes
      ++ads_total[type];
      if (current > 0) ++levels[current].ads[type];
      continue;
    }
    if (kind != "event" || line.value("name", "") != "GameData") continue;
    // The payload is JSON text inside a JSON line, hence the second parse.
    const nlohmann::json data = nlohmann::json::parse(line.value("json", ""), nullptr, false);
    if (!data.is_object()) continue;
    for (const auto& [key, value] : data.items()) {
      const int n = LevelNumber(key);
      if (n <= 0) continue;
      Level& l = levels[n];
      if (value == "Start") {
        current = n;
        ++l.attempts;
      } else if (value == "Complete") {
        ++l.completions;
        if (!l.completed && l.fails == 0) l.failed_before_complete = false;
        l.completed = true;
      } else if (value == "Restart" || value == "InGame_Restart" || value == "Retry") {
        // The exact names are tested before the search for "Revive", which accepts any string
        // containing it. A failure arrives as an object: {"Fail": "x"} adds one to reason "x", and
        // a reason that is not a string counts as "unknown".
        ++l.retries;
      } else if (value == "Revive" || (value.is_string() && value.get<std::string>().find("Revive") != std::string::npos)) {
        ++l.revives;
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
    // One summary line stands for one launch. The cash entries are [level, amount] pairs: [3, 120]
    // adds 120 to level 3, and pairs of another shape are ignored.
    ++launches;
    quit = quit || s.value("quit", false);
    videos += s.value("videos", 0);
    if (s.contains("cash") && s["cash"].is_array())
      for (const auto& pair : s["cash"])
        if (pair.is_array() && pair.size() == 2 && pair[0].is_number_integer() && pair[1].is_number_integer())
          levels[pair[0].get<int>()].cash += pair[1].get<int>();
  }
  player["launches"] = launches;
  player["quit"] = quit;
  player["video_clicks"] = videos;
  player["ads"] = ads_total;
  ordered_json per = ordered_json::array();
  for (const auto& [n, l] : levels) {
    // Cash or a stray event can create an entry for a level that has no Start; such levels are
    // left out.
    if (l.attempts == 0) continue;
    // first_try needs a completion and no recorded failure at all, including one from a later
    // replay. Retries do not count against it.
    per.push_back({{"level", n}, {"attempts", l.attempts}, {"completed", l.completed},
                   {"first_try", l.completed && !l.failed_before_complete && l.fails == 0},
                   {"fails", l.fails}, {"retries", l.retries}, {"revives", l.revives}, {"cash", l.cash},
                   {"fail_reasons", l.reasons}, {"ads", l.ads}});
  }
  player["levels"] = per;
  return player;
}

// Writes a row for every level from 1 to the limit, with zeros where nobody got that far, so both
// difficulties have rows for the same levels. Levels above the limit are ignored.
ordered_json SummariseLevels(const std::vector<ordered_json>& players, int levels) {
  ordered_json out = ordered_json::array();
  for (int n = 1; n <= levels; ++n) {
    int started = 0, attempts = 0, first_try = 0, completed = 0, fails = 0, revives = 0;
    long long cash = 0;
    std::map<std::string, int> reasons, ads;
    for (const ordered_json& p : players)
      for (const auto& l : p["levels"]) {
        if (l["level"] != n) continue;
        ++started;
        attempts += l["attempts"].get<int>();
        first_try += l["first_try"].get<bool>() ? 1 : 0;
        completed += l["completed"].get<bool>() ? 1 : 0;
        fails += l["fails"].get<int>();
        revives += l["revives"].get<int>();
        cash += l["cash"].get<int>();
        for (const auto& [k, v] : l["fail_reasons"].items()) reasons[k] += v.get<int>();
        for (const auto& [k, v] : l["ads"].items()) ads[k] += v.get<int>();
      }
    // Rounds to four decimals, so 2 of 3 gives 0.6667, and returns 0 when there is nothing to
    // divide by. The divisor varies: players who started for the completion rates, players who
    // completed for mean_cash, and failures for revive_rate.
    auto rate = [](double a, double b) { return b > 0 ? std::round(a / b * 1e4) / 1e4 : 0.0; };
    out.push_back({{"level", n}, {"players", started}, {"attempts", attempts},
                   {"first_try_completion", rate(first_try, started)}, {"completion", rate(completed, started)},
                   {"fails", fails}, {"fail_reasons", reasons},
                   {"mean_cash", rate(static_cast<double>(cash), completed)}, {"ads", ads},
                   {"revive_rate", rate(revives, fails)}});
  }
  return out;
}

// Returns 2 for unusable options, 1 when files, launches or any player fail, and 0 otherwise. A
// broken player does not stop the run: the others finish and the report is written before the 1 is
// returned.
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
  std::error_code ec;
  std::filesystem::create_directories(o.out, ec);
  if (ec) {
    err << "donut-sim: --out: cannot create the folder " << o.out.string() << " (" << ec.message()
        << "); use --out DIR with a folder that can be created and written\n";
    return 1;
  }
  // hardware_concurrency may return 0 when the count is unknown, so at least one job is forced;
  // with none the loop below could not start a child.
  const int jobs = o.jobs > 0 ? o.jobs : std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
  // Without a --difficulty there is still one run, with an empty string: the preference stays
  // unset and the report calls it "(content)".
  const std::vector<std::string> strings = o.difficulties.empty() ? std::vector<std::string>{""} : o.difficulties;

  // Every player of every string, each a fresh install.
  std::vector<Player> players;
  for (size_t d = 0; d < strings.size(); ++d)
    for (int i = 0; i < o.players; ++i) {
      Player p;
      p.index = i;
      p.seed = PlayerSeed(o.seed, i);
      // The skill is drawn before the session length from the same generator. Swapping the two, or
      // adding a draw ahead of them, changes every player of a given seed.
      engine::Random rng(p.seed);
      p.skill = PickSkill(o.skill_mix, rng);
      p.session_levels = 1 + rng.Range(0, 3);
      p.dir = o.out / "players" / ("d" + std::to_string(d)) / ("p" + std::to_string(i));
      // Files of an earlier run must go, because ReadPlayer counts whole files and launches.log is
      // appended to.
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

  // Maps a child's pid to its player's index. A player is in at most one of running and ready, so
  // no two children use the same folder at once.
  std::map<pid_t, size_t> running;
  size_t next = 0;
  int finished = 0;
  const int total = static_cast<int>(players.size());
  if (o.progress) Progress(err, 0, total);
  auto launch = [&](size_t i) -> bool {
    Player& p = players[i];
    const pid_t pid = Spawn(LaunchArgs(o, p, self), p.dir / "launches.log");
    if (pid < 0) return false;
    ++p.launches;
    running[pid] = i;
    return true;
  };
  std::vector<size_t> ready;  // players between launches
  while (finished < total) {
    while (static_cast<int>(running.size()) < jobs && (!ready.empty() || next < players.size())) {
      size_t i;
      // Players between launches go ahead of new ones, the longest waiting first.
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
    // Blocks until some child ends. With finished below total and at least one job, the loop above
    // has left a child running to wait for.
    const pid_t pid = waitpid(-1, &status, 0);
    if (pid < 0) break;
    auto it = running.find(pid);
    // A child that was not started by this loop is ignored.
    if (it == running.end()) continue;
    Player& p = players[it->second];
    const size_t index = it->second;
    running.erase(it);
    const auto summary = LastLine(BotSummaryFile(p.dir));
    // A good launch needs a normal exit, code 0 and a readable summary. Death by a signal or the
    // 127 from Spawn fails the test and ends the player's run.
    const bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && summary;
    if (!ok) p.broken = true;
    if (summary) {
      p.completed += summary->value("completed", 0);
      p.quit = summary->value("quit", false);
    }
    // With 10 levels wanted and 4 per session, a player who completes everything takes three
    // launches of 4, 4 and 2 levels, if max_launches allows three. Anyone not finished goes back
    // to the end of ready.
    if (!ok || p.quit || p.completed >= o.levels || p.launches >= o.max_launches) {
      p.done = true;
      ++finished;
      if (o.progress) Progress(err, finished, total);
    } else {
      ready.push_back(index);
    }
  }
  if (o.progress) err << "\n";

  ordered_json report;
  report["settings"] = {{"players", o.players}, {"levels", o.levels}, {"bot", o.bot}, {"seed", o.seed},
                        {"dt", o.dt}, {"profile", o.profile}, {"max_launches", o.max_launches}};
  ordered_json mix = ordered_json::array();
  for (const SkillShare& s : o.skill_mix) mix.push_back({{"skill", s.skill}, {"weight", s.weight}});
  report["settings"]["skill_mix"] = mix;
  report["runs"] = ordered_json::array();
  int broken = 0;
  for (size_t d = 0; d < strings.size(); ++d) {
    std::vector<ordered_json> list;
    for (const Player& p : players) {
      // Players of all strings share one vector; the folder above the player's own, "d0" or "d1",
      // tells which string each belongs to.
      if (p.dir.parent_path().filename() != "d" + std::to_string(d)) continue;
      ordered_json rec = {{"player", p.index}, {"seed", p.seed}, {"skill", p.skill}, {"completed", p.completed},
                          {"broken", p.broken}};
      broken += p.broken ? 1 : 0;
      const ordered_json read = ReadPlayer(p.dir);
      // Merges the history into the record; SummariseLevels then reads its "levels" key.
      for (auto it = read.begin(); it != read.end(); ++it) rec[it.key()] = *it;
      list.push_back(std::move(rec));
    }
    ordered_json run = {{"difficulty", strings[d].empty() ? "(content)" : strings[d]}};
    run["levels"] = SummariseLevels(list, o.levels);
    run["players"] = list;
    report["runs"].push_back(std::move(run));
  }
  for (const auto& [name, text] : {std::pair{"report.json", report.dump(1) + "\n"}, std::pair{"report.html", ReportHtml(report)}}) {
    std::ofstream file(o.out / name, std::ios::trunc | std::ios::binary);
    file << text;
    // Flushing before the check brings out errors that would otherwise appear when the file
    // closes, unseen. It also catches a file that could not be opened.
    if (!file.flush()) {
      err << "donut-sim: --out: cannot write " << (o.out / name).string()
          << "; use --out DIR with a folder you can write\n";
      return 1;
    }
  }
  out << "donut-sim: " << total << " players, report in " << (o.out / "report.json").string() << " and "
      << (o.out / "report.html").string() << "\n";
  if (broken > 0) {
    err << "donut-sim: " << broken << " player" << (broken == 1 ? "" : "s")
        << " had a launch fail; see launches.log in their folders\n";
    return 1;
  }
  return 0;
}

}  // namespace sim
