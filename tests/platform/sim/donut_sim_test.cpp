// donut-sim as a user meets it: its command line, script validation, the data folder across
// launches and its refusal of a damaged settings file.
#include <gtest/gtest.h>

#include <fstream>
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

class DonutSim : public ::testing::Test {
 protected:
  Result Run(const std::string& args) { return RunSim(args, dir_.Path()); }
  // Only names the folder and does not create it, so its absence can prove that nothing ran.
  std::string Data() const { return (dir_.Path() / "data").string(); }

  testing_support::TempDir dir_;
};

TEST_F(DonutSim, BadArgumentsGiveUsageAndExitTwo) {
  // Covers a missing or unknown command, a missing --data or its value, numbers out of range or
  // unreadable, an unknown option, and an option that belongs to another command.
  for (const char* args : {"", "fly", "run", "run --data", "run --data d --seconds -1", "run --data d --dt 0",
                           "run --data d --seed x", "run --data d --bogus 1", "prefs", "check --seed 3"}) {
    const Result r = Run(args);
    EXPECT_EQ(r.code, 2) << args;
    EXPECT_NE(r.err.find("usage:"), std::string::npos) << args;
  }
}

// expected is a fragment of the error output, enough to show that the message points at the faulty
// part of text.
struct ScriptCase {
  const char* text;
  const char* expected;
};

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
    // The cases share one data folder that nothing creates, so a case that started a run would
    // fail this check for the later cases too.
    EXPECT_FALSE(std::filesystem::exists(Data())) << "nothing may run before the script is accepted";
  }
}

TEST_F(DonutSim, RunLengthFollowsTheScriptOrTheSecondsOption) {
  // The later step is listed first on purpose. The length follows the latest time, 2.5 s, and not
  // the last entry: counting from 0.5 s would give 1.5 s, or 90 frames.
  const auto script = dir_.Write("script.json", R"({"steps": [{"at": 2.5, "pointer": "up", "x": 0.5, "y": 0.5}, {"at": 0.5, "pointer": "down", "x": 0.5, "y": 0.5}]})");
  Result r = Run("run --data " + Data() + " --script " + script.string());
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("ran 210 frames"), std::string::npos) << r.out;  // 2.5 s + 1 s at 1/60 s
  // Without a script, --seconds sets the length: 1 s in steps of 0.02 s is 50 frames.
  r = Run("run --data " + Data() + " --seconds 1 --dt 0.02");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("ran 50 frames"), std::string::npos) << r.out;
  for (const char* file : {"prefs.db", "events.jsonl", "log.txt"})
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(Data()) / file)) << file;
}

TEST_F(DonutSim, PrefsPrintsEveryStoredSettingOfTheDataFolder) {
  {
    // The enclosing braces close the store before donut-sim opens the same file. The data folder
    // does not exist yet, so Open has to create it.
    std::string error;
    auto prefs = engine::Prefs::Open(std::filesystem::path(Data()) / "prefs.db", &error);
    ASSERT_TRUE(prefs) << error;
    prefs->SetInt("Coins", 120);
    prefs->SetFloat("Volume", 0.1f);
    prefs->SetString("LvlDif", "1234");
    // The third argument names a separate store, which the prefs command prints as a nested object
    // under that name.
    prefs->SetString("IABTCF_gdprApplies", "1", "android.shared_prefs");
  }
  // A launch in the same folder keeps them.
  ASSERT_EQ(Run("run --data " + Data() + " --seconds 0.5").code, 0);
  const Result r = Run("prefs --data " + Data());
  ASSERT_EQ(r.code, 0) << r.err;
  const auto json = nlohmann::json::parse(r.out);
  EXPECT_EQ(json["Coins"], 120);
  // Compares the printed text because 0.1f widened to a double would print as 0.10000000149011612;
  // the output has to keep the short form of the float.
  EXPECT_EQ(json["Volume"].dump(), "0.1");
  // A string made of digits must stay a string and not turn into the number 1234.
  EXPECT_EQ(json["LvlDif"], "1234");
  EXPECT_EQ(json["android.shared_prefs"]["IABTCF_gdprApplies"], "1");
}

TEST_F(DonutSim, ADamagedSettingsFileStopsTheRunAndIsKept) {
  std::filesystem::create_directories(Data());
  const auto file = std::filesystem::path(Data()) / "prefs.db";
  // The temporary stream closes at the end of this statement, so the whole file is on disk before
  // Slurp reads it.
  std::ofstream(file, std::ios::binary) << std::string(4096, '\x5a');
  const std::string before = Slurp(file);
  for (const std::string& args : {"run --data " + Data(), "prefs --data " + Data()}) {
    const Result r = Run(args);
    EXPECT_EQ(r.code, 1) << args;
    EXPECT_NE(r.err.find(file.string()), std::string::npos) << r.err;
    // Counting line breaks ensures that neither usage text nor a second message follows the error.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "one clear line: " << r.err;
  }
  // Compared after both commands, so neither may repair, replace or empty the damaged file.
  EXPECT_EQ(Slurp(file), before);
}

TEST_F(DonutSim, CheckReportsContentProblemsWithTheirPlace) {
  // Without --content the command checks its default content, which must have no problems.
  const Result good = Run("check");
  EXPECT_EQ(good.code, 0) << good.out << good.err;

  testing_support::TempDir content;
  content.Write("build.json", R"({"scenes": ["scenes/a.json"]})");
  // The size has two numbers, which check refuses. The collider sits on a child object, so the
  // report has to join the names from the root down: Track/Gate.
  content.Write("scenes/a.json", R"({"objects": [{"name": "Track", "children": [{"name": "Gate",
      "components": [{"type": "BoxCollider", "size": [1, 1]}]}]}]})");
  const Result bad = Run("check --content " + content.Path().string());
  EXPECT_EQ(bad.code, 1);
  // Content problems are the result of the command, so they are expected on standard output and
  // not among the errors.
  EXPECT_NE(bad.out.find("scenes/a.json: Track/Gate: BoxCollider.size"), std::string::npos) << bad.out;
}

}  // namespace
