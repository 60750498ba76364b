// The soak rules over crafted histories: a reward is paid at most once per video asked for (a
// display failure counts as one, a new launch owes nothing for an earlier launch's video), the
// stored cash is never negative, the visible level never goes down, within or across launches;
// other services' lines are ignored and a torn last line of a file is skipped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/bot/soak_check.h"
#include "support/temp_dir.h"

namespace tools::bot {
namespace {

using nlohmann::json;

// Builds event-log lines as JSON and feeds them to a SoakChecker, then compares its verdict with
// the expected one. The helpers shape one line per kind; the checker carries state from line to
// line, so the order of a history matters as much as its contents. The tests reach the rules three
// ways: parsed lines through Line, live values through Sample, and a file on disk through
// ReadHistory.
json Soak(const char* kind, json fields = json::object()) {
  json line = {{"t", 1.5}, {"service", kSoakService}, {"kind", kind}};
  // Copied after the defaults, so a passed field named t, service or kind would replace the one
  // set above.
  for (auto& [k, v] : fields.items()) line[k] = v;
  return line;
}
json Launch(int cash, int level) { return Soak("launch", {{"cash", cash}, {"visible_level", level}}); }
json Start(int cash, int level) { return Soak("level_start", {{"cash", cash}, {"visible_level", level}}); }
json Video(const char* outcome = "shown") { return Soak("video_shown", {{"network", "MAX"}, {"outcome", outcome}}); }
json Paid() { return Soak("reward_paid", {{"placement", "LevelComplete_MultiReward"}}); }

TEST(SoakChecker, JudgesHistories) {
  struct Case {
    const char* name;
    std::vector<json> lines;
    std::string violation;  // a part of the expected message; "" when the history keeps the rules
  } cases[] = {
      {"one reward per video", {Launch(0, 0), Video(), Paid(), Start(10, 0), Video(), Paid()}, ""},
      {"a video without a reward", {Launch(0, 0), Video(), Video(), Paid()}, ""},
      {"a display failure may pay", {Launch(0, 0), Video("display_failed"), Paid()}, ""},
      {"reward paid twice", {Launch(0, 0), Video(), Paid(), Paid()}, "paid twice for one shown video"},
      {"two videos owe two rewards, not three", {Launch(0, 0), Video(), Video(), Paid(), Paid()}, "paid twice"},
      {"reward without any video", {Launch(0, 0), Paid()}, "without a shown video"},
      {"a new launch owes nothing", {Launch(0, 0), Video(), Launch(0, 0), Paid()}, "paid twice"},
      {"cash negative", {Launch(0, 0), Start(-1, 0)}, "stored cash is negative: -1"},
      {"level goes down", {Launch(0, 3), Start(5, 2)}, "visible level went down from 3 to 2"},
      {"level goes down across launches", {Launch(0, 4), Start(0, 5), Launch(0, 4)}, "from 5 to 4 (launch 2"},
      {"level stays or rises", {Launch(0, 1), Start(0, 1), Start(0, 2), Launch(0, 2)}, ""},
      {"line without values", {Soak("level_start", {{"cash", 1}})}, "without whole cash and visible_level"},
      {"unknown kind", {Soak("teleport")}, "unknown soak line kind"},
      {"other services ignored",
       {Launch(0, 0), {{"t", 1}, {"service", "AppMetrica"}, {"kind", "reward_paid"}}, Video(), Paid()},
       ""},
  };
  for (const Case& c : cases) {
    // A fresh checker per case, so no unpaid video, level or violation leaks into the next
    // history.
    SoakChecker checker;
    for (const json& line : c.lines) checker.Line(line);
    // An empty expectation needs its own branch: find("") matches at 0 in any string, so the
    // search below would pass even for a broken history.
    if (c.violation.empty()) {
      EXPECT_TRUE(checker.Ok()) << c.name << ": " << checker.Violation();
    } else {
      EXPECT_NE(checker.Violation().find(c.violation), std::string::npos) << c.name << ": " << checker.Violation();
    }
  }
}

TEST(SoakChecker, LiveSamplesKeepTheFirstViolation) {
  SoakChecker checker;
  checker.Line(Launch(0, 2));
  // Level 2 equals the launch's level, and staying level is allowed.
  checker.Sample(7, 2, 3.0);
  EXPECT_TRUE(checker.Ok());
  checker.Sample(7, 1, 4.25);
  // Negative cash breaks a rule too, but the message must still be about the level drop one sample
  // earlier.
  checker.Sample(-3, 1, 5.0);
  // Compared whole, not by part, which also pins the launch number and the sample's own time,
  // 4.25.
  EXPECT_EQ(checker.Violation(), "visible level went down from 2 to 1 (launch 1, t=4.25 s)");
}

TEST(SoakChecker, ReadsAnEventLogFileAndCounts) {
  testing_support::TempDir dir;
  std::string text;
  for (const json& line : {Launch(0, 0), Start(0, 0), Video(), Paid(), Start(40, 1), Launch(40, 1), Start(40, 1)})
    text += line.dump() + "\n";
  // The fragment has no closing brace or newline. ReadHistory must still succeed, and the counts
  // below must come from the seven whole lines alone.
  const auto file = dir.Write("events.jsonl", text + R"({"t": 9, "service": "Soak", "kind": "rew)");  // torn last line
  SoakChecker checker;
  std::string error;
  ASSERT_TRUE(checker.ReadHistory(file, &error)) << error;
  EXPECT_TRUE(checker.Ok()) << checker.Violation();
  EXPECT_EQ(checker.Launches(), 2);
  // One per level_start line, across both launches: one before the video, two after it.
  EXPECT_EQ(checker.LevelsPlayed(), 3);
  EXPECT_EQ(checker.VideosShown(), 1);
  EXPECT_EQ(checker.RewardsPaid(), 1);

  const auto twice = dir.Write("twice.jsonl", Launch(0, 0).dump() + "\n" + Video().dump() + "\n" + Paid().dump() +
                                                  "\n" + Paid().dump() + "\n");
  SoakChecker judged;
  // Reading succeeds although the history breaks a rule: the result tells only whether the file
  // was read, and the verdict is asked for separately.
  ASSERT_TRUE(judged.ReadHistory(twice, &error));
  EXPECT_NE(judged.Violation().find("paid twice"), std::string::npos) << judged.Violation();

  // A file that can't be opened is a failed read, not an empty history, and the error has to name
  // it.
  EXPECT_FALSE(SoakChecker().ReadHistory(dir.Path() / "missing.jsonl", &error));
  EXPECT_NE(error.find("missing.jsonl"), std::string::npos);
}

}  // namespace
}  // namespace tools::bot
