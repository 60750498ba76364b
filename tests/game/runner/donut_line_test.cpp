// The donut line on the shipped runner: following, joining, knocks, removal and respawn, the
// vertical stack, ramp falls, untouchability, the rolled start and the presets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>

#include "game/presentation/particle_manager.h"
#include "tests/game/donuts/donut_fixture.h"
#include "tests/game/runner/line_scene.h"

namespace game::runner_test {
namespace {

using DT = DonutProperties::DonutType;
constexpr ObjectType G = ObjectType::Good;

// Reads the global log, which holds earlier sounds as well, so a test clears it just before the
// action it checks. Refused sounds are left out because they were not heard.
std::vector<std::string> OneShotClips() {
  std::vector<std::string> out;
  for (const engine::AudioEvent& e : engine::AudioLog::Global().Events())
    if (e.kind == engine::AudioEventKind::OneShot && !e.refused) out.emplace_back(e.clip);
  return out;
}

// True when at least one of the names was played. Callers pass the variants of a sound, such as
// "hit" and "hit_low", and accept either.
bool Played(const std::vector<std::string>& clips, std::initializer_list<const char*> any_of) {
  for (const std::string& c : clips)
    for (const char* name : any_of)
      if (c == name) return true;
  return false;
}

// Gives the holder of the first row with this type, or null when no row has it, which is why
// callers assert on the result before using it.
engine::GameObject* ParticleHolder(ParticleType type) {
  for (const ParticleClass& row : ParticleManager::Instance()->particleData)
    if (row.Type == type) return row.particleHolder.Get();
  return nullptr;
}

// ---- Following ---------------------------------------------------------------------------------

using LineFollow = LineSceneTest;

TEST_F(LineFollow, FollowersSitOneUnitAheadOfTheirLeaderAndCloseOnItsSidewaysMoves) {
  LoadLine();
  Join(3);
  // Raised by 0.3 so that a follower copying its leader's height would be noticed; with equal
  // heights the check on y below would prove nothing.
  Loose(1).Xform().SetPosition(Pos(Loose(1)) + glm::vec3(0, 0.3f, 0));  // a height of its own
  const std::vector<DonutProperties*> line = Followers();
  ASSERT_EQ(line.size(), 3u);
  const float own_y = Pos(*line[1]).y;
  float x = PressAndStart();
  bool lag_grew_toward_the_front = false;
  for (int f = 0; f < 60; ++f) {
    // The drag lasts 12 frames of 30 each, 360 in all; the other 48 frames check that the spacing
    // along z also holds after the steering ends.
    if (f < 12) {
      x += 30;
      Move(x);
    }
    Frames(1);
    const glm::vec3 main = Pos(Main());
    const glm::vec3 p0 = Pos(*line[0]), p1 = Pos(*line[1]), p2 = Pos(*line[2]);
    // Along z the spacing is exact in every frame, with no easing: the three followers sit at the
    // main donut's z plus 1, 2 and 3. Only x trails behind.
    ASSERT_NEAR(p0.z, main.z + 1, 1e-4f) << "frame " << f;
    ASSERT_NEAR(p1.z, p0.z + 1, 1e-4f) << "frame " << f;
    ASSERT_NEAR(p2.z, p1.z + 1, 1e-4f) << "frame " << f;
    ASSERT_FLOAT_EQ(p1.y, own_y) << "the height is the donut's own";
    // Looks only at frames 4 to 11, when the drag is under way and the lag has had time to build
    // up. One frame with the x values in falling order from the runner to the front is enough.
    if (f > 3 && f < 12 && main.x > p0.x + 1e-3f && p0.x > p1.x && p1.x > p2.x) lag_grew_toward_the_front = true;
  }
  EXPECT_TRUE(lag_grew_toward_the_front) << "while the runner steers the front trails furthest";
  EXPECT_GT(Pos(Main()).x, kStart.x + 0.3f) << "the drag moved the runner sideways";
  Runner().TempStop = true;  // the runner holds still: the line settles behind it
  Seconds(1.2f);
  for (DonutProperties* d : line) EXPECT_NEAR(Pos(*d).x, Pos(Main()).x, 0.01f) << "settled in line";
}

TEST_F(LineFollow, ASidewaysJumpIsMostlyClosedWithinAFewFramesButNotWhileTheRunnerMayNotMoveForward) {
  LoadLine();
  Join(3);
  Seconds(1);
  const std::vector<glm::vec3> settled{Pos(*Followers()[0]), Pos(*Followers()[1]), Pos(*Followers()[2])};
  Runner().CanMoveForword = false;
  // Jumps sideways and ahead at once. With CanMoveForword off, the followers must keep their exact
  // positions for ten frames, hence the comparison without a tolerance.
  Main().Xform().SetPosition(Pos(Main()) + glm::vec3(1, 0, 2));
  Frames(10);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(Pos(*Followers()[i]), settled[i]) << i << " holds";

  Runner().CanMoveForword = true;
  const float goal = Pos(Main()).x;
  // Shows the two axes apart: z is right to 1e-4, the front donut at the main donut's z plus 3,
  // while x has covered more than 0.85 of the jump of 1. The upper limit of 1.1 leaves room for a
  // slight overshoot.
  Frames(12);
  for (size_t i = 0; i < 3; ++i) {
    const glm::vec3 p = Pos(*Followers()[i]);
    EXPECT_NEAR(p.z, Pos(Main()).z + 1 + static_cast<float>(i), 1e-4f) << i << " in its slot at once";
    EXPECT_GT(p.x - settled[i].x, 0.85f) << i << " closed most of the jump in 12 frames";
    EXPECT_LT(p.x - settled[i].x, 1.1f) << i;
  }
  Seconds(1);
  for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(Pos(*Followers()[i]).x, goal, 0.01f) << i;
}

// ---- Joining -----------------------------------------------------------------------------------

using LineJoin = LineSceneTest;

TEST_F(LineJoin, AJoiningDonutBecomesTheFrontWithABodyATagAndFeedback) {
  LoadLine();
  Join(2);
  Seconds(1.5f);  // the first pops are over
  // The sound and vibration logs still hold the two earlier joins. Clearing them makes the single
  // pulse and the clip below belong to this join.
  engine::AudioLog::Global().Clear();
  sim::ClearVibratorCalls();
  // Marks the pickups with kUnswitched, so that a changed one stands out: the joining donut ends
  // up with None while Loose(0) keeps the mark.
  UnswitchPickups();
  DonutProperties& joining = Loose(2);

  Line().IncreaseMold(joining);
  EXPECT_EQ(Followers(), (std::vector<DonutProperties*>{&Loose(0), &Loose(1), &joining}));
  EXPECT_EQ(joining.Owner().Tag(), "Player");
  const auto* body = joining.Owner().GetComponent<engine::Rigidbody>();
  ASSERT_NE(body, nullptr);
  EXPECT_TRUE(body->is_kinematic);
  EXPECT_EQ(body->constraints, engine::kFreezeRotation | engine::kFreezePositionY);
  EXPECT_EQ(joining.Xform().Parent(), &Object("CakeThings").Xform());
  EXPECT_EQ(PickupType(joining), DonutPickable::DonutPickableType::None) << "its pickup made inert";
  EXPECT_EQ(PickupType(Loose(0)), kUnswitched);
  // One join gives a single pulse, and any length from 25 to 39 is accepted.
  const std::vector<int64_t> pulses = Pulses();
  ASSERT_EQ(pulses.size(), 1u);
  EXPECT_GE(pulses[0], 25);
  EXPECT_LE(pulses[0], 39);
  EXPECT_TRUE(Played(OneShotClips(), {"pick_good", "pick_good_high"}));
  engine::GameObject* sparkle = ParticleHolder(ParticleType::ItemPick);
  ASSERT_NE(sparkle, nullptr);
  EXPECT_EQ(sparkle->Xform().Parent(), &joining.Xform()) << "the sparkle rides with the donut";

  // The pop runs back along the line, 0.1 s per donut, the main donut last.
  std::vector<DonutProperties*> order{&joining, &Loose(1), &Loose(0), &Main()};
  // Holds the time at which each donut first grows beyond its initial size; -1 means it has not
  // grown yet, and once set the value is kept.
  std::vector<float> onset(order.size(), -1);
  for (int f = 1; f <= 40; ++f) {
    Frames(1);
    for (size_t i = 0; i < order.size(); ++i)
      if (onset[i] < 0 && order[i]->Xform().LocalScale().x > order[i]->initObjSize().x + 1e-4f)
        onset[i] = static_cast<float>(f) * kStep;
  }
  // Checked before the differences, since a leftover -1 would make the intervals below
  // meaningless. With four donuts the main one starts about 0.3 s after the joining one.
  for (size_t i = 0; i < order.size(); ++i) ASSERT_GT(onset[i], 0) << "donut " << i << " popped";
  // Onsets are measured in whole frames, so the 0.1 s interval needs some tolerance.
  for (size_t i = 1; i < order.size(); ++i) EXPECT_NEAR(onset[i] - onset[i - 1], 0.1f, 0.021f) << "donut " << i;
  Seconds(1);
  for (DonutProperties* d : order) EXPECT_NEAR(d->Xform().LocalScale().x, d->initObjSize().x, 1e-4f);
}

TEST_F(LineJoin, ADonutAlreadyInTheLineAndTheMainDonutAreNotAddedAgain) {
  LoadLine();
  Join(2);
  Line().IncreaseMold(Loose(0));
  // The main donut leads the line but is not one of its followers, so joining it must leave the
  // list as it is.
  Line().IncreaseMold(Main());
  EXPECT_EQ(Followers(), (std::vector<DonutProperties*>{&Loose(0), &Loose(1)}));
}

TEST_F(LineJoin, CakeRewardsAddFriedDonutsFromTheTemplateAtTheFront) {
  LoadLine();
  Join(1);
  Line().AddCakes(2);
  const std::vector<DonutProperties*> line = Followers();
  ASSERT_EQ(line.size(), 3u);
  EXPECT_EQ(line[0], &Loose(0));
  // The two added donuts are new objects and not loose ones from the track: the next loose donut,
  // Loose(1), must not turn up in the line.
  for (DonutProperties* made : {line[1], line[2]}) {
    EXPECT_NE(made, &Loose(1));
    EXPECT_TRUE(Shows(*made, &DT::Fryed, G));
    EXPECT_FALSE(Shows(*made, &DT::Dough, G));
    EXPECT_EQ(made->Owner().Tag(), "Player");
    EXPECT_EQ(made->Xform().Parent(), &Object("CakeThings").Xform());
  }
  Frames(1);
  // The third follower belongs three units ahead of the main donut, so a made donut takes its slot
  // like a collected one.
  EXPECT_NEAR(Pos(*line[2]).z, Pos(Main()).z + 3, 1e-4f);
  EXPECT_FALSE(line[2]->IsBad()) << "a fried plain donut is a good cake";
}

// ---- Knocks, removal and respawn ---------------------------------------------------------------

struct KnockCase {
  const char* name;
  int hit;  // follower index; -1 the main donut; -2 an object that is no donut
  std::vector<int> stay;
};

void PrintTo(const KnockCase& c, std::ostream* os) { *os << c.name; }

class LineKnock : public LineSceneTest, public testing::WithParamInterface<KnockCase> {};

// A hit on follower i removes i and the followers after it in the list, which are the ones further
// ahead. With five followers and a hit on index 2, donuts 2, 3 and 4 go and 0 and 1 stay. A hit on
// the main donut or on an object that is no donut removes none.
TEST_P(LineKnock, KnocksOffTheHitDonutAndEveryoneInFrontThrowingThemAhead) {
  const KnockCase& c = GetParam();
  LoadLine();
  Join(5);
  Frames(2);
  const std::vector<DonutProperties*> before = Followers();
  // Taken before the knock, since the landing range is measured from the place where each donut
  // stood.
  std::vector<glm::vec3> at;
  for (DonutProperties* d : before) at.push_back(Pos(*d));
  UnswitchPickups();
  engine::GameObject& hit = c.hit >= 0 ? before[static_cast<size_t>(c.hit)]->Owner()
                                       : c.hit == -1 ? Main().Owner() : Object("Hurdle");

  Line().KnockMultiple(hit, /*canRespawn=*/true);
  std::vector<DonutProperties*> expected;
  for (int i : c.stay) expected.push_back(before[static_cast<size_t>(i)]);
  EXPECT_EQ(Followers(), expected);
  // Long enough for the throw to end, so the checks below see the landing places.
  Seconds(1.1f);
  for (size_t i = 0; i < before.size(); ++i) {
    DonutProperties& d = *before[i];
    const bool stayed = std::find(expected.begin(), expected.end(), &d) != expected.end();
    if (stayed) {
      EXPECT_EQ(d.Owner().Tag(), "Player");
      continue;
    }
    EXPECT_EQ(d.Owner().Tag(), "Untagged") << i;
    EXPECT_EQ(PickupType(d), DonutPickable::DonutPickableType::IncreaseDonut) << i << " can be collected again";
    const glm::vec3 p = Pos(d);
    // The landing x is limited by fixed bounds, wherever the donut stood, while z is relative: a
    // donut knocked off at z = 10 lands between 14 and 18.
    EXPECT_GE(p.x, -1.39f - 1e-4f) << i;
    EXPECT_LE(p.x, 1.4f + 1e-4f) << i;
    EXPECT_FLOAT_EQ(p.y, at[i].y) << i;
    EXPECT_GE(p.z, at[i].z + 4 - 1e-3f) << i << " thrown 4 to 8 ahead";
    EXPECT_LE(p.z, at[i].z + 8 + 1e-3f) << i;
    EXPECT_EQ(d.Xform().Parent(), &Object("CakeThings").Xform());
  }
}

INSTANTIATE_TEST_SUITE_P(Hits, LineKnock,
                         testing::Values(KnockCase{"ThirdOfFive", 2, {0, 1}}, KnockCase{"Front", 4, {0, 1, 2, 3}},
                                         KnockCase{"First", 0, {}}, KnockCase{"MainDonut", -1, {0, 1, 2, 3, 4}},
                                         KnockCase{"NotADonut", -2, {0, 1, 2, 3, 4}}),
                         [](const testing::TestParamInfo<KnockCase>& row) { return std::string(row.param.name); });

using LineRemove = LineSceneTest;

TEST_F(LineRemove, RemovalWithoutRespawnLeavesTheFrontDonutWhereItIsInert) {
  LoadLine();
  Join(2);
  Frames(2);
  DonutProperties& front = *Followers()[1];
  const glm::vec3 at = Pos(front);
  // With the mark in place, the check below can tell a pickup left alone from one that was
  // switched to None or IncreaseDonut.
  UnswitchPickups();
  Line().Remove_n_SpawnMold(Main(), /*canRespawn=*/false);  // whatever is passed, the front goes
  EXPECT_EQ(Followers(), std::vector<DonutProperties*>{&Loose(0)});
  EXPECT_EQ(front.Owner().Tag(), "Untagged");
  EXPECT_EQ(PickupType(front), kUnswitched) << "its pickup is left as it is";
  Seconds(1);
  EXPECT_EQ(Pos(front), at);

  // Takes the last follower, so the next call meets an empty line and must leave both the list and
  // the main donut's tag alone.
  Line().Remove_n_SpawnMold(Loose(0), false);
  Line().Remove_n_SpawnMold(Main(), true);  // nothing left to remove
  EXPECT_TRUE(Followers().empty());
  EXPECT_EQ(Main().Owner().Tag(), "Player");
}

TEST_F(LineRemove, AThrownDonutCollectedAgainRejoinsAtTheFrontAndStopsFlying) {
  LoadLine();
  Join(3);
  Frames(2);
  DonutProperties& thrown = *Followers()[2];
  Line().KnockMultiple(thrown.Owner(), true);
  // Rejoining in mid-flight has to end the throw; if it went on, it would keep pulling the donut
  // toward its landing place and out of its slot.
  Seconds(0.4f);  // mid-flight
  Line().IncreaseMold(thrown);
  EXPECT_EQ(Followers().back(), &thrown);
  EXPECT_EQ(thrown.Owner().Tag(), "Player");
  Seconds(1);
  EXPECT_NEAR(Pos(thrown).z, Pos(*Followers()[1]).z + 1, 1e-4f) << "in its slot, not where the throw was going";

  // The same round again with the throw finished: a landed donut has to rejoin as well, and the
  // list must hold it once, for three in total.
  Line().KnockMultiple(thrown.Owner(), true);
  Seconds(1.2f);  // landed
  Line().IncreaseMold(thrown);
  EXPECT_EQ(Followers().size(), 3u);
  Frames(2);
  EXPECT_NEAR(Pos(thrown).z, Pos(*Followers()[1]).z + 1, 1e-4f);
}

TEST_F(LineRemove, AHurdleOnTheThirdOfFiveKnocksThreeAndTheLevelGoesOn) {
  LoadLine();
  Join(5);
  PressAndStart();
  Frames(3);
  const std::vector<DonutProperties*> before = Followers();
  // Goes through the runner instead of calling KnockMultiple, so it also shows that losing
  // followers to a hurdle neither stops the runner nor reports a failure. Index 2 is hit, so 0 and
  // 1 stay.
  Runner().Hurdle(before[2]->Owner());
  EXPECT_EQ(Followers(), (std::vector<DonutProperties*>{before[0], before[1]}));
  EXPECT_EQ(sim::EventLog::Instance().Find("AppMetrica", "event", "GameData").size(), 1u) << "only the start";
  EXPECT_FALSE(Runner().TempStop);
}

TEST_F(LineRemove, AHurdleTouchingOnlyTheMainDonutRemovesNothing) {
  LoadLine();
  Join(2);
  PressAndStart();
  Frames(3);
  Runner().Hurdle(Main().Owner());
  EXPECT_EQ(Followers().size(), 2u);
}

// ---- Detaching and the vertical stack ----------------------------------------------------------

using LineStack = LineSceneTest;

TEST_F(LineStack, TheFrontDonutsPileUpAQuarterApartShrunkAndOffTheLine) {
  LoadLine();
  Join(3);
  Frames(2);
  engine::GameObject& point = engine.CreateObject("StackPos");
  point.Xform().SetPosition({0.2f, 1, 30});
  const std::vector<DonutProperties*> before = Followers();
  // Sizes are kept from before the stacking because each stacked donut shrinks to its own size
  // divided by 1.5.
  std::vector<glm::vec3> sizes;
  for (DonutProperties* d : before) sizes.push_back(d->Xform().LocalScale());
  UnswitchPickups();

  // Each call takes the current front donut and raises the stack by 0.25, so three calls empty the
  // line and bring height() to 0.75. The donuts rest at y = 1, 1.25 and 1.5.
  for (int i = 0; i < 3; ++i) Line().vericalStack(point);
  EXPECT_TRUE(Followers().empty());
  EXPECT_FLOAT_EQ(Line().height(), 0.75f);
  Seconds(0.6f);
  for (int k = 0; k < 3; ++k) {
    DonutProperties& d = *before[static_cast<size_t>(2 - k)];  // the front goes first, at the bottom
    EXPECT_NEAR(glm::length(Pos(d) - glm::vec3(0.2f, 1 + 0.25f * static_cast<float>(k), 30)), 0, 1e-4f) << k;
    EXPECT_NEAR(d.Xform().LocalScale().x, sizes[static_cast<size_t>(2 - k)].x / 1.5f, 1e-4f) << k;
    EXPECT_EQ(d.Owner().Tag(), "Untagged");
    EXPECT_EQ(d.Xform().Parent(), &Object("CakeThings").Xform());
  }
  for (DonutProperties* d : before) EXPECT_EQ(PickupType(*d), DonutPickable::DonutPickableType::None);

  // With no follower to take, height() must not grow, or a donut stacked later would hang above a
  // gap.
  Line().vericalStack(point);  // nothing left on the line
  EXPECT_FLOAT_EQ(Line().height(), 0.75f);
}

TEST_F(LineStack, DetachingTakesTheGivenFollowerOnlyAndNeverTheMainDonut) {
  LoadLine();
  Join(3);
  Line().SeperateMold(Main());
  // Loose(5) never joined, so the call must find nothing to remove; taking the front donut instead
  // would shorten the line.
  Line().SeperateMold(Loose(5));  // not in the line
  EXPECT_EQ(Followers().size(), 3u);
  EXPECT_EQ(Main().Owner().Tag(), "Player");
  Line().SeperateMold(Loose(2));
  EXPECT_EQ(Followers(), (std::vector<DonutProperties*>{&Loose(0), &Loose(1)}));
  EXPECT_EQ(Loose(2).Owner().Tag(), "Untagged");
}

// ---- Ramp fall ---------------------------------------------------------------------------------

using LineFall = LineSceneTest;

TEST_F(LineFall, EachContactDropsTheFrontDonutThenAnEmptyLineFailsTheLevel) {
  LoadLine();
  Join(2);
  PressAndStart();
  Frames(3);
  engine::AudioLog::Global().Clear();
  DonutProperties& front = *Followers()[1];
  // Kept from before the fall, since the hit particle has to appear where the donut left the line
  // and the drop is measured from there.
  const glm::vec3 at = Pos(front);

  Line().Fall();
  EXPECT_EQ(Followers(), std::vector<DonutProperties*>{&Loose(0)});
  EXPECT_EQ(front.Owner().Tag(), "Untagged");
  const auto* body = front.Owner().GetComponent<engine::Rigidbody>();
  ASSERT_NE(body, nullptr);
  // Joining made the body kinematic, with rotation and height frozen. Both must be undone here, or
  // gravity could not pull the donut down.
  EXPECT_FALSE(body->is_kinematic);
  EXPECT_EQ(body->constraints, engine::kFreezeNone);
  engine::GameObject* hit = ParticleHolder(ParticleType::CakeHit);
  ASSERT_NE(hit, nullptr);
  EXPECT_NEAR(glm::length(hit->Xform().Position() - at), 0, 1e-4f);
  EXPECT_TRUE(Played(OneShotClips(), {"hit", "hit_low"}));
  Frames(10);
  EXPECT_LT(Pos(front).y, at.y - 0.05f) << "it falls";
  EXPECT_FLOAT_EQ(Runner().desireForwordSpeed(), -3.0f) << "the runner's speed dip";

  // Takes the last follower, which is not yet a failure. The level fails on the next contact, when
  // the line is already empty, so two followers allow two contacts and the third ends the run.
  Line().Fall();
  EXPECT_TRUE(Followers().empty());
  EXPECT_EQ(sim::EventLog::Instance().Find("AppMetrica", "event", "GameData").size(), 1u) << "no failure yet";
  Line().Fall();
  // The first GameData event is the one from the start; the failure adds the second and names
  // RampFall as its cause.
  const auto events = sim::EventLog::Instance().Find("AppMetrica", "event", "GameData");
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events.back().Text("json"), R"({"LVL_1":{"Fail":"RampFall"}})");
  EXPECT_EQ(Main().Owner().Tag(), "Player") << "the main donut stays";
}

// ---- Untouchable -------------------------------------------------------------------------------

class TouchProbe final : public engine::Component {
 public:
  int enters = 0;
  void OnTriggerEnter(engine::Collider&) override { ++enters; }
};

using LineUntouchable = LineSceneTest;

TEST_F(LineUntouchable, HazardsDoNotFeelTheLineForTwoSecondsJoinersKeepTheirCollider) {
  LoadLine();
  Join(2);
  Frames(2);
  Line().MakeCakeUntouchable(2);
  EXPECT_FALSE(Main().colider->Enabled());
  for (DonutProperties* d : Followers()) EXPECT_FALSE(d->colider->Enabled());
  engine::GameObject& hazard = engine.CreateObject("Hazard");
  // Placed right on the first follower, so an enabled collider there would be felt at once. The
  // donut that joins later takes the slot two units further ahead, away from the hazard.
  hazard.Xform().SetPosition(Pos(*Followers()[0]));
  hazard.AddComponent<engine::BoxCollider>().is_trigger = true;
  TouchProbe& probe = hazard.AddComponent<TouchProbe>();

  Seconds(1);
  Line().IncreaseMold(Loose(2));
  EXPECT_TRUE(Loose(2).colider->Enabled());
  // 1.9 s have passed here, just inside the period of 2 s; the next wait brings it to 2.1 s, just
  // past it.
  Seconds(0.9f);
  EXPECT_EQ(probe.enters, 0);
  Seconds(0.2f);
  EXPECT_TRUE(Main().colider->Enabled());
  for (DonutProperties* d : Followers()) EXPECT_TRUE(d->colider->Enabled());
  EXPECT_GE(probe.enters, 1) << "touchable again";
}

TEST_F(LineUntouchable, ALaterPeriodIsNotCutShortByAnEarlierOne) {
  LoadLine();
  Join(1);
  Line().MakeCakeUntouchable(2);
  Seconds(1);
  Line().MakeCakeUntouchable(2);
  // At 2.5 s the first period has run out at 2 s but the second lasts until 3 s, so the colliders
  // must still be off. The last wait goes to 3.1 s.
  Seconds(1.5f);
  EXPECT_FALSE(Followers()[0]->colider->Enabled());
  Seconds(0.6f);
  EXPECT_TRUE(Followers()[0]->colider->Enabled());
  EXPECT_TRUE(Main().colider->Enabled());
}

// ---- Rolled start, presets, set-up -------------------------------------------------------------

using LineLooks = LineSceneTest;

// Parameter: the level is a rolled one.
class LineRolledStart : public LineSceneTest, public testing::WithParamInterface<bool> {};

TEST_P(LineRolledStart, ARolledLevelRollsTheMainDonutWhenFirstShownAndOnlyThen) {
  const bool rolled = GetParam();
  // The flag is changed in the scene data before LoadLine, because the roll happens when the level
  // is first shown.
  for (json& o : scene["objects"])
    if (o.value("name", "") == "Levels") o["children"][0]["components"][0]["isRolled"] = rolled;
  LoadLine();
  EXPECT_EQ(Shows(Main(), &DT::Dough, G), !rolled);
  EXPECT_EQ(Shows(Main(), &DT::Rolled, G), rolled);
  // Shown again, the level leaves the look alone.
  Dress(Main(), {{&DT::Dough, G}});
  engine::GameObject& level = Object("Levels/L0");
  // Switching the level off and on shows it a second time. The main donut was put back to dough
  // just before, so a repeated roll would be visible.
  level.SetActive(false);
  level.SetActive(true);
  EXPECT_TRUE(Shows(Main(), &DT::Dough, G));
  EXPECT_FALSE(Shows(Main(), &DT::Rolled, G));
}

INSTANTIATE_TEST_SUITE_P(Levels, LineRolledStart, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& row) { return std::string(row.param ? "Rolled" : "Plain"); });

