// The shipped game run the way donut-sim runs it (sim::RunGame on the real content with a script
// of pointer steps): the first touch starts the runner down the track and drags steer it toward
// their side, kept on the road. A probe object, kept across the splash-to-game load, samples the
// runner every frame.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <vector>

#include "game/register.h"
#include "game/runner/player_movement.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/registry.h"
#include "platform/sim/headless.h"
#include "support/run_sim.h"  // the splash of an accepted install
#include "support/temp_dir.h"

namespace game::runner_test {
namespace {

struct Sample {
  double time = 0;
  glm::vec3 position{0};
  bool stopped = true;
};

class RunnerProbe final : public engine::Component {
 public:
  std::vector<Sample>* samples = nullptr;
  void LateUpdate() override {
    if (GetEngine().ActiveScene() != 1 || !samples) return;
    if (PlayerMovement* runner = CurrentRunner())
      samples->push_back({GetEngine().GetTime().unscaled_time, runner->Xform().Position(), runner->TempStop});
  }
};

void RegisterGameOnce() {
  static const bool done = (RegisterAllComponents(engine::ComponentRegistry::Global()), true);
  (void)done;
}

// The last sample at or before time t.
Sample At(const std::vector<Sample>& samples, double t) {
  Sample out;
  for (const Sample& s : samples)
    if (s.time <= t + 1e-9) out = s;
  return out;
}

TEST(RunnerInDonutSim, AScriptedTouchStartsTheRunnerAndDragsSteerItTowardTheirSide) {
  RegisterGameOnce();
  testing_support::TempDir dir;
  sim::RunOptions options;
  options.data_dir = dir.Path() / "data";
  options.content_dir = std::filesystem::path(DONUT_SOURCE_DIR) / "content";
  // Times below are those of a game scene up after half a second; t0 moves them past the splash.
  const double t0 = testing_support::kSplashSeconds - testing_support::kScriptsWrittenFor;
  ASSERT_TRUE(testing_support::AcceptedInstall(options.data_dir));
  options.script = dir.Write("drag.json", testing_support::AfterSplash(R"({"steps": [
      {"at": 1.0, "pointer": "down", "x": 0.5, "y": 0.4},
      {"at": 1.2, "pointer": "move", "x": 0.6, "y": 0.4}, {"at": 1.3, "pointer": "move", "x": 0.7, "y": 0.4},
      {"at": 1.4, "pointer": "move", "x": 0.8, "y": 0.4}, {"at": 1.5, "pointer": "move", "x": 0.9, "y": 0.4},
      {"at": 1.6, "pointer": "up", "x": 0.9, "y": 0.4},
      {"at": 2.5, "pointer": "down", "x": 0.5, "y": 0.4},
      {"at": 2.6, "pointer": "move", "x": 0.4, "y": 0.4}, {"at": 2.7, "pointer": "move", "x": 0.3, "y": 0.4},
      {"at": 2.8, "pointer": "move", "x": 0.2, "y": 0.4}, {"at": 2.9, "pointer": "move", "x": 0.1, "y": 0.4},
      {"at": 3.0, "pointer": "move", "x": 0.0, "y": 0.4}, {"at": 3.1, "pointer": "up", "x": 0.0, "y": 0.4}]})"));
  options.seconds = 4 + t0;
  std::vector<Sample> samples;
  sim::RunHooks hooks;
  hooks.on_engine_ready = [&](engine::Engine& e) {
    engine::GameObject& probe = e.CreateObject("RunnerProbe");
    probe.AddComponent<RunnerProbe>().samples = &samples;
    e.DontDestroyOnLoad(probe);
  };
  std::ostringstream out, err;
  ASSERT_EQ(sim::RunGame(options, hooks, out, err), 0) << err.str();
  ASSERT_FALSE(samples.empty()) << "the game scene has a runner";

  const Sample before = At(samples, 0.95 + t0);
  EXPECT_TRUE(before.stopped) << "waiting for the first touch";
  EXPECT_EQ(before.position, samples.front().position) << "not moving before it";

