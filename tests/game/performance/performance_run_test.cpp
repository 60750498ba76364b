// The performance handler in whole runs: a donut-sim script's low-memory step reaches it in-process
// (sim::RunGame on the scratch content), and the real binary on the shipped content stores each
// device profile's memory class, shown by `donut-sim prefs`, and reports a scripted low-memory
// warning with the device's model.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <sstream>

#include "performance_scene.h"
#include "platform/sim/headless.h"
#include "support/run_sim.h"
#include "support/temp_dir.h"

namespace game::performance_test {
namespace {

using testing_support::RunSim;
using testing_support::SimResult;
using testing_support::Slurp;

TEST_F(PerformanceTest, ScriptedLowMemoryStepsAreReportedInOrder) {
  RegisterPerformanceComponents(engine::ComponentRegistry::Global());
  dir_.Write("profiles/default.json", R"({"device": {"system_memory_mb": 4096}})");
  dir_.Write("profiles/tiny.json", R"({"device": {"system_memory_mb": 1024, "model": "Tiny"},
                                      "screen": {"width": 720, "height": 1280}})");
  testing_support::TempDir data;
  sim::RunOptions options;
  options.content_dir = dir_.Path();
  options.data_dir = data.Path() / "install";
  options.profile = "tiny";
  options.script = data.Write("script.json", R"({"steps": [{"at": 0, "low_memory": true},
                                                           {"at": 1, "low_memory": true}]})");
  options.seconds = 1.5;
  std::ostringstream out, err;
  ASSERT_EQ(sim::RunGame(options, {}, out, err), 0) << err.str();
  // The first step comes before any frame (no frame time yet, init not started), the second after
  // a second at 60 fps, with the class-0 target of 30 in place.
  EXPECT_EQ(Extras(), (std::vector<std::string>{LowMemoryJson("Critical (FPS 0_10)", "TargetFPS (30)", "Tiny_1GB"),
                                                R"({"RAM":"1_2"})",
                                                LowMemoryJson("Average (FPS 20_30)", "TargetFPS (30)", "Tiny_1GB")}));
}

class PerformanceInDonutSim : public ::testing::Test {
 protected:
  std::filesystem::path Data(const std::string& name) const { return dir_.Path() / name; }

  testing_support::TempDir dir_;
};

TEST_F(PerformanceInDonutSim, EachProfileStoresItsMemoryClass) {
  const std::pair<const char*, int> cases[] = {{"low_end", 0}, {"default", 3}, {"tablet", 5}};
  for (const auto& [profile, memory_class] : cases) {
    SCOPED_TRACE(profile);
    const std::string data = Data(profile).string();
    SimResult r = RunSim("run --data " + data + " --profile " + profile + " --seconds 1", dir_.Path());
    ASSERT_EQ(r.code, 0) << r.err;
    r = RunSim("prefs --data " + data, dir_.Path());
    ASSERT_EQ(r.code, 0) << r.err;
    const nlohmann::json prefs = nlohmann::json::parse(r.out, nullptr, false);
    ASSERT_TRUE(prefs.is_object()) << r.out;
    EXPECT_EQ(prefs.value("PerformanceClass", -1), memory_class) << r.out;
  }
}

TEST_F(PerformanceInDonutSim, ALowEndPhoneReportsALowMemoryWarningWithItsModel) {
  ASSERT_TRUE(testing_support::AcceptedInstall(Data("d")));
  const std::string script =
      dir_.Write("script.json", testing_support::AfterSplash(R"({"steps": [{"at": 2, "low_memory": true}]})")).string();
  const double seconds = 3 + testing_support::kSplashSeconds - testing_support::kScriptsWrittenFor;
  const SimResult r = RunSim("run --data " + Data("d").string() + " --profile low_end --script " + script +
                                 " --seconds " + std::to_string(seconds),
                             dir_.Path());
  ASSERT_EQ(r.code, 0) << r.err;
  std::vector<std::string> extras;
  std::istringstream lines(Slurp(Data("d") / "events.jsonl"));
  for (std::string line; std::getline(lines, line);) {
    const auto j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_object() && j.value("service", "") == "AppMetrica" && j.value("name", "") == "Extras")
      extras.push_back(j.value("json", ""));
  }
  EXPECT_NE(std::find(extras.begin(), extras.end(), R"({"RAM":"1_2"})"), extras.end());
  // By then the game scene has set the target to the display's 60 Hz, and the run measures 60 fps.
  const std::string low_memory = R"j({"LowMemory":{"Normal (FPS 30_60)":{"TargetFPS (60)":"Budget Phone_1GB"}}})j";
  EXPECT_EQ(std::count(extras.begin(), extras.end(), low_memory), 1) << r.out;
}

}  // namespace
}  // namespace game::performance_test
