// Particle systems: a one-shot effect stops after its duration of scaled time, a looping one runs
// on, deactivation stops (and play-on-awake restarts), requests reach children and are recorded.
#include "platform/engine/particles.h"

#include <gtest/gtest.h>

#include "platform/engine/engine.h"

namespace engine {
namespace {

// 1/8 s frames add up exactly, so durations end on a known frame.
constexpr float kFrame = 0.125f;

// Each test gets its own engine, so clocks, time scale and call records start fresh.
class ParticlesTest : public ::testing::Test {
 protected:
  // A system whose fields are set before it wakes.
  ParticleSystem& Make(const std::string& name, float duration, bool looping, bool play_on_awake,
                       Transform* parent = nullptr) {
    // The batch holds back waking until the fields are set. Without it, play_on_awake would be
    // assigned too late for a system that is expected to be playing as soon as this returns.
    engine_.BeginBatch();
    ParticleSystem& p = engine_.CreateObject(name, parent).AddComponent<ParticleSystem>();
    p.duration = duration;
    p.looping = looping;
    p.play_on_awake = play_on_awake;
    engine_.EndBatch();
    return p;
  }
  // Frames until the system stops playing, up to a limit.
  int FramesUntilStopped(const ParticleSystem& p, int limit = 100) {
    // The check follows each frame, so the count starts at 1, and a system that is already stopped
    // also gives 1.
    for (int i = 1; i <= limit; ++i) {
      engine_.Frame(kFrame);
      if (!p.IsPlaying()) return i;
    }
    // No frame count can equal -1, so a system that outlasts the limit fails the caller's
    // comparison.
    return -1;
  }

