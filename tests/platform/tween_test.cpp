// Tweens driven through a real engine with fixed frame times: frame-exact values and ends, eases and
// curves, loops, sequences, rotation modes, punches, targets that die, time scale, delays and
// callbacks that kill or create tweens.
#include "platform/tween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/curve.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/material.h"
#include "platform/engine/render.h"
#include "platform/engine/ui_canvas.h"
#include "platform/engine/ui_graphic.h"
#include "platform/engine/ui_rect.h"

namespace {

using engine::Ease;
using tween::LoopType;
using tween::RotateMode;

// Creates tweens on a real engine, advances it by fixed frame times and compares the animated
// values with numbers worked out by hand. A test gets its own engine and one object, and the
// manager that steps the tweens appears with the first tween made. A tween made between two frames
// moves on the next one, so after n frames its elapsed time is n times dt. Values on the way are
// compared within a tolerance, while end values are mostly compared exactly, because a finished
// tween must land on its end and not merely near it.
class TweenTest : public ::testing::Test {
 protected:
  // With the default step, n frames are n tenths of a second, which is how the frame numbers in
  // the tests below are worked out.
  void Frames(int n, float dt = 0.1f) {
    for (int i = 0; i < n; ++i) engine_.Frame(dt);
  }
  engine::Transform& Xform() { return object_.Xform(); }
  float X() { return object_.Xform().Position().x; }

  // A plain float animated through a getter and a setter.
  tween::Tween FloatTween(float& value, float end, float duration) {
    // Both lambdas hold a reference to the caller's variable, so it must outlive the tween or the
    // tween must have ended first.
    return tween::To([&value] { return value; }, [&value](float v) { value = v; }, end, duration);
  }

