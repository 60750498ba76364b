// The runner in a real scene driven by queued fingers: set-up and the first touch, steering toward
// the drag and back to straight, the yaw limits at the road edges, the road clamp, machine
// slow-downs, the hurdle dip, extra paths, the ending's move to a point, and the level flow's and
// the ad countdown's calls.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/runner/extra_path.h"
#include "monetization/pacing/gameplay.h"
#include "platform/engine/animator.h"
#include "platform/sim/android_sim.h"
#include "platform/tween.h"
#include "tests/game/runner/line_scene.h"

namespace game::runner_test {
namespace {

using RunnerSteering = RunnerSceneTest;

TEST_F(RunnerSteering, SetUpStopsTheRunnerAtTheLevelStartAndTheFirstTouchStartsIt) {
  Load();
  EXPECT_TRUE(Runner().TempStop);
  EXPECT_EQ(RunnerPosition(), kStart);
  EXPECT_FALSE(Object("Runner/Camera").ActiveSelf());
  EXPECT_FALSE(Object("Magnet").ActiveSelf());
  EXPECT_EQ(Object("Runner/Hands").Xform().Parent(), &Runner().Xform()) << "the hands ride with the runner";
  // The 25 frames are half a second of game time, enough to show up any movement that did not wait
  // for a finger.
  Frames(25);
  EXPECT_EQ(RunnerPosition(), kStart) << "nothing moves before the first touch";

  PressAndStart();
  EXPECT_TRUE(Object("Runner/Camera").ActiveSelf());
  const float z0 = RunnerPosition().z;
  Seconds(1);
  // At 0.02 s a frame this is 50 steps of 0.1 units. The tolerance is a tenth of one step, so the
  // runner must be at full speed from the first frame, with no ramp.
  EXPECT_NEAR(RunnerPosition().z - z0, 5.0f, 0.01f) << "full forward speed is 5 units per second";
  EXPECT_FLOAT_EQ(RunnerPosition().x, kStart.x) << "a finger held still does not steer";
}

TEST_F(RunnerSteering, TheRunnerMovesTowardTheSideItIsDraggedTo) {
  Load();
  float x = PressAndStart();
  const float before_right = RunnerPosition().x;
  x = Drag(x, 12, 15);
  EXPECT_GT(Runner().DesireMoveDir.x, 0);
  EXPECT_GT(Runner().DesireAngle().y, 0) << "turns right while dragged right";
  Seconds(0.3f);
  const float after_right = RunnerPosition().x;
  EXPECT_GT(after_right, before_right + 0.2f);

  // Twice as many steps as the drag to the right, because the yaw and the sideways speed built up
  // there have to come back through zero before they can turn negative.
  Drag(x, -12, 30);
  EXPECT_LT(Runner().DesireAngle().y, 0) << "turns left while dragged left";
  Seconds(0.3f);
  EXPECT_LT(RunnerPosition().x, after_right - 0.2f);
}

TEST_F(RunnerSteering, WithNoFingerDownTheSidewaysSpeedDecaysAndTheYawReturnsToStraight) {
  Load();
  float x = PressAndStart();
  x = Drag(x, 20, 10);
  const float peak_speed = Runner().DesireMoveDir.x;
  const float peak_yaw = Runner().DesireAngle().y;
  // The limits further down are shares of these peaks, so the drag must have produced real ones. A
  // yaw of 3 degrees, for example, has to fall below 0.75 after 0.4 s and below 0.06 after a full
  // second.
  ASSERT_GT(peak_speed, 0.3f);
  ASSERT_GT(peak_yaw, 3.0f);
  Up(x);

  Seconds(0.4f);
  EXPECT_LT(std::abs(Runner().DesireMoveDir.x), 0.01f * peak_speed) << "sideways speed gone within 0.4 s";
  EXPECT_LT(Runner().DesireAngle().y, 0.25f * peak_yaw) << "yaw well on its way back";
  Seconds(0.6f);
  EXPECT_LT(std::abs(Runner().DesireAngle().y), 0.02f * peak_yaw);
  const glm::vec3 forward = Runner().Xform().Forward();
  EXPECT_LT(std::abs(forward.x), 0.01f) << "the body faces straight down the track again";
  // Sampled a full second after the finger is lifted, so the sideways travel while the speed
  // decays is not counted as drift.
  const float settled_x = RunnerPosition().x;
  Seconds(0.5f);
  EXPECT_NEAR(RunnerPosition().x, settled_x, 1e-3f) << "no drift once straight";
}

// At each x, a hard drag (over a tenth of the screen per step, so nothing pulls the yaw back)
// reaches exactly the share of TurnAngle (30) that the position allows on each side.
TEST_F(RunnerSteering, TheYawIsLimitedTowardEachRoadEdge) {
  struct Case {
    float x_share;  // of RampWidth (2)
    float left_share, right_share;
  };
  // The shares follow one line cut off at 0 and 1: right = (1 - x_share) * 2/3, and left is its
  // mirror, (1 + x_share) * 2/3. At 0.5 the right share is 1/3 and the left is 1; at -1 the right
  // would be 4/3 and is cut to 1.
  const Case cases[] = {
      {-1.25f, 0, 1},      // beyond the left edge: no left yaw at all
      {-1.0f, 0, 1},       // at the left edge
      {-0.5f, 1.0f / 3, 1},
      {0, 2.0f / 3, 2.0f / 3},  // centre: two thirds either way
      {0.5f, 1, 1.0f / 3},
      {1.0f, 1, 0},  // at the right edge: no right yaw
      {1.25f, 1, 0},
  };
  Load();
  PressAndStart();
  // Lifts the starting finger and lets a frame see it go, so that each case below begins with its
  // own press at 540.
  Up(540);
  Frames(1);
  const float hard = 0.15f * Width();
  for (const Case& c : cases) {
    // The 2 is the scene's RampWidth, so the outermost cases stand at x = -2.5 and 2.5, half a
    // unit off the road.
    const float x = c.x_share * 2;
    float finger = 540;
    Down(finger);
    Frames(1);
    // Hard steps with the runner held at x (the limits follow its position at each step).
    auto hard_steps = [&](float dx, int steps) {
      for (int i = 0; i < steps; ++i) {
        // The drag itself steers the runner sideways, which would shift the limits under test, so
        // x is put back before each step. Only x is forced; y and z stay as the run left them.
        glm::vec3 p = RunnerPosition();
        p.x = x;
        Runner().Xform().SetPosition(p);
        finger += dx;
        Move(finger);
        Frames(1);
      }
    };
    // Right comes first, so the left swing below starts from the full right limit.
    hard_steps(hard, 8);
    EXPECT_NEAR(Runner().MaxValue(), c.right_share, 1e-5f) << "x " << x;
    EXPECT_NEAR(Runner().MinValue(), c.left_share, 1e-5f) << "x " << x;
    EXPECT_NEAR(Runner().DesireAngle().y, 30 * c.right_share, 1e-3f) << "right limit at x " << x;
    // More steps than to the right, since the yaw crosses the whole range: at the centre from +20
    // to -20 degrees, 40 in all, against 20 for the first swing.
    hard_steps(-hard, 12);
    EXPECT_NEAR(Runner().DesireAngle().y, -30 * c.left_share, 1e-3f) << "left limit at x " << x;
    Up(finger);
    Frames(1);
  }
}

TEST_F(RunnerSteering, TheRunnerStaysOnTheRoadAndANarrowSectionNarrowsIt) {
  Load();
  float x = PressAndStart();
  x = Drag(x, 30, 40);
  Seconds(0.5f);
  EXPECT_FLOAT_EQ(Runner().Xform().LocalPosition().x, 2.0f) << "held at +RampWidth";

  // The two bounds differ in size, so mixing up the sides would show. A single frame is enough to
  // pull the runner from 2.0 in to 0.75, although the finger has not moved.
  Runner().ChangePathArea(false, -0.5f, 0.75f);
  Frames(1);
  EXPECT_FLOAT_EQ(Runner().Xform().LocalPosition().x, 0.75f);
  x = Drag(x, -30, 60);
  Seconds(0.5f);
  EXPECT_FLOAT_EQ(Runner().Xform().LocalPosition().x, -0.5f);

  // With true the road's own width comes back and the two zeros are not taken as bounds. The
  // limits change within the call, so no frame is needed before checking them.
  Runner().ChangePathArea(true, 0, 0);
  EXPECT_FLOAT_EQ(Runner().minWidth(), -2.0f);
  EXPECT_FLOAT_EQ(Runner().maxWidth(), 2.0f);
}

// ---- Speed -------------------------------------------------------------------------------------

class RunnerSpeed : public RunnerSceneTest {
 protected:
  // The forward speed, frame by frame, with a machine's 0.5 s slow-down starting at each of the
  // given frames (counted from the call).
  std::vector<float> SlowDownTrace(std::vector<int> machine_frames, int frames) {
    std::vector<float> speeds;
    for (int f = 0; f < frames; ++f) {
      // The timer is set before the frame runs, so entry f is the speed at the end of the frame in
      // which machine f struck, and entry 11 is 0.24 s after a machine at frame 0. The value is
      // assigned, not added: a second machine restarts the half second and does not lengthen it.
      for (int m : machine_frames)
        if (m == f) Runner().SlowTimer = 0.5f;
      Frames(1);
      speeds.push_back(Runner().desireForwordSpeed());
    }
    return speeds;
  }
};

TEST_F(RunnerSpeed, TwoMachinesAFifthOfASecondApartKeepHalfSpeedUntilTheSecondTimerEnds) {
  Load();
  PressAndStart();
  // The finger goes up and the speed is checked at 5, so that the halves below are measured from a
  // known full speed.
  Up(540);
  Frames(2);
  ASSERT_FLOAT_EQ(Runner().desireForwordSpeed(), 5.0f);

  // One machine: half speed after 0.2 s, back to full soon after 0.5 s.
  const std::vector<float> one = SlowDownTrace({0}, 60);
  EXPECT_FLOAT_EQ(one[11], 2.5f);
  EXPECT_GT(one[29], 2.5f) << "0.6 s after a single machine the runner is speeding up again";
  EXPECT_FLOAT_EQ(one[35], 5.0f);

  // Two machines 0.2 s apart (frame 10 = 0.2 s).
  const std::vector<float> two = SlowDownTrace({0, 10}, 60);
  // The second timer runs out on the 25th frame from frame 10 (0.5 s); the climb back then takes
  // 0.125 s (7 steps of 0.02 s at rate 8).
  for (int f = 11; f < 34; ++f) EXPECT_FLOAT_EQ(two[f], 2.5f) << "frame " << f;
  // The search starts at 11 to skip the first slow-down, where the speed is still above 2.5. If no
  // rise is found, the -1 fails the fatal check below before it can be used as an index.
  int first_rise = -1;
  for (int f = 11; f < 60 && first_rise < 0; ++f)
    if (two[f] > 2.5f) first_rise = f;
  ASSERT_GE(first_rise, 34);
  EXPECT_LE(first_rise, 35);
  EXPECT_LT(two[first_rise], 5.0f);
  // Each step covers 0.02 * 8 = 0.16 of the climb. Six steps make 0.96, just short of full speed,
  // and the seventh passes 1 and is capped at 5.
  EXPECT_LT(two[first_rise + 5], 5.0f);
  EXPECT_FLOAT_EQ(two[first_rise + 6], 5.0f) << "full speed again 0.125 s after the timer ended";
  EXPECT_FLOAT_EQ(two.back(), 5.0f);
}

// The hurdle's calls into the line, with the shipped line on the runner.
using RunnerHurdle = LineSceneTest;

TEST_F(RunnerHurdle, AHurdleThrowsTheRunnerBackForHalfASecondThenItRecovers) {
  LoadLine();
  // The main donut is not in the followers list, so after this the list is loose donuts 0, 1 and
  // 2, and the one hit below, at index 1, is loose donut 1.
  Join(3);
  PressAndStart();
  Up(540);
  Frames(2);
  // Drops any pulses from joining and starting, so the single pulse counted below belongs to the
  // hurdle.
  sim::ClearVibratorCalls();
  DonutProperties& hit = *Followers()[1];

  Runner().Hurdle(hit.Owner());
  EXPECT_EQ(Followers(), std::vector<DonutProperties*>{&Loose(0)}) << "the hit donut and the one in front go";
  EXPECT_EQ(hit.Owner().Tag(), "Untagged");
  const auto pulses = sim::VibratorCalls();
  ASSERT_EQ(pulses.size(), 1u);
  EXPECT_GE(pulses[0].milliseconds, 55);
  EXPECT_LE(pulses[0].milliseconds, 64);

  std::vector<float> speeds;
  std::vector<float> zs;
  for (int f = 0; f < 70; ++f) {
    Frames(1);
    speeds.push_back(Runner().desireForwordSpeed());
    zs.push_back(RunnerPosition().z);
  }
  int backward_frames = 0;
  // The exact comparison counts just the frames held at -3, not those on the way down or back up.
  // Half a second is 25 frames, and the bounds below leave a little room on either side.
  for (float s : speeds) backward_frames += s == -3.0f ? 1 : 0;
  // If -3 is never reached, find returns the end and the distance is 70, so the check fails as it
  // should.
  EXPECT_LE(std::find(speeds.begin(), speeds.end(), -3.0f) - speeds.begin(), 5) << "-3 within about 0.1 s";
  EXPECT_GE(backward_frames, 24) << "held at -3 for half a second";
  EXPECT_LE(backward_frames, 27);
  // 25 frames at -3 units per second are 1.5 units back; 1.2 leaves room for five frames of 0.06.
  EXPECT_LT(zs[30], zs[5] - 1.2f) << "the runner drifts back along the track";
  EXPECT_FLOAT_EQ(speeds.back(), 5.0f) << "full speed about 0.5 s after the hold";
  EXPECT_TRUE(sim::EventLog::Instance().Find("AppMetrica", "event", "GameData").size() == 1)
      << "only the start: a line with donuts does not fail";
}

TEST_F(RunnerHurdle, AHurdleOnAnEmptyLineFailsTheLevelAndStillDips) {
  LoadLine();
  PressAndStart();
  Frames(2);
  // Nothing has joined, so the main donut is the only one there is to hit.
  Runner().Hurdle(Main().Owner());
  const auto events = sim::EventLog::Instance().Find("AppMetrica", "event", "GameData");
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back().Text("json"), R"({"LVL_1":{"Fail":"Hurdle"}})");
  EXPECT_TRUE(Runner().TempStop) << "the failure stops the runner";
  EXPECT_FALSE(Main().colider->Enabled()) << "the failure switches the main donut's collider off";
  EXPECT_EQ(Main().Owner().Tag(), "Player") << "the main donut is not knocked off";
  // The speed still dips to -3 while the runner is stopped; TempStop keeps that speed from moving
  // the body, as the held position below shows.
  Frames(6);
  EXPECT_FLOAT_EQ(Runner().desireForwordSpeed(), -3.0f);
  const glm::vec3 held = RunnerPosition();
  Seconds(0.3f);
  EXPECT_EQ(RunnerPosition(), held) << "a stopped runner does not drift";
}

// ---- Scripted moves ----------------------------------------------------------------------------

using RunnerScriptedMoves = RunnerSceneTest;

// Builds a holder with one child per point, placed in order. The children must exist before the
// component is added, because its points are expected to be filled straight afterwards. The engine
// owns the objects; the caller gets a reference.
ExtraPath& MakePath(engine::Engine& engine, const std::vector<glm::vec3>& points) {
  engine::GameObject& holder = engine.CreateObject("Path");
  for (size_t i = 0; i < points.size(); ++i)
    engine.CreateObject("P" + std::to_string(i), &holder.Xform()).Xform().SetPosition(points[i]);
  ExtraPath& path = holder.AddComponent<ExtraPath>();
  EXPECT_EQ(path.points.size(), points.size()) << "the children are the points";
  return path;
}

TEST_F(RunnerScriptedMoves, AnExtraPathIsIgnoredWhileStoppedAndFollowedWhileRunning) {
  Load();
  ASSERT_TRUE(Runner().TempStop);
  const std::vector<glm::vec3> points{kStart + glm::vec3(0, 0, 3), kStart + glm::vec3(1, 0, 6)};
  ExtraPath& path = MakePath(engine, points);
  Runner().ExtraPath(path);
  Seconds(1);
  EXPECT_EQ(RunnerPosition(), kStart) << "ignored while stopped";

  PressAndStart();
  Up(540);
  Seconds(0.5f);
  EXPECT_FLOAT_EQ(RunnerPosition().x, kStart.x) << "and nothing left over to follow once running";

  // The second route is measured from where the runner is now, which fixes its legs at 3 and
  // sqrt(1 + 9) units and so its expected time: 6.16 / 5 = 1.23 s, about 62 frames.
  const glm::vec3 from = RunnerPosition();
  const std::vector<glm::vec3> route{from + glm::vec3(0, 0, 3), from + glm::vec3(1, 0, 6)};
  ExtraPath& second = MakePath(engine, route);
  Runner().ExtraPath(second);
  EXPECT_TRUE(Runner().TempStop) << "the path takes over the movement";
  float closest_to_first = 1e9f;
  int frames = 0;
  // TempStop going false marks the end of the path. The limit of 200 frames, 4 s, keeps a path
  // that never ends from hanging the test.
  while (Runner().TempStop && frames < 200) {
    Frames(1);
    ++frames;
    closest_to_first = std::min(closest_to_first, glm::length(RunnerPosition() - route[0]));
  }
  // The runner covers 0.1 units a frame, so a path that cut the corner or overshot the point would
  // miss this tolerance by far.
  EXPECT_LT(closest_to_first, 1e-4f) << "passes through the first point";
  EXPECT_NEAR(glm::length(RunnerPosition() - route[1]), 0, 1e-4f) << "ends on the last point";
  // 3 + sqrt(10) units at 5 units per second.
  EXPECT_NEAR(frames * kStep, (3 + std::sqrt(10.0f)) / 5, 3 * kStep);
  const float z_end = RunnerPosition().z;
  Seconds(0.5f);
  EXPECT_NEAR(RunnerPosition().z - z_end, 2.5f, 0.05f) << "normal running resumes at once";
  EXPECT_LT(std::abs(Runner().Xform().Forward().x), 0.01f) << "and turns back to straight ahead";
}

TEST_F(RunnerScriptedMoves, MoveToPointWaitsThenMovesAndStopFreezesItWhereItIs) {
  Load();
  PressAndStart();
  Up(540);
  Frames(2);
  // The finish stops the runner's own movement; the ending moves it.
  Runner().TempStop = true;
  Runner().CanMoveForword = false;

  const glm::vec3 p0 = RunnerPosition();
  const glm::vec3 reached = p0 + glm::vec3(2, 0, 4);
  Runner().MoveToPoint(reached);
  Seconds(0.7f);
  EXPECT_EQ(RunnerPosition(), p0) << "waits 0.75 s first";
  // The first 0.05 s finishes the wait, the offset (2, 0, 4) is sqrt(20) units long and takes 0.89
  // s at speed 5, and 0.1 s is slack.
  Seconds(0.05f + std::sqrt(20.0f) / 5 + 0.1f);
  EXPECT_NEAR(glm::length(RunnerPosition() - reached), 0, 1e-4f) << "arrives at forward speed";

  const glm::vec3 far = reached + glm::vec3(0, 0, 10);
  Runner().MoveToPoint(far);
  // After the wait, 0.4 s at speed 5 is about 2 of the 10 units, so the runner is caught well
  // short of the target.
  Seconds(0.75f + 0.4f);
  const glm::vec3 midway = RunnerPosition();
  EXPECT_GT(midway.z, reached.z + 1.0f);
  // The customer ending moves the runner by tweens too; Stop ends those as well.
  tween::MoveTo(Runner().Xform(), midway + glm::vec3(0, 0, 10), 1.0f);
  // Two movers are under way here, the point move and the tween. If either outlived Stop, the
  // runner would shift during the 2 s below.
  Runner().Stop();
  Frames(1);
  const glm::vec3 frozen = RunnerPosition();
  Seconds(2);
  EXPECT_EQ(RunnerPosition(), frozen) << "Stop freezes the move where it is";
  EXPECT_LT(frozen.z, far.z - 5);
}

TEST_F(RunnerScriptedMoves, AWallJumpHandsTheBodyToItsAnimationForTwoSecondsAndAFallForGood) {
  Load();
  PressAndStart();
  Up(540);
  Frames(2);
  auto* anim = Object("Runner").GetComponent<engine::Animator>();
  // Clears the calls made by the start, so the one call counted below is the jump's.
  anim->ClearCalls();
  Runner().WallToJump();
  EXPECT_TRUE(Runner().TempStop);
  EXPECT_TRUE(anim->apply_root_motion);
  ASSERT_EQ(anim->Calls().size(), 1u);
  EXPECT_EQ(anim->Calls()[0].name, "JumpOnWall");
  // 1.9 s and then 0.2 s more bracket the 2 s hold from both sides.
  Seconds(1.9f);
  EXPECT_TRUE(Runner().TempStop);
  Seconds(0.2f);
  EXPECT_FALSE(Runner().TempStop) << "running again after 2 s";
  EXPECT_FALSE(anim->apply_root_motion);

  const glm::vec3 before = RunnerPosition();
  Runner().Fall();
  EXPECT_TRUE(Runner().TempStop);
  EXPECT_TRUE(anim->apply_root_motion);
  EXPECT_EQ(anim->Calls().back().name, "Falling");
  // The lift of 0.1 happens inside the call, before any frame runs.
  EXPECT_NEAR(RunnerPosition().y - before.y, 0.1f, 1e-5f);
  // 3 s is longer than the wall jump's hold, so a timed release shared with it would show here.
  Seconds(3);
  EXPECT_TRUE(Runner().TempStop) << "a fall does not end by itself";
}

// ---- The level flow's and the ad countdown's calls ----------------------------------------------

using RunnerFlowCalls = RunnerSceneTest;

using RunnerReviveWithLine = LineSceneTest;

TEST_F(RunnerReviveWithLine, ReviveRestartsTwentyUnitsBackInTheCentreWithTheLineUntouchable) {
  LoadLine();
  Join(1);
  float x = PressAndStart();
  // Moves the runner off the centre, so that the return to x = 0 on revival can be seen; the check
  // on failed_at.x below makes sure of it.
  Drag(x, 25, 10);
  Seconds(3);
  GameManager::Instance()->LvlFail("Hurdle");
  EXPECT_TRUE(Runner().TempStop);
  const glm::vec3 failed_at = RunnerPosition();
  ASSERT_GT(failed_at.x, 0.6f);

  GameManager::Instance()->Revive();
  EXPECT_FALSE(Runner().TempStop);
  // Compared exactly and with no frame in between: the move is made inside Revive, keeps the
  // height and sets x to 0.
  EXPECT_EQ(RunnerPosition(), glm::vec3(0, failed_at.y, failed_at.z - 20));
  EXPECT_FALSE(Object("Hurdle").ActiveSelf()) << "the hurdle hit last is hidden";
  EXPECT_FALSE(Followers()[0]->colider->Enabled()) << "untouchable";
  // Just past the 2 s of protection, after which the follower's collider must be on again.
  Seconds(2.1f);
  EXPECT_TRUE(Followers()[0]->colider->Enabled()) << "for 2 s";
  EXPECT_TRUE(Object("LineCameras/CakeCamera").ActiveSelf()) << "the moving camera is on again";
}

TEST_F(RunnerFlowCalls, TheAdCountdownHoldsAndReleasesTheRunner) {
  Load();
  PressAndStart();
  Frames(2);
  monetization::Gameplay* game = monetization::CurrentGameplay();
  ASSERT_NE(game, nullptr) << "the game's registration connects it";
  // The hold is made through the gameplay interface and not on the runner itself, so the test also
  // covers the link between the two.
  game->HoldRunner(true);
  const glm::vec3 held = RunnerPosition();
  Seconds(0.5f);
  EXPECT_EQ(RunnerPosition(), held);
  game->HoldRunner(false);
  Seconds(0.5f);
  // Half a second at speed 5 is 2.5 units, so more than 2 means that full speed is back almost at
  // once.
  EXPECT_GT(RunnerPosition().z, held.z + 2);
}

}  // namespace
}  // namespace game::runner_test