  Engine engine_;
};

TEST_F(ParticlesTest, OneShotStopsAfterItsDurationAndLoopingRunsOn) {
  ParticleSystem& burst = Make("Burst", 0.5f, false, false);
  ParticleSystem& smoke = Make("Smoke", 0.5f, true, false);
  burst.Play();
  smoke.Play();
  EXPECT_TRUE(burst.IsPlaying());
  // 0.5 s at 0.125 s a frame is 4 frames.
  EXPECT_EQ(FramesUntilStopped(burst), 4);
  // With the 4 frames above this makes 24, or 3 s: six full cycles of the looping system. Its
  // clock must still read less than one duration, so it wraps instead of growing.
  for (int i = 0; i < 20; ++i) engine_.Frame(kFrame);
  EXPECT_TRUE(smoke.IsPlaying());
  EXPECT_LT(smoke.Time(), smoke.duration);
  EXPECT_EQ(burst.PlayCount(), 1);
}

TEST_F(ParticlesTest, ScaledTimeFreezesAnEffectUnlessItRunsOnRealTime) {
  ParticleSystem& scaled = Make("Scaled", 0.25f, false, false);
  ParticleSystem& real = Make("Real", 0.25f, false, false);
  real.use_unscaled_time = true;
  scaled.Play();
  real.Play();
  // At scale 0, four frames pass 0.5 s of real time, twice what the unscaled system needs, while
  // the scaled one makes no progress.
  engine_.GetTime().time_scale = 0;
  for (int i = 0; i < 4; ++i) engine_.Frame(kFrame);
  EXPECT_TRUE(scaled.IsPlaying());
  EXPECT_FALSE(real.IsPlaying());
  engine_.GetTime().time_scale = 1;
  // The whole 0.25 s is still to run, hence 2 frames.
  EXPECT_EQ(FramesUntilStopped(scaled), 2);
}

TEST_F(ParticlesTest, DeactivationStopsAndClearsAndPlayOnAwakeStartsAgain) {
  GameObject& holder = engine_.CreateObject("Holder");
  ParticleSystem& awake = Make("Awake", 1, true, true, &holder.Xform());
  ParticleSystem& manual = Make("Manual", 1, true, false, &holder.Xform());
  // Started by hand, so both children are playing when the parent goes away, and only
  // play_on_awake tells them apart when it returns.
  manual.Play();
  EXPECT_TRUE(awake.IsPlaying());
  EXPECT_EQ(awake.PlayCount(), 1);
  engine_.Frame(kFrame);
  EXPECT_GT(awake.Time(), 0);

  holder.SetActive(false);  // the parent going away stops both children
  EXPECT_FALSE(awake.IsPlaying());
  EXPECT_FALSE(manual.IsPlaying());
  EXPECT_EQ(awake.ClearCount(), 1u);
  EXPECT_EQ(awake.Time(), 0);

  holder.SetActive(true);
  EXPECT_TRUE(awake.IsPlaying());
  EXPECT_EQ(awake.PlayCount(), 2);
  // Having played before the deactivation is not enough to start again.
  EXPECT_FALSE(manual.IsPlaying());
}

TEST_F(ParticlesTest, PlayOnAnInactiveObjectIsRecordedButRefused) {
  ParticleSystem& p = Make("P", 1, false, false);
  p.Owner().SetActive(false);
  p.Play();
  EXPECT_FALSE(p.IsPlaying());
  // A refused request adds to the record but not to the play count.
  EXPECT_EQ(p.PlayCount(), 0);
  ASSERT_EQ(p.Calls().size(), 1u);
  EXPECT_EQ(p.Calls()[0].kind, ParticleCallKind::Play);
  EXPECT_FALSE(p.Calls()[0].applied);
}

TEST_F(ParticlesTest, TheRecordKeepsTheLatestRequestsOnly) {
  // A burst on every pick-up for a whole session must not grow the record without end.
  ParticleSystem& p = Make("P", 1, false, false);
  // Over three times the limit, so old entries must be dropped. The total has to be odd for the
  // last request to be a Play, which holds as long as kKeptCalls is even.
  const size_t requests = ParticleSystem::kKeptCalls * 3 + 5;
  for (size_t i = 0; i < requests; ++i) {
    if (i % 2) p.Stop();
    else p.Play();
  }
  ASSERT_LE(p.Calls().size(), ParticleSystem::kKeptCalls);
  // The lower bound leaves room for dropping old entries in bulk, but not for losing most of the
  // recent ones.
  ASSERT_GE(p.Calls().size(), ParticleSystem::kKeptCalls / 2);
  EXPECT_EQ(p.Calls().back().kind, ParticleCallKind::Play) << "the last request, an even one, is kept";
  // Plays and stops were sent in turn, so two equal neighbours would mean an entry was lost or
  // misplaced.
  for (size_t k = 1; k < p.Calls().size(); ++k) EXPECT_NE(p.Calls()[k].kind, p.Calls()[k - 1].kind) << k;
  // Plays fall on even indices: 5 requests would play at 0, 2 and 4, and 5 / 2 + 1 is 3.
  EXPECT_EQ(p.PlayCount(), static_cast<int>(requests / 2 + 1)) << "the count still covers every play";
}

TEST_F(ParticlesTest, RequestsReachChildrenOnlyWhenAsked) {
  ParticleSystem& root = Make("Root", 1, true, false);
  ParticleSystem& child = Make("Child", 1, true, false, &root.Xform());
  ParticleSystem& grandchild = Make("Grandchild", 1, true, false, &child.Xform());

  root.Play(/*with_children=*/false);
  EXPECT_TRUE(root.IsPlaying());
  EXPECT_FALSE(child.IsPlaying());

  root.Play();
  EXPECT_TRUE(child.IsPlaying());
  EXPECT_TRUE(grandchild.IsPlaying());

  // Sent from the middle of the chain, the stop must travel down to the grandchild but not up to
  // the root.
  child.Stop(/*with_children=*/true, ParticleStopBehavior::StopEmittingAndClear);
  EXPECT_TRUE(root.IsPlaying());
  EXPECT_FALSE(child.IsPlaying());
  EXPECT_FALSE(grandchild.IsPlaying());
  EXPECT_EQ(grandchild.ClearCount(), 1u);

  // The root's first Play, sent without children, must leave no entry here, so exactly one Play
  // and one Stop remain.
  const ParticleCallKind expected[] = {ParticleCallKind::Play, ParticleCallKind::Stop};
  ASSERT_EQ(grandchild.Calls().size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(grandchild.Calls()[i].kind, expected[i]);
  // The second Play counts even though the root was already playing.
  EXPECT_EQ(root.PlayCount(), 2);
}

TEST_F(ParticlesTest, PauseKeepsTheClockAndPlayRestartsARunningCycle) {
  ParticleSystem& p = Make("P", 1, false, false);
  p.Play();
  engine_.Frame(kFrame);
  engine_.Frame(kFrame);
  p.Pause();
  EXPECT_TRUE(p.IsPaused());
  EXPECT_FALSE(p.IsPlaying());
  engine_.Frame(kFrame);
  // Three frames have run but the paused one adds nothing: 0.25 s, not 0.375 s.
  EXPECT_FLOAT_EQ(p.Time(), 2 * kFrame);

  p.Play();  // resumes from the pause
  engine_.Frame(kFrame);
  EXPECT_FLOAT_EQ(p.Time(), 3 * kFrame);

  p.Play();  // while playing: the cycle starts again
  EXPECT_FLOAT_EQ(p.Time(), 0);
  // A full second from zero takes 8 frames; carrying on from 0.375 s would have taken only 5.
  EXPECT_EQ(FramesUntilStopped(p), 8);
}

}  // namespace
}  // namespace engine
