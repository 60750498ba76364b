// donut-sim as a user meets it: its command line, script validation, the data folder across
// launches and its refusal of a damaged settings file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/engine/prefs.h"
#include "support/run_sim.h"
#include "support/temp_dir.h"

namespace {

using testing_support::RunSim;
using testing_support::SimResult;
using testing_support::Slurp;
using Result = SimResult;

// GoogleTest builds a new fixture for every test, so each has a temporary folder of its own. The
// data folder is named here but not created, so its existence after a run shows how far that run
// got.
class DonutSim : public ::testing::Test {
 protected:
  Result Run(const std::string& args) { return RunSim(args, dir_.Path()); }
  std::string Data() const { return (dir_.Path() / "data").string(); }

  testing_support::TempDir dir_;
};

TEST_F(DonutSim, BadArgumentsGiveUsageAndExitTwo) {
  // The list covers a missing or unknown command, a required option left out, an option without
  // its value, bad values and options the command does not have. The usage text has to be on
  // stderr.
  for (const char* args : {"", "fly", "run", "run --data", "run --data d --seconds -1", "run --data d --dt 0",
                           "run --data d --seed x", "run --data d --bogus 1", "prefs", "check --seed 3"}) {
    const Result r = Run(args);
    EXPECT_EQ(r.code, 2) << args;
    EXPECT_NE(r.err.find("usage:"), std::string::npos) << args;
  }
}

struct ScriptCase {
  const char* text;
  const char* expected;
};

// Apart from the first row the scripts parse as JSON, so they reach the checks on structure and
// values. The expected texts are fragments looked for in stderr.
TEST_F(DonutSim, MalformedScriptsAreRefusedBeforeAnythingRuns) {
  const ScriptCase cases[] = {
      {"not json", "not valid JSON"},
      {R"({"steps": 3})", "steps"},
      {R"({"steps": [{"pointer": "down", "x": 0.5, "y": 0.5}]})", "\"at\""},
      {R"({"steps": [{"at": -1, "key": "escape"}]})", "\"at\""},
      {R"({"steps": [{"at": 1, "jump": true}]})", "unknown action \"jump\""},
      {R"({"steps": [{"at": 1, "pointer": "drag", "x": 0.5, "y": 0.5}]})", "\"down\", \"move\" or \"up\""},
      {R"({"steps": [{"at": 1, "pointer": "down", "x": 1.5, "y": 0.5}]})", "between 0 and 1"},
      {R"({"steps": [{"at": 1, "key": "space"}]})", "escape"},
      {R"({"steps": [{"at": 1, "click": ""}]})", "path"},
      {R"({"steps": [{"at": 1, "key": "escape", "click": "A"}]})", "one action per step"},
      {R"({"steps": [{"at": 1}]})", "no action"},
      {R"({"steps": [], "extra": 1})", "unknown script key"},
  };
  for (const ScriptCase& c : cases) {
    const auto script = dir_.Write("script.json", c.text);
    const Result r = Run("run --data " + Data() + " --script " + script.string());
    EXPECT_EQ(r.code, 2) << c.text;
    EXPECT_NE(r.err.find(c.expected), std::string::npos) << c.text << "\n" << r.err;
    // The rows share one data folder and nothing removes it in between, so a folder left by one
    // row would fail the later ones too.
    EXPECT_FALSE(std::filesystem::exists(Data())) << "nothing may run before the script is accepted";
  }
}

TEST_F(DonutSim, RunLengthFollowsTheScriptOrTheSecondsOption) {
  // The later step is listed first, so the length has to come from the greatest time and not from
  // the last entry: taking the last one would give 0.5 s + 1 s, or 90 frames.
  const auto script = dir_.Write("script.json", R"({"steps": [{"at": 2.5, "pointer": "up", "x": 0.5, "y": 0.5}, {"at": 0.5, "pointer": "down", "x": 0.5, "y": 0.5}]})");
  Result r = Run("run --data " + Data() + " --script " + script.string());
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("ran 210 frames"), std::string::npos) << r.out;  // 2.5 s + 1 s at 1/60 s
  // This launch reuses the data folder of the first. Without a script the length is 1 s / 0.02 s =
  // 50 frames.
  r = Run("run --data " + Data() + " --seconds 1 --dt 0.02");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("ran 50 frames"), std::string::npos) << r.out;
  for (const char* file : {"prefs.db", "events.jsonl", "log.txt"})
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(Data()) / file)) << file;
}

TEST_F(DonutSim, PrefsPrintsEveryStoredSettingOfTheDataFolder) {
  {
    // The inner scope destroys the store before donut-sim opens the same file from its own
    // process.
    std::string error;
    // No run has created the data folder yet, so the test depends on Open creating it.
    auto prefs = engine::Prefs::Open(std::filesystem::path(Data()) / "prefs.db", &error);
    ASSERT_TRUE(prefs) << error;
    prefs->SetInt("Coins", 120);
    prefs->SetFloat("Volume", 0.1f);
    prefs->SetString("LvlDif", "1234");
    prefs->SetString("IABTCF_gdprApplies", "1", "android.shared_prefs");
  }
  // A launch in the same folder keeps them.
  ASSERT_EQ(Run("run --data " + Data() + " --seconds 0.5").code, 0);
  const Result r = Run("prefs --data " + Data());
  ASSERT_EQ(r.code, 0) << r.err;
  // Parsing all of stdout also proves that prefs prints nothing but JSON: a stray line would make
  // parse throw and fail the test.
  const auto json = nlohmann::json::parse(r.out);
  EXPECT_EQ(json["Coins"], 120);
  // Compared as text because 0.1f widened to double is about 0.10000000149, which would print with
  // all those digits; the output has to give the short form of the float.
  EXPECT_EQ(json["Volume"].dump(), "0.1");
  EXPECT_EQ(json["LvlDif"], "1234");
  EXPECT_EQ(json["android.shared_prefs"]["IABTCF_gdprApplies"], "1");
}

