// A ramp's cash for a caught cake is drawn over the whole of its range: 50 to 149 for a good
// cake, -149 to -50 for a bad one, both ends included.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/ending/cake_distribution.h"
#include "platform/engine/physics.h"
#include "tests/game/donuts/donut_fixture.h"

namespace game::donut_test {
namespace {

using RampCash = DonutModelTest;

TEST_F(RampCash, DrawsReachBothEndsOfTheRange) {
  // The last ramp takes every cake that reaches it, so one ramp gives many draws.
  CakeDistribution& ramp = engine.CreateObject("Ramp").AddComponent<CakeDistribution>();
  ramp.isLast = true;
  for (const bool good : {true, false}) {
    SCOPED_TRACE(good ? "good cakes" : "bad cakes");
    DonutProperties& cake = Spawn();
    cake.Owner().SetTag("Player");
    Frames(1);
    if (good) Dress(cake, 0, {{&DonutType::Fryed, ObjectType::Good}});
    ASSERT_EQ(cake.IsBad(), !good);
    engine::Collider* shape = cake.Owner().GetComponent<engine::Collider>();
    if (!shape) shape = &cake.Owner().AddComponent<engine::BoxCollider>();
    int low = 1000, high = -1000;
    for (int i = 0; i < 3000; ++i) {
      ramp.OnTriggerEnter(*shape);
      low = std::min(low, ramp.Cash());
      high = std::max(high, ramp.Cash());
    }
    EXPECT_EQ(low, good ? 50 : -149);
    EXPECT_EQ(high, good ? 149 : -50);
    engine.Destroy(cake.Owner());
    Frames(1);
  }
}

}  // namespace
}  // namespace game::donut_test
