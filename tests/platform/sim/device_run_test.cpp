// A headless run as a device: the profile is in place when the first scene starts, bad or unknown
// profiles stop the run with exit 1, and script steps reach the low-memory notification and the
// debug GUI's buttons. Runs sim::RunGame in-process on a small content folder.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>

#include "platform/engine/debug_gui.h"
#include "platform/engine/device.h"
#include "platform/engine/engine.h"
#include "platform/engine/registry.h"
#include "platform/sim/ad_network_sim.h"
#include "platform/sim/ad_sim_control.h"
#include "platform/sim/headless.h"
#include "support/temp_dir.h"

namespace {

// What the device looked like to the scene's first Start.
struct Seen {
  // -1 cannot be a real memory size, so a value still at -1 after a run shows that no scene got as
  // far as Start. BadOrUnknownProfilesExitOne relies on this.
  int memory_mb = -1;
  int width = -1, height = -1;
  bool in_eea = false;
  double max_fill = -1, admob_fill = -1;
  sim::AdUserAction max_user = sim::AdUserAction::Watch;
};
// The engine builds the components itself from the scene file, so a test holds no pointer to them,
// and these globals carry their findings back. They work because the run is in-process. The
// fixture clears them once per test, not per Run(), so a second run that never reaches Start
// leaves the first run's values here.
Seen g_seen;
int g_presses = 0;

// Copies the settings in Start, so a profile applied any later would leave defaults in g_seen and
// fail the tests.
struct DeviceProbe : engine::Component {
  void Start() override {
    engine::Engine& e = GetEngine();
    // Positional initialisation: the values must stay in the order of Seen's fields. The two fills
    // are both doubles, so swapping them would still compile.
    g_seen = {e.GetDevice().system_memory_mb, e.GetScreen().width, e.GetScreen().height, e.GetDevice().in_eea,
              sim::AdNetworkSim::Max().Settings().fill, sim::AdNetworkSim::Admob().Settings().fill,
              sim::AdNetworkSim::Max().Settings().user};
  }
};

struct LogsCorner : engine::Component {
  void OnGui(engine::DebugGui& gui) override {
    // The button is drawn with alpha zero: a gui_click step has to find it by its label although
    // nothing can be seen.
    gui.SetColor({1, 1, 1, 0});
    if (gui.Button({800, 1500, 200, 400}, "Use Logs")) ++g_presses;
  }
};

// Builds a one-scene content folder whose only object carries both components above. The ad
// simulation is shared by the whole process, so it is reset before each test and again after it;
// otherwise one test's fill rates would leak into the next.
class DeviceRunTest : public ::testing::Test {
 protected:
  DeviceRunTest() {
    // The registered names must match the "type" strings in scenes/a.json below, or the scene
    // cannot create the components.
    engine::ComponentRegistry::Global().Component<DeviceProbe>("DeviceRunTest.DeviceProbe");
    engine::ComponentRegistry::Global().Component<LogsCorner>("DeviceRunTest.LogsCorner");
    content_.Write("build.json", R"({"scenes": ["scenes/a.json"]})");
    content_.Write("scenes/a.json", R"({"objects": [{"name": "Probe", "components": [
        {"type": "DeviceRunTest.DeviceProbe"}, {"type": "DeviceRunTest.LogsCorner"}]}]})");
    options_.content_dir = content_.Path();
    options_.data_dir = data_.Path() / "install";
    // Long enough for Start and a step at 0.05 s. A test whose steps come later has to raise this,
    // or the run ends before they are due.
    options_.seconds = 0.1;
    g_seen = {};
    g_presses = 0;
    sim::ResetAdSimulation();
  }
  ~DeviceRunTest() override { sim::ResetAdSimulation(); }
  // Returns the run's exit code: 0 for success, 1 for a bad profile, 2 for a bad script. Both
  // streams are emptied first, so a message found afterwards belongs to this run and not to an
  // earlier one.
  int Run(const sim::RunHooks& hooks = {}) {
    out_.str("");
    err_.str("");
    return sim::RunGame(options_, hooks, out_, err_);
  }
  // Each call overwrites the same file, and the option stays set, so every later Run() in the test
  // uses the latest script.
  void Script(const std::string& text) { options_.script = data_.Write("script.json", text); }

  testing_support::TempDir content_, data_;
  sim::RunOptions options_;
  std::ostringstream out_, err_;
};