  const Sample after_right = At(samples, 2.4 + t0);
  EXPECT_FALSE(after_right.stopped);
  EXPECT_GT(after_right.position.z, before.position.z + 5) << "runs down the track";
  EXPECT_GT(after_right.position.x, before.position.x + 0.4f) << "dragged right, went right";

  const Sample after_left = At(samples, 3.9 + t0);
  EXPECT_LT(after_left.position.x, after_right.position.x - 0.6f) << "dragged left, went left";
  for (const Sample& s : samples) {
    EXPECT_LE(s.position.x, 1.6f + 1e-4f) << "kept on the road at " << s.time;
    EXPECT_GE(s.position.x, -1.6f - 1e-4f) << "kept on the road at " << s.time;
  }
}

// A drag of a finger from x0 to x1 (screen fractions) over `seconds` starting at `at`, one move a frame.
std::string DragSteps(double at, double x0, double x1, double seconds) {
  std::ostringstream steps;
  steps << R"({"at": )" << at << R"(, "pointer": "down", "x": )" << x0 << R"(, "y": 0.4})";
  const int frames = static_cast<int>(seconds * 60);
  for (int i = 1; i <= frames; ++i)
    steps << R"(, {"at": )" << at + i / 60.0 << R"(, "pointer": "move", "x": )" << x0 + (x1 - x0) * i / frames
          << R"(, "y": 0.4})";
  steps << R"(, {"at": )" << at + seconds + 0.02 << R"(, "pointer": "up", "x": )" << x1 << R"(, "y": 0.4})";
  return steps.str();
}

// How the steering feels with the shipped values: a quick drag over half the screen's width takes the
// runner across at least half the road (from one edge past the middle) within half a second.
TEST(RunnerInDonutSim, ADragOverHalfTheScreenCarriesTheRunnerAcrossHalfTheRoadWithinHalfASecond) {
  RegisterGameOnce();
  const double t0 = testing_support::kSplashSeconds - testing_support::kScriptsWrittenFor;
  struct Case {
    const char* name;
    double edge_x;  // the first drag puts the runner at the edge on this side
    double from, to;
  };
  const Case cases[] = {{"left edge, dragged right", 0.0, 0.25, 0.75}, {"right edge, dragged left", 1.0, 0.75, 0.25}};
  for (const Case& c : cases) {
    testing_support::TempDir dir;
    sim::RunOptions options;
    options.data_dir = dir.Path() / "data";
    options.content_dir = std::filesystem::path(DONUT_SOURCE_DIR) / "content";
    ASSERT_TRUE(testing_support::AcceptedInstall(options.data_dir));
    const double drag_at = 2.5;
    options.script = dir.Write("drag.json", testing_support::AfterSplash(
                                                "{\"steps\": [" + DragSteps(1.0, 0.5, c.edge_x, 0.5) + ", " +
                                                DragSteps(drag_at, c.from, c.to, 0.3) + "]}"));
    options.seconds = drag_at + 1 + t0;
    std::vector<Sample> samples;
    sim::RunHooks hooks;
    hooks.on_engine_ready = [&](engine::Engine& e) {
      engine::GameObject& probe = e.CreateObject("RunnerProbe");
      probe.AddComponent<RunnerProbe>().samples = &samples;
      e.DontDestroyOnLoad(probe);
    };
    std::ostringstream out, err;
    ASSERT_EQ(sim::RunGame(options, hooks, out, err), 0) << err.str();
    const Sample start = At(samples, drag_at - 0.02 + t0);
    ASSERT_FALSE(start.stopped) << c.name;
    EXPECT_GT(std::abs(start.position.x), 1.4f) << c.name << ": the first drag reached the edge";
    const float moved = At(samples, drag_at + 0.5 + t0).position.x - start.position.x;
    const float toward = c.to > c.from ? 1.0f : -1.0f;
    EXPECT_GE(moved * toward, 1.6f) << c.name << ": half the road is 1.6 units";
  }
}

}  // namespace
}  // namespace game::runner_test
