// The soak rules.
#include "tools/bot/soak_check.h"

#include <cstdio>
#include <fstream>

namespace tools::bot {
namespace {

// Clears *ok on a missing or non-integer field (12.0 counts as non-integer) and never sets it, so
// one flag can cover several reads.
int IntField(const nlohmann::json& line, const char* key, bool* ok) {
  const auto it = line.find(key);
  if (it == line.end() || !it->is_number_integer()) {
    *ok = false;
    return 0;
  }
  return it->get<int>();
}

std::string TextField(const nlohmann::json& line, const char* key) {
  const auto it = line.find(key);
  return it != line.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

// The first message wins, and since Ok() tests for an empty text, a violation once set stays for
// the checker's life.
void SoakChecker::Fail(std::string message, double t) {
  if (!violation_.empty()) return;
  char where[64];
  std::snprintf(where, sizeof where, " (launch %d, t=%.2f s)", launches_, t);
  violation_ = std::move(message) + where;
}

void SoakChecker::Sample(int cash, int visible_level, double t) {
  if (cash < 0) Fail("stored cash is negative: " + std::to_string(cash), t);
  // The first sample has nothing to compare with. last_level_ is not reset at a launch, so 7
  // stored by one launch and 6 by the next fails, while 7 and 7 passes.
  if (have_level_ && visible_level < last_level_)
    Fail("visible level went down from " + std::to_string(last_level_) + " to " + std::to_string(visible_level), t);
  have_level_ = true;
  last_level_ = visible_level;
}

void SoakChecker::Values(const nlohmann::json& line, double t) {
  bool ok = true;
  const int cash = IntField(line, "cash", &ok);
  const int level = IntField(line, "visible_level", &ok);
  if (!ok) {
    // Leaves before Sample, or the 0 standing in for a missing field would be judged as a real
    // level.
    Fail("soak line without whole cash and visible_level: " + line.dump(), t);
    return;
  }
  Sample(cash, level, t);
}

void SoakChecker::Line(const nlohmann::json& line) {
  if (!line.is_object() || TextField(line, "service") != kSoakService) return;
  const auto t_it = line.find("t");
  const double t = t_it != line.end() && t_it->is_number() ? t_it->get<double>() : 0.0;
  const std::string kind = TextField(line, "kind");
  if (kind == "launch") {
    // Counted before the values are judged, so a failure on this line names the new launch.
    ++launches_;
    video_unpaid_ = false;  // a new process cannot pay for an earlier process's video
    Values(line, t);
  } else if (kind == "level_start") {
    ++levels_played_;
    Values(line, t);
  } else if (kind == "sample") {
    Values(line, t);
  } else if (kind == "video_shown") {
    ++videos_shown_;
    // A flag, not a count: video, video, paid, paid fails at the second payout, because the two
    // videos together allow only one.
    video_unpaid_ = true;
    last_network_ = TextField(line, "network");
  } else if (kind == "reward_paid") {
    ++rewards_paid_;
    const std::string placement = TextField(line, "placement");
    if (!video_unpaid_)
      Fail(videos_shown_ == 0 ? "rewarded reward paid (" + placement + ") without a shown video"
                              : "rewarded reward paid twice for one shown video (" + placement + ", " +
                                    last_network_ + ")",
           t);
    video_unpaid_ = false;
  } else {
    Fail("unknown soak line kind \"" + kind + "\"", t);
  }
}

// Feeds the same counters and state as live lines, so it has to run before the current launch's
// first line for levels to be compared in order.
bool SoakChecker::ReadHistory(const std::filesystem::path& events_file, std::string* error) {
  std::ifstream in(events_file, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot read event log " + events_file.string();
    return false;
  }
  for (std::string text; std::getline(in, text);) {
    if (text.empty()) continue;
    // With exceptions off, broken text parses to a discarded value, which is not an object and so
    // falls through the test below.
    const nlohmann::json line = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (line.is_object()) Line(line);
  }
  return true;
}

}  // namespace tools::bot