// Which layer variants a donut's current design shows.
std::vector<std::pair<std::string, ObjectType>> Look(const DonutProperties& d) {
  std::vector<std::pair<std::string, ObjectType>> out;
  for (const auto& [name, layer] : donut_test::Layers()) {
    if (Shows(d, layer, ObjectType::Good)) out.emplace_back(name, ObjectType::Good);
    if (Shows(d, layer, ObjectType::Bad)) out.emplace_back(name, ObjectType::Bad);
  }
  return out;
}

TEST_F(LineLooks, PresetsDecorateEveryFollowerAndTheMainDonut) {
  LoadLine();
  Join(2);
  // This donut stays out of the line and gets the preset directly, which gives the expected look
  // without writing out its layers. The second preset goes on top of the first for it and for the
  // line alike.
  DonutProperties& reference = Loose(5);
  for (int set = 1; set <= 2; ++set) {
    SCOPED_TRACE(set);
    if (set == 1) {
      Line().SelectCakeSetOne();
      reference.DonutSetOne();
    } else {
      Line().SelectCakeSetTwo();
      reference.DonutSetTwo();
    }
    const auto expected = Look(reference);
    // Without this check, a preset that showed no layers at all would pass, since empty looks are
    // equal.
    ASSERT_FALSE(expected.empty());
    for (DonutProperties* d : {&Loose(0), &Loose(1), &Main()}) EXPECT_EQ(Look(*d), expected);
  }
}

TEST_F(LineLooks, SetupShowsTheLineCameraAndTheDonutsParent) {
  LoadLine();
  // Both objects are switched off first, so that finding them active afterwards is the work of
  // Setup and not of the loaded scene.
  Object("LineCameras/CakeCamera").SetActive(false);
  Object("CakeThings").SetActive(false);
  Line().Setup();
  EXPECT_TRUE(Object("LineCameras/CakeCamera").ActiveSelf());
  EXPECT_TRUE(Object("CakeThings").ActiveSelf());
}

}  // namespace
}  // namespace game::runner_test