  engine::Engine engine_;
  // Has to stay below engine_: members are initialised in the order of declaration, and this one
  // is created by the engine.
  engine::GameObject& object_ = engine_.CreateObject("box");
};

// ---- Frame exactness ---------------------------------------------------------------------------

TEST_F(TweenTest, LinearMoveHitsEveryFrameAndEndsExactlyOnTheLastOne) {
  struct Case {
    float dt;
    float duration;
    int frames;  // frames until the end
  };
  // 0.02f sums to just under 1 in 50 frames, 1/60 s to just over 0.5 in 30: both must end on time.
  const Case cases[] = {{0.1f, 1.0f, 10}, {0.02f, 1.0f, 50}, {1.0f / 60.0f, 0.5f, 30}, {0.25f, 1.0f, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE("dt " + std::to_string(c.dt));
    // start + (end - start) * 1 differs from end in float for x and y.
    const glm::vec3 start(1.1f, -0.7f, 0.7f);
    const glm::vec3 end(3.3f, 0.9f, 2.9f);
    Xform().SetPosition(start);
    int completions = 0;
    tween::Tween t = tween::MoveTo(Xform(), end, c.duration).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
    // Covers the frames before the last one. With dt 0.25 and duration 1, frame 3 is at progress
    // 0.75, so x is 1.1 + 2.2 * 0.75 = 2.75. Checking that the tween is still active shows that it
    // does not end a frame early through rounding.
    for (int k = 1; k < c.frames; ++k) {
      engine_.Frame(c.dt);
      const float progress = static_cast<float>(k) * c.dt / c.duration;
      const glm::vec3 expected = start + (end - start) * progress;
      const glm::vec3 p = Xform().Position();
      ASSERT_NEAR(p.x, expected.x, 1e-5f) << "frame " << k;
      ASSERT_NEAR(p.y, expected.y, 1e-5f) << "frame " << k;
      ASSERT_NEAR(p.z, expected.z, 1e-5f) << "frame " << k;
      ASSERT_TRUE(t.IsActive()) << "frame " << k;
    }
    engine_.Frame(c.dt);
    EXPECT_EQ(Xform().Position(), end);  // exactly, not start + (end - start) * 1
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(completions, 1);
    // A finished tween must neither write its value again nor report a second completion.
    Frames(3, c.dt);
    EXPECT_EQ(Xform().Position(), end);
    EXPECT_EQ(completions, 1);
  }
}

// A component that makes a tween from its own update on a chosen frame.
class Spawner : public engine::Component {
 public:
  // Compared for equality in Update, so one tween is made, during the third call to Frame.
  int64_t on_frame = 3;
  void Update() override {
    if (GetEngine().GetTime().frame_count != on_frame) return;
    tween::MoveX(Xform(), 1, 1).SetEase(Ease::Linear);
  }
};

TEST(TweenFrameTest, ATweenMadeDuringAFrameStartsCountingOnTheNextWhateverTheUpdateOrder) {
  // Components added earlier update earlier, so adding the spawner before or after the manager
  // exists gives the two orders. If the spawner runs first, the manager still has its turn in the
  // same frame and must leave the new tween alone.
  for (bool spawner_first : {true, false}) {
    SCOPED_TRACE(spawner_first ? "spawner updates before the manager" : "spawner updates after the manager");
    engine::Engine engine;
    engine::GameObject& o = engine.CreateObject("spawner");
    if (spawner_first) o.AddComponent<Spawner>();
    float warm = 0;
    // Lasts 0.05 s, so it is over within the first frame of 0.1 s. It is there only to bring the
    // manager into being at this point in the order.
    tween::To([&] { return warm; }, [&](float v) { warm = v; }, 1.0f, 0.05f);  // creates the manager
    if (!spawner_first) o.AddComponent<Spawner>();
    for (int i = 0; i < 3; ++i) engine.Frame(0.1f);
    EXPECT_EQ(o.Xform().Position().x, 0.0f) << "the creation frame does not move it";
    engine.Frame(0.1f);
    EXPECT_NEAR(o.Xform().Position().x, 0.1f, 1e-6f);
    engine.Frame(0.1f);
    EXPECT_NEAR(o.Xform().Position().x, 0.2f, 1e-6f);
  }
}

TEST_F(TweenTest, EasesAndCurvesThroughATween) {
  struct Case {
    Ease ease;
    float expected_at_half;
  };
  const Case cases[] = {{Ease::Linear, 0.5f},     {Ease::InQuad, 0.25f},      {Ease::OutQuad, 0.75f},
                        {Ease::OutCubic, 0.875f}, {Ease::InOutSine, 0.5f},    {Ease::OutSine, 0.70710678f},
                        {Ease::OutBack, 1.0876975f}, {Ease::InBounce, 0.234375f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(engine::EaseName(c.ease)));
    float v = 2;
    FloatTween(v, 4, 1).SetEase(c.ease);
    Frames(2, 0.25f);
    // The value runs from 2 to 4, so the ease result at half time is doubled and added to 2:
    // OutCubic gives 2 + 2 * 0.875 = 3.75. OutBack goes past the end, to about 4.175, so the tween
    // must not clamp the eased progress.
    EXPECT_NEAR(v, 2 + 2 * c.expected_at_half, 1e-5f);
    Frames(2, 0.25f);
    EXPECT_EQ(v, 4.0f);
  }
  {
    SCOPED_TRACE("default ease");
    float v = 0;
    FloatTween(v, 1, 1);
    Frames(2, 0.25f);
    // Compared with the constant and not with a number, so this check follows a change of the
    // default ease.
    EXPECT_NEAR(v, engine::EvaluateEase(tween::kDefaultEase, 0.5f), 1e-6f);
    Frames(2, 0.25f);
    EXPECT_EQ(v, 1.0f);
  }
  {
    // A hop curve over keys 0..2 (mapped onto the tween's 0..1): up to 1 at its middle, back to 0.
    SCOPED_TRACE("curve");
    // The tween's progress is stretched over the key range: progress 0.5 reads the curve at 1,
    // where it is 1, and progress 0.75 reads it at 1.5.
    const engine::AnimationCurve hop({{0, 0, 1, 1}, {1, 1, 0, 0}, {2, 0, -1, -1}});
    float v = 2;
    FloatTween(v, 4, 1).SetEase(hop);
    Frames(2, 0.25f);
    EXPECT_NEAR(v, 4.0f, 1e-5f);
    Frames(1, 0.25f);
    EXPECT_NEAR(v, 2 + 2 * hop.Evaluate(1.5f), 1e-5f);
    Frames(1, 0.25f);
    // The last value comes from the curve and not from the end value: the curve gives 0 at its
    // last key, so the result is 2 and not 4.
    EXPECT_EQ(v, 2.0f) << "a curve that ends at 0 ends on the start";
  }
}

// ---- Sequences ---------------------------------------------------------------------------------

TEST_F(TweenTest, SequenceOfTweenIntervalAndTweenReachesEachValueOnItsFrame) {
  int completions = 0;
  int second_started = 0;
  tween::Sequence s = tween::MakeSequence();
  s.Append(tween::MoveX(Xform(), 1, 0.5f).SetEase(Ease::Linear))
      .AppendInterval(0.3f)
      .Append(tween::MoveX(Xform(), 3, 0.2f).SetEase(Ease::Linear).OnStart([&] { ++second_started; }))
      .OnComplete([&] { ++completions; });
  // 0.5 for the first move, 0.3 for the pause and 0.2 for the second move.
  EXPECT_FLOAT_EQ(s.Duration(), 1.0f);
  // Frame k is at k * 0.1 s: the first move ends at 0.5, the interval holds 1 until 0.8, the
  // second move starts from where the first ended.
  const float expected[] = {0.2f, 0.4f, 0.6f, 0.8f, 1.0f, 1.0f, 1.0f, 1.0f, 2.0f, 3.0f};
  for (int k = 0; k < 10; ++k) {
    engine_.Frame(0.1f);
    ASSERT_NEAR(X(), expected[k], 1e-5f) << "frame " << k + 1;
    // At 0.8 s the second move starts with no time of its own yet, so OnStart runs on frame 8
    // while x is still 1. Frame 9 is halfway through its 0.2 s, and halfway from 1 to 3 is 2.
    ASSERT_EQ(second_started, k + 1 >= 8 ? 1 : 0) << "frame " << k + 1;
  }
  EXPECT_EQ(X(), 3.0f);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenTest, SequenceJoinInsertPrependAndCallbacks) {
  std::vector<std::string> events;
  float y = 0;
  tween::Sequence s = tween::MakeSequence();
  // The order of these calls decides the times. The insert at 0.1 and the callback at 0.4 are
  // placed first, and the prepended 0.2 s then shifts them to 0.3 and 0.6. The last callback is
  // inserted at 0 after that shift, so it stays at 0, ahead of the pause.
  s.Append(tween::MoveX(Xform(), 1, 0.4f).SetEase(Ease::Linear))
      .Join(FloatTween(y, 2, 0.2f).SetEase(Ease::Linear))
      .AppendCallback([&] { events.push_back("after first"); })
      .Insert(0.1f, tween::MoveZ(Xform(), 1, 0.1f).SetEase(Ease::Linear))
      .PrependInterval(0.2f)
      .InsertCallback(0, [&] { events.push_back("at start"); });
  EXPECT_FLOAT_EQ(s.Duration(), 0.6f);
  Frames(1);
  EXPECT_EQ(events, std::vector<std::string>{"at start"});
  Frames(1);  // 0.2: the prepended interval is over, nothing has moved yet
  EXPECT_EQ(X(), 0.0f);
  EXPECT_EQ(y, 0.0f);
  Frames(1);  // 0.3: joined tweens run together; the inserted one has not begun (it starts at 0.3)
  // 0.1 s into both moves: a quarter of the 0.4 s one gives x = 0.25, and half of the 0.2 s one
  // gives y = 1.
  EXPECT_NEAR(X(), 0.25f, 1e-5f);
  EXPECT_NEAR(y, 1.0f, 1e-5f);
  EXPECT_NEAR(Xform().Position().z, 0.0f, 1e-5f);
  Frames(1);  // 0.4
  EXPECT_NEAR(y, 2.0f, 1e-5f);
  EXPECT_NEAR(Xform().Position().z, 1.0f, 1e-5f);
  // The shorter joined tween is over by now, but the appended callback waits for the end of the
  // longer move.
  EXPECT_EQ(events.size(), 1u);
  Frames(2);  // 0.6: the end
  EXPECT_EQ(X(), 1.0f);
  EXPECT_EQ(events, (std::vector<std::string>{"at start", "after first"}));
  EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenTest, NestedTweensBelongToTheSequence) {
  tween::Tween inner = tween::MoveX(Xform(), 1, 0.2f).SetEase(Ease::Linear);
  // Appending hands the tween over to the sequence, which from here on decides when it runs and
  // when it ends.
  tween::Sequence s = tween::MakeSequence().AppendInterval(0.5f).Append(inner);
  Frames(3);
  EXPECT_EQ(X(), 0.0f) << "the nested tween does not run on its own";
  inner.Kill();  // refused: the sequence drives it
  EXPECT_TRUE(inner.IsActive());
  // Seven frames in total, which is the pause of 0.5 s plus the move of 0.2 s.
  Frames(4);
  EXPECT_EQ(X(), 1.0f);
  EXPECT_FALSE(inner.IsActive());
  EXPECT_FALSE(s.IsActive());

  // A started tween cannot be taken in.
  tween::Tween running = tween::MoveY(Xform(), 1, 1);
  Frames(1);
  tween::Sequence late = tween::MakeSequence().Append(running);
  // The refused tween adds nothing, so the sequence stays empty, and the tween goes on running by
  // itself.
  EXPECT_FLOAT_EQ(late.Duration(), 0.0f);
  EXPECT_TRUE(running.IsActive());
}

TEST_F(TweenTest, SequenceLoopsRestartAndYoyo) {
  struct Case {
    LoopType type;
    std::vector<float> expected;  // x after each frame of 0.1 s
  };
  const Case cases[] = {
      {LoopType::Restart, {0.5f, 1.0f, 1.5f, 0.0f, 0.5f, 1.0f, 1.5f, 2.0f}},
      {LoopType::Yoyo, {0.5f, 1.0f, 1.5f, 2.0f, 1.5f, 1.0f, 0.5f, 0.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type == LoopType::Restart ? "restart" : "yoyo");
    // The object is shared by the cases, so the next one would otherwise start from where the last
    // one ended.
    Xform().SetPosition({0, 0, 0});
    int steps = 0;
    tween::Sequence s = tween::MakeSequence()
                            .Append(tween::MoveX(Xform(), 1, 0.2f).SetEase(Ease::Linear))
                            .Append(tween::MoveX(Xform(), 2, 0.2f).SetEase(Ease::Linear))
                            .SetLoops(2, c.type)
                            .OnStepComplete([&] { ++steps; });
    for (size_t k = 0; k < c.expected.size(); ++k) {
      engine_.Frame(0.1f);
      ASSERT_NEAR(X(), c.expected[k], 1e-5f) << "frame " << k + 1;
    }
    // The end of the last pass counts as a step as well as the change between the two.
    EXPECT_EQ(steps, 2);
    EXPECT_FALSE(s.IsActive());
  }
}

TEST_F(TweenTest, EndlessSequenceRunsItsCallbackOncePerLoop) {
  // A punch, a callback when it ends, then a pause; for ever.
  int swaps = 0;
  tween::Sequence s = tween::MakeSequence()
                          .Append(tween::PunchScale(Xform(), glm::vec3(-0.3f), 0.3f, 2, 1))
                          .AppendCallback([&] { ++swaps; })
                          .AppendInterval(2)
                          .SetLoops(-1);
  // The punch is over at 0.3 s, so the callback has run and the scale must be back at exactly 1.
  Frames(3);
  EXPECT_EQ(swaps, 1);
  EXPECT_EQ(Xform().LocalScale(), glm::vec3(1.0f));
  Frames(23);  // 2.6 s: second loop's punch ends at 2.6
  EXPECT_EQ(swaps, 2);
  // The callback falls at 0.3 s plus a multiple of 2.3 s. The tenth is at 21.0 s and the eleventh
  // would be at 23.3 s, so the count is 10 when the tenth loop closes at 23.0 s.
  Frames(230 - 26);  // 23.0 s = 10 loops of 2.3 s
  EXPECT_EQ(swaps, 10);
  EXPECT_TRUE(s.IsActive());
}

TEST_F(TweenTest, InstantPartsOfALoopingSequenceRunEveryLoop) {
  int waits = 0;
  int snaps = 0;
  // The first two parts take no time, so a pass lasts 0.2 s and three passes end on frame 6. Parts
  // of zero length must run once when their pass begins, neither skipped nor repeated while the
  // pause is running.
  tween::MakeSequence()
      .Append(tween::DelayedCall(0, [&] { ++waits; }))
      .Append(tween::MoveX(Xform(), 2, 0).OnComplete([&] { ++snaps; }))
      .AppendInterval(0.2f)
      .SetLoops(3);
  Frames(1);
  EXPECT_EQ(X(), 2.0f);
  EXPECT_EQ(waits, 1);
  // Frames 2 and 4 begin the second and third passes. Frame 6 ends the last one and must not begin
  // a fourth.
  Frames(5);
  EXPECT_EQ(waits, 3);
  EXPECT_EQ(snaps, 3);
}

TEST_F(TweenTest, ASequenceEaseWarpsItsWholeTimeline) {
  tween::MakeSequence()
      .Append(tween::MoveX(Xform(), 1, 0.5f).SetEase(Ease::Linear))
      .Append(tween::MoveX(Xform(), 3, 0.5f).SetEase(Ease::Linear))
      .SetEase(Ease::InQuad);
  Frames(5);  // half the time, a quarter of the timeline: half of the first move
  EXPECT_NEAR(X(), 0.5f, 1e-5f);
  Frames(4);  // 0.9 s: 0.81 of the timeline
  // 0.81 is 0.31 s into the second move, and 0.31 / 0.5 = 0.62 of the way from 1 to 3.
  EXPECT_NEAR(X(), 1 + 2 * 0.62f, 1e-4f);
  Frames(1);
  EXPECT_EQ(X(), 3.0f);
}

// ---- Loops -------------------------------------------------------------------------------------

TEST_F(TweenTest, TwoLoopsOfEachType) {
  struct Case {
    LoopType type;
    std::vector<float> expected;  // after each frame of 0.1 s, one loop = 0.4 s
  };
  // The types differ from frame 4 on, where the first loop ends. Yoyo turns round at 1, Restart
  // shows the start of the next loop and so reads 0, and Incremental goes on from 1 with the same
  // change again. The last frame shows the end of the second loop, which for Yoyo is the start
  // value.
  const Case cases[] = {
      {LoopType::Yoyo, {0.25f, 0.5f, 0.75f, 1.0f, 0.75f, 0.5f, 0.25f, 0.0f}},
      {LoopType::Restart, {0.25f, 0.5f, 0.75f, 0.0f, 0.25f, 0.5f, 0.75f, 1.0f}},
      {LoopType::Incremental, {0.25f, 0.5f, 0.75f, 1.0f, 1.25f, 1.5f, 1.75f, 2.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    float v = 0;
    int steps = 0;
    int completions = 0;
    tween::Tween t = FloatTween(v, 1, 0.4f)
                         .SetEase(Ease::Linear)
                         .SetLoops(2, c.type)
                         .OnStepComplete([&] { ++steps; })
                         .OnComplete([&] { ++completions; });
    for (size_t k = 0; k < c.expected.size(); ++k) {
      engine_.Frame(0.1f);
      ASSERT_NEAR(v, c.expected[k], 1e-5f) << "frame " << k + 1;
      // The step callback is due on the very frame a loop ends: frame 4, and frame 8 together with
      // the completion.
      ASSERT_EQ(steps, k + 1 >= 8 ? 2 : (k + 1 >= 4 ? 1 : 0)) << "frame " << k + 1;
    }
    EXPECT_EQ(v, c.expected.back());
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(t.IsActive());
  }
}

TEST_F(TweenTest, InfiniteLoopsKeepGoingUntilKilled) {
  float v = 0;
  int steps = 0;
  int completions = 0;
  int kills = 0;
  tween::Tween t = FloatTween(v, 1, 0.4f)
                       .SetEase(Ease::Linear)
                       .SetLoops(-1, LoopType::Yoyo)
                       .OnStepComplete([&] { ++steps; })
                       .OnComplete([&] { ++completions; })
                       .OnKill([&] { ++kills; });
  // 101 frames are 10.1 s, and 10.1 / 0.4 is 25.25 loops.
  Frames(101);
  EXPECT_EQ(steps, 25);
  EXPECT_NEAR(v, 0.75f, 1e-4f) << "101 frames = 25 loops and a quarter; the 26th goes back down";
  EXPECT_TRUE(t.IsPlaying());
  // Elapsed time keeps adding up over the loops and does not start again with them.
  EXPECT_NEAR(t.Elapsed(), 10.1f, 1e-4f);
  t.Kill();
  EXPECT_FALSE(t.IsActive());
  Frames(5);
  EXPECT_NEAR(v, 0.75f, 1e-4f);
  // Killing without completion runs the kill callback alone.
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(kills, 1);
}

TEST_F(TweenTest, CompletingAnEndlessLoopEndsItsCurrentLoop) {
  float v = 0;
  int completions = 0;
  tween::Tween t = FloatTween(v, 1, 0.4f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo).OnComplete([&] {
    ++completions;
  });
  Frames(5);  // in the second loop, going back
  // An endless tween has no final end, so completing it settles on the end of the loop it is in.
  // The second Yoyo loop runs back to 0, so the value is 0 and not 1.
  t.Complete();
  EXPECT_EQ(v, 0.0f);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(t.IsActive());
}

// ---- Rotation ----------------------------------------------------------------------------------

TEST_F(TweenTest, FullTurnPassesTheQuarterPointsOnlyInTheTurningModes) {
  struct Case {
    const char* name;
    RotateMode mode;
    float turn;                          // degrees about y
    std::vector<glm::vec3> forward;      // after each frame of 0.25 s
  };
  // A positive turn about y carries the forward direction from z to x, so a full turn passes x,
  // back and minus x before it returns to z.
  const glm::vec3 z(0, 0, 1), x(1, 0, 0), back(0, 0, -1), minus_x(-1, 0, 0);
  const Case cases[] = {
      {"beyond 360", RotateMode::FastBeyond360, 360, {x, back, minus_x, z}},
      {"beyond 360 backwards", RotateMode::FastBeyond360, -360, {minus_x, back, x, z}},
      {"world axis add", RotateMode::WorldAxisAdd, 360, {x, back, minus_x, z}},
      {"local axis add", RotateMode::LocalAxisAdd, 360, {x, back, minus_x, z}},
      {"shortest path", RotateMode::Fast, 360, {z, z, z, z}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starting from no rotation makes the additive modes and the absolute ones comparable, since
    // adding 360 to 0 and turning to 360 are then the same turn.
    Xform().SetRotation(glm::quat(1, 0, 0, 0));
    tween::RotateTo(Xform(), {0, c.turn, 0}, 1, c.mode).SetEase(Ease::Linear);
    for (size_t k = 0; k < c.forward.size(); ++k) {
      engine_.Frame(0.25f);
      const glm::vec3 f = Xform().Forward();
      ASSERT_NEAR(f.x, c.forward[k].x, 1e-5f) << "frame " << k + 1;
      ASSERT_NEAR(f.y, c.forward[k].y, 1e-5f) << "frame " << k + 1;
      ASSERT_NEAR(f.z, c.forward[k].z, 1e-5f) << "frame " << k + 1;
    }
    // A quaternion and its negative are the same orientation, and a full turn may end on either,
    // so only the size of the dot product counts.
    EXPECT_NEAR(std::abs(glm::dot(Xform().Rotation(), glm::quat(1, 0, 0, 0))), 1.0f, 1e-6f)
        << "ends at the start orientation";
  }
}

TEST_F(TweenTest, EachOfSuccessiveFullTurnsTurnsOnce) {
  // A topping machine after another: the second turn starts where the first ended (a rotation of
  // -360 degrees), which must read as 0 and not as 359.99 (that would spin twice).
  for (int turn = 0; turn < 3; ++turn) {
    SCOPED_TRACE(turn);
    tween::RotateTo(Xform(), {0, -360, 0}, 1, RotateMode::FastBeyond360).SetEase(Ease::Linear);
    Frames(1, 0.25f);
    // A start read as nearly 360 would make this a turn of about 720 degrees. A quarter of that is
    // half a turn, and forward x would be near 0 instead of -1.
    EXPECT_NEAR(Xform().Forward().x, -1.0f, 1e-4f) << "a quarter turn backwards";
    Frames(3, 0.25f);
    EXPECT_NEAR(Xform().Forward().z, 1.0f, 1e-5f);
  }
}

TEST_F(TweenTest, ShortestPathRotationAndLocalTurnAboutOwnAxis) {
  Xform().SetRotation(glm::quat(1, 0, 0, 0));
  tween::RotateTo(Xform(), {-90, 0, 0}, 1).SetEase(Ease::Linear);
  Frames(2, 0.25f);
  // Halfway to -90 is -45, which the conversion to Euler angles gives as 315.
  EXPECT_NEAR(engine::EulerFromQuat(Xform().Rotation()).x, 315.0f, 1e-3f);
  Frames(2, 0.25f);
  const glm::vec3 f = Xform().Forward();
  EXPECT_NEAR(f.y, 1.0f, 1e-5f) << "pitched up by 90 degrees";

  // Turning 60 degrees about its own z while it is pitched.
  const glm::quat before = Xform().Rotation();
  tween::RotateTo(Xform(), {0, 0, 60}, 0.5f, RotateMode::LocalAxisAdd);
  Frames(5);
  // Multiplying on the right turns about the object's own, already pitched axis. With the factors
  // swapped the turn would be about the world's z.
  const glm::quat expected = before * engine::QuatFromEuler({0, 0, 60});
  EXPECT_NEAR(std::abs(glm::dot(Xform().Rotation(), expected)), 1.0f, 1e-6f);
}

// ---- Punch -------------------------------------------------------------------------------------

TEST(TweenPunchTest, OffsetShape) {
  struct Case {
    float t;
    int vibrato;
    float elasticity;
    float expected;
  };
  // The expected values follow one pattern: the time is split into vibrato + 1 equal swings with
  // alternating signs, whose peaks shrink evenly. Vibrato 2 gives three swings with peaks 1, -2/3
  // and 1/3 at 1/6, 1/2 and 5/6. Vibrato 10 gives eleven, so the first peak is at 1/22. Elasticity
  // scales the swings against the punch: 0.5 halves -2/3 to -1/3, and 0 removes it.
  const Case cases[] = {
      {0.0f, 2, 1, 0.0f},         {1.0f, 2, 1, 0.0f},           {1.0f / 6, 2, 1, 1.0f},
      {0.5f, 2, 1, -2.0f / 3},    {0.5f, 2, 0.5f, -1.0f / 3},   {0.5f, 2, 0, 0.0f},
      {5.0f / 6, 2, 1, 1.0f / 3}, {0.5f, 0, 1, 1.0f},           {1.0f / 22, 10, 1, 1.0f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(tween::PunchOffset(c.t, c.vibrato, c.elasticity), c.expected, 1e-5f)
        << "t " << c.t << " vibrato " << c.vibrato << " elasticity " << c.elasticity;
}

TEST_F(TweenTest, PunchScaleSwingsAroundTheStartAndReturnsToIt) {
  for (float elasticity : {1.0f, 0.0f}) {
    SCOPED_TRACE(elasticity);
    const glm::vec3 start(2, 1, 0.5f);
    Xform().SetLocalScale(start);
    tween::Tween t = tween::PunchScale(Xform(), glm::vec3(-0.3f), 0.3f, 2, elasticity);
    // Both start outside the range that the scale can reach, so the first frame replaces them.
    float lowest = 10;
    float highest = 0;
    // The 0.3 s hold three swings of 0.1 s with peaks at 0.05, 0.15 and 0.25 s. Steps of 0.01 s
    // land on them at frames 5, 15 and 25, so the extremes are seen: 2 - 0.3 = 1.7 and 2 + 0.2 =
    // 2.2.
    for (int k = 0; k < 30; ++k) {
      engine_.Frame(0.01f);
      lowest = std::min(lowest, Xform().LocalScale().x);
      highest = std::max(highest, Xform().LocalScale().x);
    }
    EXPECT_NEAR(lowest, 1.7f, 1e-4f) << "the first swing reaches the full punch";
    if (elasticity > 0)
      EXPECT_NEAR(highest, 2.2f, 1e-4f) << "the swing back is two thirds of it";
    else
      EXPECT_EQ(highest, 2.0f) << "no swing back past the start";
    // Exact equality matters, because a small remainder would add up when an object is punched
    // again and again.
    EXPECT_EQ(Xform().LocalScale(), start);
    EXPECT_FALSE(t.IsActive());
  }
}

// ---- Targets -----------------------------------------------------------------------------------

TEST_F(TweenTest, ATweenEndsSilentlyWhenItsTargetIsDestroyed) {
  struct Case {
    const char* name;
    bool pause_across_the_destroy;  // the tween next runs after the object is already freed
    bool in_sequence;
  };
  // The first case runs the tween while the object is marked for destruction but still exists, the
  // second only after it has been freed. The third shows that a sequence ends together with its
  // only tween.
  const Case cases[] = {{"destroy pending", false, false},
                        {"freed", true, false},
                        {"nested in a sequence", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::GameObject& victim = engine_.CreateObject("victim");
    int updates = 0;
    int calls = 0;
    tween::Tween t = tween::MoveX(victim.Xform(), 5, 1).OnUpdate([&] { ++updates; }).OnComplete([&] { ++calls; }).OnKill([&] {
      ++calls;
    });
    // An empty handle reads as inactive, so the check at the end also holds for the cases that
    // make no sequence.
    tween::Sequence s;
    if (c.in_sequence) s = tween::MakeSequence().Append(t).OnComplete([&] { ++calls; }).OnKill([&] { ++calls; });
    Frames(3);
    EXPECT_EQ(updates, 3);
    // Paused, the tween is not stepped on the frame that frees the object, so it first finds out
    // that its target is gone when it is played again.
    if (c.pause_across_the_destroy) t.Pause();
    engine_.Destroy(victim);
    Frames(1);  // the object is freed at the end of this frame
    if (c.pause_across_the_destroy) t.Play();
    Frames(20);
    EXPECT_EQ(updates, 3);
    // Neither completion nor kill is reported, since such callbacks could well use the object that
    // no longer exists.
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(t.IsActive());
    EXPECT_FALSE(s.IsActive());
  }
  EXPECT_EQ(tween::ActiveCount(), 0);
}

TEST_F(TweenTest, AComponentTargetEndsItsTween) {
  struct Marker : engine::Component {};
  Marker& m = object_.AddComponent<Marker>();
  float v = 0;
  // The getter and setter say nothing about an owner. SetTarget ties the tween to the component,
  // so destroying the component ends it although its object lives on.
  tween::Tween t = FloatTween(v, 1, 1).SetTarget(m);
  Frames(2);
  engine_.Destroy(m);
  Frames(2);
  EXPECT_FALSE(t.IsActive());
  const float frozen = v;
  Frames(10);
  EXPECT_EQ(v, frozen);
}

TEST_F(TweenTest, KillTweensOfAnObjectAndById) {
  struct Marker : engine::Component {};
  Marker& m = object_.AddComponent<Marker>();
  engine::GameObject& other = engine_.CreateObject("other");
  float v = 0;
  tween::Tween move = tween::MoveX(Xform(), 1, 1);
  tween::Tween on_component = FloatTween(v, 1, 1).SetTarget(m);
  tween::Sequence seq = tween::MakeSequence().Append(tween::MoveY(Xform(), 1, 1));
  tween::Tween elsewhere = tween::MoveX(other.Xform(), 1, 1).SetId("far");
  EXPECT_TRUE(tween::IsTweening(object_));
  EXPECT_EQ(tween::KillTweensOf(m), 1);
  // These two are the move and the sequence. The sequence is found through the target of the tween
  // inside it and counts once, and the component's tween is already gone.
  EXPECT_EQ(tween::KillTweensOf(object_), 2);
  EXPECT_FALSE(move.IsActive());
  EXPECT_FALSE(on_component.IsActive());
  EXPECT_FALSE(seq.IsActive());
  EXPECT_TRUE(elsewhere.IsActive());
  EXPECT_FALSE(tween::IsTweening(object_));
  EXPECT_EQ(tween::KillById("near"), 0);
  // The second argument completes the tween before killing it, so x jumps to its end value. The
  // count of 0 above shows that an id without a match is no error.
  EXPECT_EQ(tween::KillById("far", true), 1);
  EXPECT_EQ(other.Xform().Position().x, 1.0f) << "killed with completion";
}

// ---- Materials and UI --------------------------------------------------------------------------

TEST_F(TweenTest, UiValuesFollowTheirTweens) {
  engine::GameObject& panel = engine::CreateUiObject(engine_, "panel", nullptr);
  auto& image = panel.AddComponent<engine::Image>();
  auto& group = panel.AddComponent<engine::CanvasGroup>();
  auto& rect = *panel.GetComponent<engine::RectTransform>();
  image.SetFillAmount(0);
  group.alpha = 0;
  rect.anchored_position = {10, 20};
  // A countdown bar as an ad gate uses it: the default ease, and an action once the fill passes 0.7.
  int gate_frames = 0;
  int gate_hits = 0;
  bool gate_open = false;
  // Sets no ease on purpose, because the frame on which the gate opens depends on the default one.
  tween::FillTo(image, 1, 1).OnUpdate([&] {
    ++gate_frames;
    if (image.FillAmount() >= 0.7f && !gate_open) {
      gate_open = true;
      gate_hits = gate_frames;
    }
  });
  tween::FadeTo(group, 1, 0.5f).SetEase(Ease::Linear);
  tween::FadeTo(image, 0.25f, 0.5f).SetEase(Ease::Linear);
  tween::AnchorPosY(rect, 40, 0.5f).SetEase(Ease::Linear);
  Frames(2);
  // 0.2 s of 0.5 s is 0.4 of the way: the group reaches 0.4, the image's alpha 1 - 0.75 * 0.4 =
  // 0.7, and y 20 + 20 * 0.4 = 28. Red and x must stay untouched, as these tweens change one
  // component only.
  EXPECT_NEAR(group.alpha, 0.4f, 1e-6f);
  EXPECT_NEAR(image.color.a, 0.7f, 1e-6f);
  EXPECT_EQ(image.color.r, 1.0f);
  EXPECT_NEAR(rect.anchored_position.y, 28.0f, 1e-5f);
  EXPECT_EQ(rect.anchored_position.x, 10.0f);
  Frames(3);
  EXPECT_EQ(group.alpha, 1.0f);
  EXPECT_EQ(image.color.a, 0.25f);
  EXPECT_EQ(rect.anchored_position, glm::vec2(10, 40));
  // OutQuad is 1 - (1 - t) * (1 - t), which gives 0.64 at 0.4 and 0.75 at 0.5, so the gate opens
  // on frame 5. A different default ease would move this number.
  EXPECT_EQ(gate_hits, 5) << "OutQuad passes 0.7 between 0.4 s and 0.5 s";
  Frames(5);
  EXPECT_EQ(image.FillAmount(), 1.0f);
  EXPECT_EQ(gate_frames, 10);
}

TEST_F(TweenTest, RendererColourFlashUsesItsOwnMaterialCopy) {
  auto shared = std::make_shared<engine::Material>("ramp");
  const glm::vec4 rest(0.2f, 0.4f, 0.6f, 1);
  shared->SetMainColor(rest);
  auto& renderer = object_.AddComponent<engine::MeshRenderer>();
  renderer.SetSharedMaterial(engine::MaterialRef(shared));
  const glm::vec4 white(1);
  tween::ColorTo(renderer, white, 0.5f).OnComplete([&] { tween::ColorTo(renderer, rest, 0.5f); });
  Frames(5);
  EXPECT_EQ(renderer.EffectiveColor(), white);
  // Writing to the shared material would recolour whatever else uses it.
  EXPECT_EQ(shared->MainColor(), rest) << "the shared material is untouched";
  Frames(6);  // the way back was made on frame 5, so it ends on frame 10 + 1
  EXPECT_EQ(renderer.EffectiveColor(), rest);

  engine::Material plain;
  tween::ColorTo(plain, {0, 0, 0, 1}, 0.2f, "_Tint").SetEase(Ease::Linear);
  Frames(1);
  // Halfway from white to black.
  EXPECT_NEAR(plain.GetColor("_Tint").r, 0.5f, 1e-6f) << "an absent colour starts from white";
  Frames(1);
  EXPECT_EQ(plain.GetColor("_Tint"), glm::vec4(0, 0, 0, 1));
}

// ---- Time --------------------------------------------------------------------------------------

TEST_F(TweenTest, ScaledTweensStopAtTimeScaleZeroAndUnscaledOnesDoNot) {
  float scaled = 0;
  float unscaled = 0;
  int scaled_calls = 0;
  int unscaled_calls = 0;
  FloatTween(scaled, 1, 1).SetEase(Ease::Linear);
  // SetUpdate(true) makes the tween follow real frame time and ignore the time scale, as the last
  // argument of DelayedCall does below.
  FloatTween(unscaled, 1, 1).SetEase(Ease::Linear).SetUpdate(true);
  tween::DelayedCall(0.3f, [&] { ++scaled_calls; });
  tween::DelayedCall(0.3f, [&] { ++unscaled_calls; }, true);
  engine_.GetTime().time_scale = 0;
  Frames(5);
  EXPECT_EQ(scaled, 0.0f);
  EXPECT_NEAR(unscaled, 0.5f, 1e-6f);
  EXPECT_EQ(scaled_calls, 0);
  EXPECT_EQ(unscaled_calls, 1);
  // Two frames of 0.1 s now count as 0.4 s of scaled time, which is also past the 0.3 s of the
  // scaled call. The unscaled tween goes from 0.5 to 0.7.
  engine_.GetTime().time_scale = 2;
  Frames(2);
  EXPECT_NEAR(scaled, 0.4f, 1e-6f);
  EXPECT_NEAR(unscaled, 0.7f, 1e-6f);
  EXPECT_EQ(scaled_calls, 1);
}

TEST_F(TweenTest, DelayReadsTheStartWhenItEndsAndCarriesTheRemainder) {
  int starts = 0;
  tween::MoveX(Xform(), 10, 0.5f).SetEase(Ease::Linear).SetDelay(0.25f).OnStart([&] { ++starts; });
  Frames(2);
  EXPECT_EQ(X(), 0.0f);
  EXPECT_EQ(starts, 0);
  Xform().SetPosition({5, 0, 0});  // moved by someone else during the delay
  Frames(1);                       // 0.3: 0.05 s into the move, from 5
  EXPECT_EQ(starts, 1);
  // 0.05 s of a 0.5 s move is a tenth of the way from 5 to 10. Had the start been read when the
  // tween was made, x would be 1.
  EXPECT_NEAR(X(), 5 + 5 * 0.1f, 1e-5f);
  Frames(5);  // 0.8: ends at 0.75
  EXPECT_EQ(X(), 10.0f);
  EXPECT_EQ(starts, 1);
}

// ---- Callbacks and control ---------------------------------------------------------------------

TEST_F(TweenTest, OnCompleteRunsOnceHoweverTheEndIsReached) {
  struct Case {
    const char* name;
    bool keep_after_end;
    int how;  // 0: run out, 1: Complete(), 2: Kill(true)
  };
  const Case cases[] = {{"runs out", false, 0}, {"runs out, kept", true, 0}, {"Complete", false, 1},
                        {"Complete, kept", true, 1}, {"Kill(true)", false, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    float v = 0;
    int completions = 0;
    int kills = 0;
    tween::Tween t = FloatTween(v, 3, 0.5f)
                         .SetAutoKill(!c.keep_after_end)
                         .OnComplete([&] { ++completions; })
                         .OnKill([&] { ++kills; });
    Frames(2);
    if (c.how == 1) t.Complete();
    // The repeated call matters for the tween that is kept, which is still alive and must not
    // report its completion twice.
    if (c.how == 1) t.Complete();
    if (c.how == 2) t.Kill(true);
    Frames(10);
    EXPECT_EQ(v, 3.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(t.IsActive(), c.keep_after_end);
    // A killed tween's handle no longer answers as complete, so only the kept one does.
    EXPECT_EQ(t.IsComplete(), c.keep_after_end);
    EXPECT_EQ(kills, c.keep_after_end ? 0 : 1);
    if (c.keep_after_end) {
      // The kept tween can run again, and its second run reports a completion of its own, which
      // makes two.
      t.Restart();
      EXPECT_EQ(v, 0.0f) << "restart shows the start again";
      Frames(10);
      EXPECT_EQ(completions, 2);
      t.Kill();
      EXPECT_EQ(kills, 1);
    }
  }
}

TEST_F(TweenTest, CallbacksMayKillAndCreateTweens) {
  float a = 0;
  float b = 0;
  float c = 0;
  int a_completions = 0;
  int a_kills = 0;
  tween::Tween later;
  tween::Tween ta = FloatTween(a, 1, 1).SetEase(Ease::Linear);
  tween::Tween tb = FloatTween(b, 1, 1).SetEase(Ease::Linear);  // runs after ta in the frame
  // Set only after ta has been assigned, because the lambda uses that handle to kill its own
  // tween. On frame 1 a is 0.1 and the callback returns early; on frame 2 it is 0.2 and the kills
  // happen.
  ta.OnUpdate([&] {
      if (a < 0.15f) return;
      ta.Kill();  // itself
      tb.Kill();  // and one that has not run yet this frame
      later = FloatTween(c, 1, 1).SetEase(Ease::Linear);
    })
      .OnComplete([&] { ++a_completions; })
      .OnKill([&] { ++a_kills; });
  Frames(2);
  EXPECT_NEAR(a, 0.2f, 1e-6f);
  EXPECT_NEAR(b, 0.1f, 1e-6f) << "killed before its turn in frame 2";
  EXPECT_EQ(c, 0.0f) << "made in frame 2, counts from frame 3";
  Frames(3);
  EXPECT_NEAR(a, 0.2f, 1e-6f);
  EXPECT_NEAR(b, 0.1f, 1e-6f);
  EXPECT_NEAR(c, 0.3f, 1e-6f);
  EXPECT_EQ(a_completions, 0);
  EXPECT_EQ(a_kills, 1);
  EXPECT_FALSE(ta.IsActive());
  EXPECT_TRUE(later.IsActive());
}

TEST_F(TweenTest, CallbacksMayReplaceThemselvesOrEndTheirOwnSequence) {
  // A loop's step callback hands over to another one on its first run; an update callback that
  // leaves itself alone keeps running (and its captures, bigger than a function keeps in place,
  // stay intact).
  float a = 0;
  std::vector<std::string> steps;
  int updates = 0;
  const std::string tag(40, 'u');
  tween::Tween t = FloatTween(a, 1, 0.2f).SetEase(Ease::Linear).SetLoops(3);
  // The callback replaces itself while it is running, so the tween must keep the running function
  // alive until it returns, and the new one takes over from the next loop.
  t.OnStepComplete([&] {
    steps.push_back("first");
    t.OnStepComplete([&] { steps.push_back("second"); });
  });
  // Counts 1 while the captured string is intact and 1000 when it is not, so a damaged capture
  // would push the total far from 6.
  t.OnUpdate([&updates, tag] { updates += tag.size() == 40 ? 1 : 1000; });
  Frames(6);
  EXPECT_EQ(steps, (std::vector<std::string>{"first", "second", "second"}));
  EXPECT_EQ(updates, 6);

  // A sequence's callback that completes the sequence from inside: the rest still runs once.
  std::vector<std::string> events;
  tween::Sequence s = tween::MakeSequence();
  s.AppendInterval(0.1f)
      .AppendCallback([&] {
        events.push_back("ends it");
        s.Complete();
      })
      .AppendInterval(0.5f)
      .AppendCallback([&] { events.push_back("last"); });
  // Two frames are only 0.2 s, and the last callback is due at 0.6 s. It can have run only because
  // Complete played the rest of the timeline, and "ends it" must not run a second time on the way.
  Frames(2);
  EXPECT_EQ(events, (std::vector<std::string>{"ends it", "last"}));
  EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenTest, KillingAllTweensFromACompletionCallback) {
  float a = 0;
  float b = 0;
  int created_runs = 0;
  FloatTween(a, 1, 0.2f).OnComplete([&] {
    // Kills the others while the manager is in the middle of its frame. The delayed call is made
    // after this, so it must survive, and it counts from the next frame.
    tween::KillAll();
    tween::DelayedCall(0.1f, [&] { ++created_runs; });
  });
  tween::Tween tb = FloatTween(b, 1, 1);
  Frames(2);
  EXPECT_FALSE(tb.IsActive());
  const float frozen = b;
  Frames(2);
  EXPECT_EQ(b, frozen);
  EXPECT_EQ(created_runs, 1);
}

TEST_F(TweenTest, PauseAndPlay) {
  float v = 0;
  tween::Tween t = FloatTween(v, 1, 1).SetEase(Ease::Linear);
  Frames(2);
  t.Pause();
  EXPECT_FALSE(t.IsPlaying());
  Frames(5);
  // The five paused frames add nothing, neither to the value nor to the elapsed time checked at
  // the end.
  EXPECT_NEAR(v, 0.2f, 1e-6f);
  t.Play();
  Frames(1);
  EXPECT_NEAR(v, 0.3f, 1e-6f);
  EXPECT_NEAR(t.Elapsed(), 0.3f, 1e-6f);
}

TEST_F(TweenTest, RelativeAndFrom) {
  Xform().SetPosition({1, 2, 3});
  // The vector is taken as an offset from the position at the start, so (1, 2, 3) ends at (2, 3,
  // 4).
  tween::MoveTo(Xform(), {1, 1, 1}, 0.2f).SetRelative();
  Frames(2);
  EXPECT_EQ(Xform().Position(), glm::vec3(2, 3, 4));

  float v = 5;
  // From swaps the ends: the value jumps to 1 before any frame has run and travels back to the 5
  // it had.
  FloatTween(v, 1, 0.4f).SetEase(Ease::Linear).From();
  EXPECT_EQ(v, 1.0f) << "applied at once";
  Frames(2);
  EXPECT_NEAR(v, 3.0f, 1e-5f);
  Frames(2);
  EXPECT_EQ(v, 5.0f);
}

TEST_F(TweenTest, SingleAxisMovesCombine) {
  // Two tweens work on the same position at once. This comes out right only if each writes its own
  // axis and leaves the others as they are.
  tween::MoveY(Xform(), 2, 0.4f).SetEase(Ease::Linear);
  tween::MoveZ(Xform(), 4, 0.4f).SetEase(Ease::Linear);
  tween::ScaleY(Xform(), 3, 0.4f).SetEase(Ease::Linear);
  Frames(2);
  EXPECT_NEAR(Xform().Position().y, 1.0f, 1e-5f);
  EXPECT_NEAR(Xform().Position().z, 2.0f, 1e-5f);
  EXPECT_EQ(Xform().LocalScale().x, 1.0f);
  EXPECT_NEAR(Xform().LocalScale().y, 2.0f, 1e-5f);
  Frames(2);
  EXPECT_EQ(Xform().Position(), glm::vec3(0, 2, 4));
}

TEST_F(TweenTest, StaleHandlesAreHarmless) {
  float v = 0;
  tween::Tween t = FloatTween(v, 1, 0.1f);
  Frames(1);
  ASSERT_FALSE(t.IsActive());
  // Calls on a finished tween's handle do nothing yet can still be chained, and Restart does not
  // bring the tween back.
  t.SetLoops(3).SetDelay(1).Pause().Play().Restart();
  t.Kill(true);
  t.Complete();
  EXPECT_EQ(v, 1.0f);
  EXPECT_EQ(t.Elapsed(), 0.0f);
  tween::Tween empty;
  EXPECT_FALSE(empty.IsActive());
  empty.Kill();
}

TEST_F(TweenTest, TheManagerIsOnePersistentObject) {
  float v = 0;
  FloatTween(v, 1, 1);
  FloatTween(v, 1, 1);
  int managers = 0;
  // The manager is looked up by name among the root objects, and a second tween must reuse the one
  // that the first created.
  for (engine::GameObject* root : engine_.Roots())
    if (root->Name() == "[Tweens]") {
      ++managers;
      EXPECT_TRUE(root->Persistent());
    }
  EXPECT_EQ(managers, 1);
  EXPECT_EQ(tween::ActiveCount(), 2);
}

// Uses no fixture, since the fixture would create an engine.
TEST(TweenNoEngineTest, WithoutAnEngineATweenIsDroppedAndLogged) {
  std::vector<std::string> errors;
  engine::LogHook previous = engine::SetLogHook([&](engine::LogLevel level, std::string_view, std::string_view msg) {
    if (level == engine::LogLevel::Error) errors.emplace_back(msg);
  });
  float v = 0;
  tween::Tween t = tween::To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 1.0f);
  // The hook refers to the local vector, so the previous one is put back before the checks and
  // before the vector goes out of scope.
  engine::SetLogHook(previous);
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(errors.size(), 1u);
  EXPECT_EQ(tween::ActiveCount(), 0);
}

}  // namespace
