// The track's own hazards on the real line: a flame jet's harmless first second, the flame
// thrower's turns, the ramp-split lane held until the last donut leaves, and the hammer's marks.
#include <gtest/gtest.h>

#include "game/track/change_ramp_width.h"
#include "game/track/flame_thrower.h"
#include "game/track/flames.h"
#include "game/track/hammer.h"
#include "platform/engine/particles.h"
#include "tests/game/track/track_scene.h"

namespace game::track_test {
namespace {

class FlameJet : public TrackSceneTest {
 protected:
  // A jet built by hand over the front follower of a standing line of two.
  Flames& JetOverFront() {
    // The run is not started, so the donut stays inside the jet's box the whole time. What decides
    // the hit is therefore when the collider is enabled, not when the donut arrives.
    Load();
    Join(2);
    Seconds(1.5f);
    engine::GameObject& o = engine.CreateObject("Jet");
    o.Xform().SetPosition(Followers()[1]->Xform().Position());
    auto& box = o.AddComponent<engine::BoxCollider>();
    box.is_trigger = true;
    box.size = glm::vec3(0.6f);
    auto& particle = o.AddComponent<engine::ParticleSystem>();
    // Keeps the particles from starting by themselves, so IsPlaying reflects only the jet's Play
    // and Stop.
    particle.play_on_awake = false;
    auto& jet = o.AddComponent<Flames>();
    jet.flameParticle = &particle;
    jet.boxCollider = &box;
    return jet;
  }
};

// The two waits bracket the one-second mark: at 0.9 s the line is whole, at 1.1 s the front donut
// is gone. The jet stays dangerous after the hit.
TEST_F(FlameJet, IsHarmlessForTheFirstSecondAfterLightingThenKnocksTheDonutOff) {
  Flames& jet = JetOverFront();
  DonutProperties& front = *Followers()[1];
  jet.Play();
  EXPECT_TRUE(jet.flameParticle->IsPlaying());
  Seconds(0.9f);
  EXPECT_EQ(Line().FollowerCount(), 2) << "not dangerous yet";
  Seconds(0.2f);
  EXPECT_EQ(Line().FollowerCount(), 1);
  EXPECT_EQ(front.Owner().Tag(), "Untagged");
  EXPECT_TRUE(jet.boxCollider->Enabled());
}

TEST_F(FlameJet, StoppedWithinItsFirstSecondItNeverBecomesDangerous) {
  Flames& jet = JetOverFront();
  jet.Play();
  Seconds(0.5f);
  jet.Stop();
  EXPECT_FALSE(jet.flameParticle->IsPlaying());
  // This ends 2 s after lighting, well past the moment the jet would have become dangerous, so an
  // arming left pending by Stop would show as an enabled collider or a lost donut.
  Seconds(1.5f);
  EXPECT_FALSE(jet.boxCollider->Enabled());
  EXPECT_EQ(Line().FollowerCount(), 2);
}

// The waits add up to sample points 0.1 s after each switch. With a phase of T, the checks fall at
// T + 0.1 (middle), 2T + 0.1 (outer) and 3T + 0.1 (middle), which leaves a margin for frame
// rounding.
TEST_F(TrackSceneTest, TheFlameThrowerAlternatesItsOuterAndMiddleJets) {
  Place("templates/track/flame_thrower", "Thrower", 0, 100);
  Load();
  auto& thrower = *Object("Thrower").GetComponent<FlameThrower>();
  Flames& left = *thrower.leftFlame;
  Flames& middle = *thrower.middleFlame;
  Flames& right = *thrower.rightFlame;
  const float phase = thrower.TimeBtwFlames;
  // A jet needs a full second before it is dangerous, so a phase of one second or less would end
  // each turn before its jets could harm anyone.
  ASSERT_GT(phase, 1.0f);
  auto outer_lit = [&] { return left.Lit() && right.Lit() && !middle.Lit(); };
  auto middle_lit = [&] { return !left.Lit() && !right.Lit() && middle.Lit(); };
  EXPECT_TRUE(outer_lit());
  EXPECT_FALSE(left.boxCollider->Enabled()) << "just lit";
  Seconds(1.1f);
  EXPECT_TRUE(left.boxCollider->Enabled());
  EXPECT_TRUE(right.boxCollider->Enabled());
  Seconds(phase - 1.0f);
  EXPECT_TRUE(middle_lit());
  EXPECT_FALSE(left.boxCollider->Enabled()) << "a stopped jet is harmless at once";
  Seconds(phase);
  EXPECT_TRUE(outer_lit()) << "and round again";
  Seconds(phase);
  EXPECT_TRUE(middle_lit());
  // Called during the middle jet's turn, so the outer jets can be lit two frames later only if the
  // restart cut that turn short.
  thrower.StartFlaming();
  Frames(2);
  EXPECT_TRUE(outer_lit()) << "restarting begins with the outer jets";
  Seconds(phase + 0.1f);
  EXPECT_TRUE(middle_lit()) << "one cycle, not two at once";
}

// The two marks have separate lifetimes: the shine goes out by itself within 0.1 s, while the
// crack is still there 2 s later and goes only through ResetCrack.
TEST_F(TrackSceneTest, TheHammerFlashesBrieflyAndItsCrackStaysUntilReset) {
  Place("templates/track/hammer", "Hammer", 0, 100);
  Load();
  auto& hammer = *Object("Hammer").GetComponent<Hammer>();
  ASSERT_TRUE(hammer.shine && hammer.crack);
  EXPECT_FALSE(hammer.shine->ActiveSelf());
  EXPECT_FALSE(hammer.crack->ActiveSelf());
  hammer.ShineAndCrack();
  EXPECT_TRUE(hammer.shine->ActiveSelf());
  Seconds(0.1f);
  EXPECT_FALSE(hammer.shine->ActiveSelf());
  EXPECT_TRUE(hammer.crack->ActiveSelf());
  Seconds(2);
  EXPECT_TRUE(hammer.crack->ActiveSelf());
  hammer.ResetCrack();
  EXPECT_FALSE(hammer.crack->ActiveSelf());
}

// ---- Ramp split --------------------------------------------------------------------------------

constexpr float kZoneZ = 12;       // centre of the shipped zone
// The zone therefore spans z 8 to 16.
constexpr float kZoneHalf = 4;     // half its length
constexpr float kDonutHalf = 0.45f;  // half a donut's trigger along the track

// The runner's x at the start picks the side, and min and max are the limits its sideways movement
// must then have: 0.5 leads to the lane from 0.5 to 1.5, and -0.5 to its mirror image.
struct SplitCase {
  float start_x;
  ChangeRampWidth::PathSide_Enum side;
  float min;
  float max;
};

class RampSplit : public TrackSceneTest, public testing::WithParamInterface<SplitCase> {};

TEST_P(RampSplit, TheLaneOfTheRunnersSideHoldsUntilTheLastDonutHasLeft) {
  const SplitCase& c = GetParam();
  Place("templates/track/ramp_split", "Split", 0, kZoneZ);
  Load();
  Join(2);
  const glm::vec3 p = Runner().Xform().Position();
  // Must come before the start, since the side is read from where the runner is when the line
  // reaches the zone.
  Runner().Xform().SetPosition({c.start_x, p.y, p.z});
  auto& zone = *Object("Split").GetComponent<ChangeRampWidth>();
  PressAndStart();

  ASSERT_TRUE(RunUntil([&] { return zone.Count() > 0; }, 3));
  EXPECT_EQ(zone.RampSide(), c.side);
  EXPECT_FLOAT_EQ(Runner().minWidth(), c.min);
  EXPECT_FLOAT_EQ(Runner().maxWidth(), c.max);
  const float zone_end = kZoneZ + kZoneHalf;
  // Followers()[1] is the front donut. Past 16 + 0.45 + 0.1 = 16.55 its trigger is clear of the
  // zone while the main donut, at the back, is still in it.
  ASSERT_TRUE(RunUntil([&] { return Followers()[1]->Xform().Position().z > zone_end + kDonutHalf + 0.1f; }, 3));
  EXPECT_FLOAT_EQ(Runner().minWidth(), c.min) << "the main donut is still inside";
  ASSERT_TRUE(RunUntil([&] { return Runner().maxWidth() > c.max; }, 3));
  // RunUntil checks once per frame, so this is the main donut's place in the frame the limits came
  // back. It must be beyond 16.3, which is 0.15 short of fully clear, to allow for the step in
  // which the exit is noticed.
  EXPECT_GT(Main().Xform().Position().z, zone_end + kDonutHalf - 0.15f) << "restored only as the last one left";
  EXPECT_FLOAT_EQ(Runner().minWidth(), -Runner().RampWidth);
  EXPECT_FLOAT_EQ(Runner().maxWidth(), Runner().RampWidth);
  EXPECT_EQ(zone.Count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Sides, RampSplit,
                         testing::Values(SplitCase{0.5f, ChangeRampWidth::PathSide_Enum::Right, 0.5f, 1.5f},
                                         SplitCase{-0.5f, ChangeRampWidth::PathSide_Enum::Left, -1.5f, -0.5f}));

// The knocked donut stops belonging to the line while it is still in the zone, so the zone must
// stop counting it without waiting for it to leave. Otherwise the count would never reach 0 and
// the lane would stay narrow.
TEST_F(TrackSceneTest, ADonutKnockedOffInsideTheSplitDoesNotKeepTheLaneNarrow) {
  Place("templates/track/ramp_split", "Split", 0, kZoneZ);
  Load();
  Join(2);
  auto& zone = *Object("Split").GetComponent<ChangeRampWidth>();
  PressAndStart();
  ASSERT_TRUE(RunUntil([&] { return zone.Count() == 3; }, 4)) << "the whole line inside";
  Line().KnockMultiple(Followers()[1]->Owner(), true);  // thrown ahead, still inside the zone
  // The runner's x is not set here, so either lane may be chosen. Their upper limits are 1.5 and
  // -0.5, and a value above 1.5 means restored in both cases.
  ASSERT_TRUE(RunUntil([&] { return Runner().maxWidth() > 1.5f; }, 4));
  // The lane must still hold for the donuts that remain: the main one has to pass the zone's end
  // at 16 before the limits widen.
  EXPECT_GT(Main().Xform().Position().z, kZoneZ + kZoneHalf);
  EXPECT_EQ(zone.Count(), 0);
}

}  // namespace
}  // namespace game::track_test