TEST_F(DeviceRunTest, TheProfileIsInPlaceWhenTheSceneStarts) {
  content_.Write("profiles/default.json", R"({"device": {"system_memory_mb": 3000}})");
  content_.Write("profiles/small.json", R"({"device": {"system_memory_mb": 1024, "in_eea": true},
                                            "screen": {"width": 720, "height": 1280}})");
  // Both profiles exist by now, so reading 1024 and not 3000 shows that the named one was used.
  options_.profile = "small";
  ASSERT_EQ(Run(), 0) << err_.str();
  EXPECT_EQ(g_seen.memory_mb, 1024);
  EXPECT_EQ(g_seen.width, 720);
  EXPECT_EQ(g_seen.height, 1280);
  EXPECT_TRUE(g_seen.in_eea);

  options_.profile = "default";
  ASSERT_EQ(Run(), 0) << err_.str();
  EXPECT_EQ(g_seen.memory_mb, 3000);
  // The default profile has no "screen" section; 720 here would mean the first run's screen had
  // carried over.
  EXPECT_EQ(g_seen.width, engine::Screen{}.width) << "what the profile leaves out keeps the engine's default";
}

// The simulated networks behave as the profile says from the first frame, per network where it
// names one, and a script step changes them mid-run.
TEST_F(DeviceRunTest, TheProfilesAdSettingsAreInPlaceAndAScriptStepChangesThem) {
  // No profile is named, so default.json applies by its file name. The general fill of 0.5 goes to
  // both networks, then the "max" section overrides it: Max starts at 0.25, Admob stays at 0.5.
  content_.Write("profiles/default.json", R"({"ads": {"fill": 0.5, "user": "close_early", "max": {"fill": 0.25}}})");
  ASSERT_EQ(Run(), 0) << err_.str();
  EXPECT_EQ(g_seen.max_fill, 0.25);
  EXPECT_EQ(g_seen.admob_fill, 0.5);
  EXPECT_EQ(g_seen.max_user, sim::AdUserAction::CloseEarly);

  // The profile is applied again, then the step at 0.05 s sets the fill to 0.75 for both networks,
  // replacing even Max's own 0.25. g_seen was filled at Start, before the step, so the checks read
  // the live settings instead.
  Script(R"({"steps": [{"at": 0.05, "ads": {"fill": 0.75, "admob": {"user": "click"}}}]})");
  ASSERT_EQ(Run(), 0) << err_.str();
  EXPECT_EQ(sim::AdNetworkSim::Max().Settings().fill, 0.75);
  EXPECT_EQ(sim::AdNetworkSim::Admob().Settings().user, sim::AdUserAction::Click);
}

TEST_F(DeviceRunTest, ContentWithoutProfilesRunsOnTheEngineDefaults) {
  ASSERT_EQ(Run(), 0) << err_.str();
  EXPECT_EQ(g_seen.memory_mb, engine::Device{}.system_memory_mb);
}

TEST_F(DeviceRunTest, BadOrUnknownProfilesExitOne) {
  content_.Write("profiles/phone.json", R"({"device": {"system_memory_mb": 1024}})");
  content_.Write("profiles/broken.json", R"({"device": {"battery_level": "low"}})");
  content_.Write("profiles/bad_ads.json", R"({"ads": {"max": {"fill": "lots"}}})");
  struct Case {
    const char* profile;
    const char* message;
  };
  // The second "watch" case shows that the list of available profiles is sorted, drops the
  // extension and includes profiles whose contents are bad.
  for (const Case& c : {Case{"watch", "no device profile \"watch\""}, Case{"watch", "available: bad_ads, broken, phone"},
                        Case{"broken", "profiles/broken.json: device.battery_level"},
                        Case{"bad_ads", "max: fill: expected a fill rate 0..1"}}) {
    SCOPED_TRACE(c.profile);
    options_.profile = c.profile;
    EXPECT_EQ(Run(), 1);
    EXPECT_NE(err_.str().find(c.message), std::string::npos) << err_.str();
    // g_seen is not cleared between cases, so a single run that reached Start would fail this
    // check from then on.
    EXPECT_EQ(g_seen.memory_mb, -1) << "nothing runs";
  }
}

