// The shipped game run the way donut-sim runs it (sim::RunGame on the real content with a script
// of pointer steps): the first touch starts the runner down the track and drags steer it toward
// their side, kept on the road. A probe object, kept across the splash-to-game load, samples the
// runner every frame.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "game/register.h"
#include "game/runner/player_movement.h"
#include "game/runner/runner_hooks.h"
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

}  // namespace
}  // namespace game::runner_test
