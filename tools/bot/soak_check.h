// SoakChecker: the rules a long random run must keep, judged from the lines the monkey writes to
// the event log (service "Soak") and from live samples: the stored cash is never negative, the
// visible level never goes down (across launches too), and a rewarded video pays its reward at most
// once. Plain logic over JSON lines, so one data folder's whole events.jsonl can be judged the same
// way the running monkey judges it. Limits: only the first broken rule is kept.
#pragma once
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace tools::bot {

inline constexpr const char* kSoakService = "Soak";

class SoakChecker {
 public:
  // One event-log line ({"t", "service", "kind", ...}); lines of other services are ignored. Kinds:
  //   "launch" {cash, visible_level}        a new process on the folder: no video is pending
  //   "level_start" {cash, visible_level}   a start of play
  //   "sample" {cash, visible_level}        the stored values at some moment
  //   "video_shown" {network, outcome}      a rewarded video was asked to show: put up ("shown") or
//                                         refused ("display_failed"; a network may pay for it)
  //   "reward_paid" {placement}             the game paid a rewarded video's reward
  void Line(const nlohmann::json& line);
  // The stored values now (not written to the log: the monkey samples every frame).
  void Sample(int cash, int visible_level, double t);
  // Every line of an events.jsonl in order; false with *error when it cannot be read. Lines that are
  // not JSON objects (a torn last line) are skipped.
  bool ReadHistory(const std::filesystem::path& events_file, std::string* error);

  bool Ok() const { return violation_.empty(); }
  // The first broken rule as one line, or "".
  const std::string& Violation() const { return violation_; }
  int Launches() const { return launches_; }
  int LevelsPlayed() const { return levels_played_; }
  int VideosShown() const { return videos_shown_; }
  int RewardsPaid() const { return rewards_paid_; }

 private:
  void Fail(std::string message, double t);
  void Values(const nlohmann::json& line, double t);

  std::string violation_;
  int launches_ = 0, levels_played_ = 0, videos_shown_ = 0, rewards_paid_ = 0;
  bool have_level_ = false;
  int last_level_ = 0;
  bool video_unpaid_ = false;  // a video asked for since the last payout in this launch
  std::string last_network_;
};

}  // namespace tools::bot