TEST_F(DeviceRunTest, LowMemoryStepsReachListeners) {
  Script(R"({"steps": [{"at": 0.05, "low_memory": true}, {"at": 0.2, "low_memory": true}]})");
  options_.seconds = 0.5;
  std::vector<double> heard_at;
  sim::RunHooks hooks;
  // RunGame creates the engine itself, so this hook is the test's way to reach it. The listener
  // may keep e by reference because it is stored in that engine's own device.
  hooks.on_engine_ready = [&heard_at](engine::Engine& e) {
    e.GetDevice().AddLowMemoryListener([&heard_at, &e] { heard_at.push_back(e.GetTime().unscaled_time); });
  };
  ASSERT_EQ(Run(hooks), 0) << err_.str();
  ASSERT_EQ(heard_at.size(), 2u);
  // A step takes effect on a frame, so it may be heard up to one frame of 1/60 s away from its
  // time; the 1e-9 absorbs rounding.
  EXPECT_NEAR(heard_at[0], 0.05, 1.0 / 60 + 1e-9);
  EXPECT_NEAR(heard_at[1], 0.2, 1.0 / 60 + 1e-9);

  Script(R"({"steps": [{"at": 0, "low_memory": false}]})");
  EXPECT_EQ(Run(hooks), 2);
  EXPECT_NE(err_.str().find("\"low_memory\" is true"), std::string::npos) << err_.str();
}

TEST_F(DeviceRunTest, GuiClickStepsPressDebugButtons) {
  // The two matching steps must count once each, however many frames draw the button. The third
  // names a label that no button has: it presses nothing, and the run still exits 0.
  Script(R"({"steps": [{"at": 0.1, "gui_click": "Use Logs"}, {"at": 0.2, "gui_click": "Use Logs"},
                       {"at": 0.3, "gui_click": "Nothing Here"}]})");
  options_.seconds = 0.5;
  ASSERT_EQ(Run(), 0) << err_.str();
  EXPECT_EQ(g_presses, 2);

  Script(R"({"steps": [{"at": 0, "gui_click": ""}]})");
  EXPECT_EQ(Run(), 2);
  EXPECT_NE(err_.str().find("gui_click"), std::string::npos) << err_.str();
}

// The command line passes --profile through, and the check command reports bad profiles.
TEST_F(DeviceRunTest, CommandLine) {
  content_.Write("profiles/phone.json", R"({"screen": {"width": "wide"}})");
  const auto out = data_.Path() / "out.txt";
  auto run = [&](const std::string& args) {
    // The output redirect comes before 2>&1 so that both streams land in the file. The paths are
    // not quoted, so they must not contain spaces.
    const std::string cmd = std::string(DONUT_SIM_PATH) + " " + args + " >" + out.string() + " 2>&1 </dev/null";
    const int status = std::system(cmd.c_str());
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    // std::system returns a wait status, not an exit code; -1 stands for a command that did not
    // exit normally.
    return std::make_pair(WIFEXITED(status) ? WEXITSTATUS(status) : -1, text.str());
  };
  const std::string base = "--content " + content_.Path().string();
  auto [code, text] = run("run --data " + (data_.Path() / "cli").string() + " " + base + " --seconds 0 --profile tv");
  EXPECT_EQ(code, 1);
  EXPECT_NE(text.find("no device profile \"tv\""), std::string::npos) << text;
  EXPECT_NE(text.find("(available: phone)"), std::string::npos) << text;

  // No profile is named here: check reads the profiles in the folder and reports the bad width by
  // file and key.
  std::tie(code, text) = run("check " + base);
  EXPECT_EQ(code, 1);
  EXPECT_NE(text.find("profiles/phone.json: screen.width: expected a whole number"), std::string::npos) << text;
}

}  // namespace
