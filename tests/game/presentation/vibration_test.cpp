// Vibration's gates in front of the vibrator stand-in: the stored "Vibration" switch and the
// device's memory decide whether a pulse reaches the service; Cancel always does.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "game/presentation/vibration.h"
#include "platform/engine/engine.h"
#include "platform/engine/prefs.h"
#include "platform/sim/android_sim.h"

namespace game {
namespace {

using Kind = sim::VibratorCall::Kind;

class VibrationTest : public ::testing::Test {
 protected:
  VibrationTest() { sim::ClearVibratorCalls(); }
  ~VibrationTest() override { sim::ClearVibratorCalls(); }
  engine::Engine engine;
};

TEST_F(VibrationTest, APulseNeedsTheSwitchOnAndMoreThanTwoMegabytes) {
  struct Case {
    std::optional<int> stored;  // nothing stored: the default
    int memory_mb;
    bool pulses;
  };
  const Case cases[] = {
      {std::nullopt, 4096, true},  // on by default
      {1, 4096, true},
      {0, 4096, false},
      {2, 4096, true},  // only 0 switches it off
      {1, 3, true},
      {1, 2, false},
      {1, 0, false},
  };
  for (const Case& c : cases) {
    sim::ClearVibratorCalls();
    if (c.stored)
      engine.GetPrefs().SetInt("Vibration", *c.stored);
    else
      engine.GetPrefs().DeleteKey("Vibration");
    engine.GetDevice().system_memory_mb = c.memory_mb;
    Vibration::Vibrate(42);
    const auto calls = sim::VibratorCalls();
    const std::string label = (c.stored ? std::to_string(*c.stored) : "default") + " / " + std::to_string(c.memory_mb);
    if (c.pulses) {
      ASSERT_EQ(calls.size(), 1u) << label;
      EXPECT_EQ(calls[0].kind, Kind::Vibrate) << label;
      EXPECT_EQ(calls[0].milliseconds, 42) << label;
    } else {
      EXPECT_TRUE(calls.empty()) << label;
    }
  }
}

TEST_F(VibrationTest, CancelReachesTheServiceWhateverTheSwitchSays) {
  engine.GetPrefs().SetInt("Vibration", 0);
  Vibration::Cancel();
  engine.GetPrefs().SetInt("Vibration", 1);
  Vibration::Cancel();
  const auto calls = sim::VibratorCalls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].kind, Kind::Cancel);
  EXPECT_EQ(calls[1].kind, Kind::Cancel);
}

}  // namespace
}  // namespace game
