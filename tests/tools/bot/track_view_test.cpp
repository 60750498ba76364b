// The bot's lane choice: a lane takes in whatever lies within the line's reach of it, so a line
// as wide as its donuts passes a good machine without grazing the bad one beside it; and it puts
// every donut of a line that trails sideways through a good machine, not just the nearest one.
#include "tools/bot/track_view.h"

#include <gtest/gtest.h>

namespace tools::bot {
namespace {

// Level 2's paired fryers: the good one on the left, the bad one on the right, a gap of 0.3 between.
const std::vector<TrackThing> kPairedFryers = {
    {ThingKind::GoodMachine, -1.85f, -0.15f, 29.5f, 1},
    {ThingKind::BadMachine, 0.15f, 1.85f, 29.5f, 2},
};

TEST(BestLane, TheLaneChosenClearsTheBadMachineByTheLinesReach) {
  const BotStyle style;
  struct Case {
    float reach, current;
  } cases[] = {
      {kLineReach, -0.28f},  // a line measured at the least reach
      {0.45f, -0.28f},       // the shipped donuts' colliders, from where the 0.35 bot used to run
      {0.45f, 0.9f},         // starting in front of the bad machine
      {0.6f, -0.28f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "reach " << c.reach << " from " << c.current);
    const float x = BestLane(kPairedFryers, style, 20.0f, c.current, 1.45f, c.reach, c.reach);
    EXPECT_LT(x + c.reach, kPairedFryers[1].x_min) << "the line grazes the bad machine at " << x;
    EXPECT_GE(x + c.reach, kPairedFryers[0].x_min) << "the line misses the good machine at " << x;
    EXPECT_LE(x - c.reach, kPairedFryers[0].x_max) << "the line misses the good machine at " << x;
  }
}

// Level 3's fryer on the left, the line's front at its door, with a hurdle ten units on in the same
// lane: the bot used to stop where the edge of its line grazed the fryer and cleared the hurdle,
// so the donuts trailing behind the runner's x came out unfried.
TEST(BestLane, EveryDonutOfATrailingLineGoesThroughTheGoodMachine) {
  const std::vector<TrackThing> fryer_then_hurdle = {
      {ThingKind::GoodMachine, -1.9f, -0.1f, 29.5f, 1, 30.5f},
      {ThingKind::Hazard, -1.7f, -0.3f, 39.8f, 2, 40.2f},
  };
  const BotStyle style;
  struct Case {
    float reach, sure;  // the line's reach sideways, and how far from the runner every donut reaches
  } cases[] = {{0.45f, 0.45f}, {0.8f, 0.1f}, {1.0f, -0.1f}};
  for (const Case& c : cases)
    for (float from : {0.3f, 0.9f}) {
      SCOPED_TRACE(testing::Message() << "reach " << c.reach << " sure " << c.sure << " from " << from);
      const float x = BestLane(fryer_then_hurdle, style, 29.0f, from, 1.45f, c.reach, c.sure);
      EXPECT_LE(x - c.sure, fryer_then_hurdle[0].x_max) << "a donut of the line misses the fryer at " << x;
      EXPECT_GE(x + c.sure, fryer_then_hurdle[0].x_min) << "a donut of the line misses the fryer at " << x;
    }
}

}  // namespace
}  // namespace tools::bot