TEST_F(DonutSim, ADamagedSettingsFileStopsTheRunAndIsKept) {
  std::filesystem::create_directories(Data());
  const auto file = std::filesystem::path(Data()) / "prefs.db";
  std::ofstream(file, std::ios::binary) << std::string(4096, '\x5a');
  const std::string before = Slurp(file);
  // run goes first, so if it replaced the file with a new one, the prefs launch and the final
  // comparison would both show it.
  for (const std::string& args : {"run --data " + Data(), "prefs --data " + Data()}) {
    const Result r = Run(args);
    EXPECT_EQ(r.code, 1) << args;
    EXPECT_NE(r.err.find(file.string()), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "one clear line: " << r.err;
  }
  EXPECT_EQ(Slurp(file), before);
}

TEST_F(DonutSim, CheckReportsContentProblemsWithTheirPlace) {
  const Result good = Run("check");
  EXPECT_EQ(good.code, 0) << good.out << good.err;

  testing_support::TempDir content;
  content.Write("build.json", R"({"scenes": ["scenes/a.json"]})");
  content.Write("scenes/a.json", R"({"objects": [{"name": "Track", "children": [{"name": "Gate",
      "components": [{"type": "BoxCollider", "size": [1, 1]}]}]}]})");
  const Result bad = Run("check --content " + content.Path().string());
  EXPECT_EQ(bad.code, 1);
  // The place reads as the scene file, then the object's path from the root with slashes, then
  // component and field. It is looked for in stdout, where check lists its findings.
  EXPECT_NE(bad.out.find("scenes/a.json: Track/Gate: BoxCollider.size"), std::string::npos) << bad.out;
}

// The shipped content with one fault each: the check names it and exits 1, where the game would
// run a level on for ever or draw nothing.
TEST_F(DonutSim, CheckFindsWhatBreaksARunInTheShippedContent) {
  namespace fs = std::filesystem;
  const fs::path shipped = fs::path(DONUT_SOURCE_DIR) / "content";
  // Changes the first match only. The assertion leaves just this lambda, not the test, so when the
  // content no longer holds the text the row still runs check on an unchanged copy.
  auto replace_in = [](const fs::path& file, const std::string& from, const std::string& to) {
    std::string text = Slurp(file);
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from << " in " << file;
    text.replace(at, from.size(), to);
    std::ofstream(file, std::ios::binary) << text;
  };
  const struct {
    const char* fault;
    std::function<void(const fs::path&)> make;
    const char* says;
  } cases[] = {
      {"a missing track", [](const fs::path& c) { fs::remove(c / "levels/L3.json"); },
       "scenes/game.json: Levels/L3: LevelProperties.Path: no file levels/L3.json"},
      {"a missing sprite", [](const fs::path& c) { fs::remove(c / "textures/ui/icons/coin.png"); },
       "DailyReward.Days[0].icon: no file textures/ui/icons/coin.png"},
      {"a missing road texture", [](const fs::path& c) { fs::remove(c / "textures/road_mint.png"); },
       "LevelProperties.RoadTexture: no file textures/road_mint.png"},
      {"a damaged level",
       [](const fs::path& c) {
         // The text has to be read before the stream opens, since opening it for writing empties
         // the file.
         const std::string text = Slurp(c / "levels/L4.json");
         std::ofstream(c / "levels/L4.json", std::ios::binary) << text.substr(0, text.size() / 2);
       },
       "levels/L4.json: not valid JSON"},
      {"a level without its finish",
       [&](const fs::path& c) { replace_in(c / "levels/L5.json", "\"templates/ending/finish\"", "\"templates/track/key\""); },
       "levels/L5.json: the track has no finish"},
      {"a clip that is not in the clip list",
       [&](const fs::path& c) { replace_in(c / "templates/presentation/sound_manager.json", "\"click\"", "\"clack\""); },
       "no clip \"clack\" in audio/clips.json"},
      {"a field of the wrong type",
       [&](const fs::path& c) { replace_in(c / "scenes/game.json", "\"RewardedCash\": 100", "\"RewardedCash\": \"100\""); },
       "scenes/game.json: Levels/L1: LevelProperties.RewardedCash: expected a whole number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault);
    // Every row breaks its own copy, so faults do not add up and the shipped folder stays as it
    // is.
    testing_support::TempDir copy;
    fs::copy(shipped, copy.Path(), fs::copy_options::recursive);
    c.make(copy.Path());
    const Result r = Run("check --content " + copy.Path().string());
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
  }
}

}  // namespace
