// DonutPickable on the real line: each pickup type reaches the line entry that changes the right
// layer with the pickup's quality, the after-contact rules, free and thrown donuts joining, hurdles,
// ramp falls, machines acting per donut or once per level, and the optional hurdles' presence roll.
#include <gtest/gtest.h>

#include <ostream>

#include "game/economy/cash_anim.h"
#include "game/runner/donut_reference.h"
#include "tests/game/track/track_scene.h"

namespace game::track_test {
namespace {

using runner_test::Dress;
using runner_test::Shows;
using LayerPtr = DonutItems DT::*;

// Production order of a donut. Prepare reads a stage as "this step and the ones before it are
// done", except that Dough means none of them is.
enum class Stage { Dough, Rolled, Cut, Fried };

// Puts a donut at a stage by hand: Dress shows that stage's layer in Good quality, then the three
// progress flags are set to match. Stage::Cut, for example, gives CuttedDough with isRolled and
// isCuted true and IsBaked false.
void Prepare(DonutProperties& d, Stage stage) {
  switch (stage) {
    case Stage::Dough: Dress(d, {{&DT::Dough, G}}); break;
    case Stage::Rolled: Dress(d, {{&DT::Rolled, G}}); break;
    case Stage::Cut: Dress(d, {{&DT::CuttedDough, G}}); break;
    case Stage::Fried: Dress(d, {{&DT::Fryed, G}}); break;
  }
  // The flags are assigned both ways, not just switched on, so a donut that was further along
  // before loses the flags of the later steps.
  d.isRolled = stage != Stage::Dough;
  d.isCuted = stage == Stage::Cut || stage == Stage::Fried;
  d.IsBaked = stage == Stage::Fried;
}

// ---- Dispatch ----------------------------------------------------------------------------------

struct DispatchCase {
  PT type;
  Stage stage;
  // A pointer to member, so one row can name a layer and the test can look it up on whichever
  // donut it checks.
  LayerPtr result;
  bool follows_quality;  // the result's variant is the pickup's objType (else `fixed`)
  // Read only when follows_quality is false; in the other rows the G is a filler.
  ObjectType fixed;
  // Seconds to run after the contact before the layer is checked; Roll and Fry get the longest.
  float wait;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// DispatchCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const DispatchCase& c, std::ostream* os) { *os << PickTypeName(c.type); }

// Each row gives the stage the donuts start from and the layer the pickup must bring up. Flame is
// the one row whose fixed result is Bad: it starts on a Good Fryed layer and must end on the Bad
// one whatever the pickup's own quality.
const DispatchCase kDispatch[] = {
    {PT::Roll, Stage::Dough, &DT::Rolled, true, G, 0.6f},
    {PT::Fry, Stage::Cut, &DT::Fryed, true, G, 0.6f},
    {PT::CutDough, Stage::Rolled, &DT::CuttedDough, false, G, 0.1f},
    {PT::ChangeColor, Stage::Fried, &DT::LiquidCream, true, G, 0.1f},
    {PT::Buntie, Stage::Fried, &DT::Bunties, true, G, 0.1f},
    {PT::lollipop, Stage::Fried, &DT::Lollipop, true, G, 0.1f},
    {PT::Sprinkle, Stage::Fried, &DT::Sprinkle, true, G, 0.1f},
    {PT::Strawberry, Stage::Fried, &DT::Strawberry, true, G, 0.1f},
    {PT::Berry, Stage::Fried, &DT::Berry, true, G, 0.1f},
    {PT::apple, Stage::Fried, &DT::Apple, true, G, 0.1f},
    {PT::Jcandy, Stage::Fried, &DT::JCandy, true, G, 0.1f},
    {PT::Flame, Stage::Fried, &DT::Fryed, false, B, 0.1f},
    {PT::Rainbow, Stage::Dough, &DT::rainbow, true, G, 0.2f},
    {PT::RainbowTopping, Stage::Fried, &DT::rainbowTopping, false, G, 0.2f},
    {PT::Unicorn, Stage::Fried, &DT::Unicorn, false, G, 0.2f},
    {PT::Wings, Stage::Fried, &DT::Wings, false, G, 0.2f},
};

class PickupDispatch : public TrackSceneTest, public testing::WithParamInterface<std::tuple<DispatchCase, ObjectType>> {};

// Three donuts start at the same stage but only the first follower is touched; the second one is
// the control that shows whether the change spread.
TEST_P(PickupDispatch, AContactChangesTheTouchingDonutThroughTheMatchingLineEntry) {
  const auto& [c, quality] = GetParam();
  Load();
  Join(2);
  DonutProperties& touched = *Followers()[0];
  for (DonutProperties* d : {&touched, Followers()[1], &Main()}) Prepare(*d, c.stage);
  Seconds(1.5f);  // the join pops are over

  // The two values are copied through init-captures because a lambda cannot capture structured
  // bindings directly before C++20.
  PickupOn(touched, [&, type = c.type, q = quality](DonutPickable& p) {
    p.PickType = type;
    p.objType = q;
    p.cashAnimValue = 10;
  });
  Seconds(c.wait);
  // Fry with a Bad pickup must show the Bad Fryed variant, while Unicorn with a Bad pickup must
  // still show the Good one.
  const ObjectType shown = c.follows_quality ? quality : c.fixed;
  EXPECT_TRUE(Shows(touched, c.result, shown)) << PickTypeName(c.type);
  if (!c.follows_quality) {
    // The opposite variant must be gone as well. For Flame this proves that the Good Fryed layer
    // put on by Prepare was replaced, not merely joined by the Bad one.
    EXPECT_FALSE(Shows(touched, c.result, shown == G ? B : G));
  } else if (c.type != PT::Rainbow) {
    // Reached only by rows that follow the quality, Rainbow excepted. In these rows the result
    // layer differs from the prepared one, so finding it here could only come from the contact.
    EXPECT_FALSE(Shows(*Followers()[1], c.result, shown)) << "only the touching donut";
  }
}

// 16 rows times two qualities make 32 tests, named like RollGood and RollBad. GoogleTest needs
// these names unique and made of letters, digits or underscores, which a new PickTypeName text
// must respect.
INSTANTIATE_TEST_SUITE_P(Types, PickupDispatch, testing::Combine(testing::ValuesIn(kDispatch), testing::Values(G, B)),
                         [](const testing::TestParamInfo<std::tuple<DispatchCase, ObjectType>>& row) {
                           return std::string(PickTypeName(std::get<0>(row.param).type)) +
                                  (std::get<1>(row.param) == G ? "Good" : "Bad");
                         });

TEST_F(TrackSceneTest, ContactsFromObjectsThatAreNotOfTheLineAreIgnored) {
  Load();
  DonutProperties& loose = Loose(0);  // untagged, lying on the track
  Prepare(loose, Stage::Dough);
  Frames(1);
  DonutPickable& p = PickupOn(loose, [](DonutPickable& pk) {
    pk.PickType = PT::Roll;
    // An accepted contact would then hide the pickup too, so the pickup still being active is a
    // second sign that the contact was ignored.
    pk.canDestroy = true;
  });
  // Longer than the 0.6 s a Roll gets in the dispatch table, so a change that is merely late is
  // not taken for an ignored contact.
  Seconds(0.7f);
  EXPECT_FALSE(Shows(loose, &DT::Rolled, G));
  EXPECT_TRUE(p.Owner().ActiveSelf());
}

// ---- After the contact -------------------------------------------------------------------------

struct AfterCase {
  const char* name;
  PT type;
  bool canDestroy;
  bool DestroyChild;
  bool has_child;
  bool pickup_shown;
  // Compared only when has_child is set; the value in the childless row is not read.
  bool child_shown;
  bool collider_on;
};

void PrintTo(const AfterCase& c, std::ostream* os) { *os << c.name; }

// canDestroy is what allows hiding at all; DestroyChild then moves the hiding from the pickup to
// its first child, and falls back to the pickup when there is no child.
const AfterCase kAfter[] = {
    {"KeptWithoutCanDestroy", PT::Roll, false, false, true, true, true, true},
    {"HiddenWithCanDestroy", PT::Roll, true, false, true, false, true, true},
    {"OnlyTheFirstChildHidden", PT::Roll, true, true, true, true, false, true},
    {"NoChildHidesThePickup", PT::Roll, true, true, false, false, false, true},
    {"HurdleIsNeverHidden", PT::Hurdle, true, false, true, true, true, true},
    {"WholeLineMachineTurnsItsColliderOff", PT::Unicorn, false, false, true, true, true, false},
};

class PickupAfterContact : public TrackSceneTest, public testing::WithParamInterface<AfterCase> {};

TEST_P(PickupAfterContact, FollowsTheRuleOfItsType) {
  const AfterCase& c = GetParam();
  Load();
  Join(2);
  Seconds(1.5f);
  DonutPickable& p = PickupOn(*Followers()[1], [&c, this](DonutPickable& pk) {
    pk.PickType = c.type;
    pk.canDestroy = c.canDestroy;
    pk.DestroyChild = c.DestroyChild;
    pk.isDefined = true;  // no presence roll for the hurdle row
    // Added during the set-up, while the pickup is still inactive, so the child is in place before
    // the contact can happen.
    if (c.has_child) engine.CreateObject("Sign", &pk.Xform());
  });
  engine::GameObject* child = c.has_child ? &p.Xform().Child(0).Owner() : nullptr;
  Seconds(0.1f);
  EXPECT_EQ(p.Owner().ActiveSelf(), c.pickup_shown);
  if (child) {
    // ActiveSelf is the child's own switch, which is why the child of a hidden pickup is still
    // expected to read as shown.
    EXPECT_EQ(child->ActiveSelf(), c.child_shown);
  }
  ASSERT_NE(p.colider(), nullptr);
  EXPECT_EQ(p.colider()->Enabled(), c.collider_on);
}

INSTANTIATE_TEST_SUITE_P(Rules, PickupAfterContact, testing::ValuesIn(kAfter),
                         [](const testing::TestParamInfo<AfterCase>& row) { return std::string(row.param.name); });

// ---- Free donuts, hurdles, ramp falls ----------------------------------------------------------

TEST_F(TrackSceneTest, AFreeDonutJoinsTheLineAndAKnockedOneIsCollectedAgain) {
  // Both stand in the runner's lane, with the hurdle 7 units beyond the free donut, so the donut
  // has joined before the hurdle is met.
  Place("templates/track/free_donut", "Free", kStart.x, 9);
  Place("templates/track/hurdle", "Block", kStart.x, 16);
  Load();
  auto& free = *Object("Free").GetComponent<DonutProperties>();
  auto& own_pickup = *Object("Free").GetComponent<DonutPickable>();
  ASSERT_EQ(own_pickup.PickType, PT::IncreaseDonut);
  PressAndStart();

  ASSERT_TRUE(RunUntil([&] { return Line().FollowerCount() == 1; }, 2));
  EXPECT_EQ(Followers()[0], &free);
  EXPECT_EQ(free.Owner().Tag(), "Player");
  EXPECT_EQ(own_pickup.PickType, PT::None) << "a donut of the line is inert";

  ASSERT_TRUE(RunUntil([&] { return Line().FollowerCount() == 0; }, 3)) << "the hurdle knocks it off";
  Object("Block").SetActive(false);  // the player steers around it
  EXPECT_EQ(free.Owner().Tag(), "Untagged");
  EXPECT_EQ(own_pickup.PickType, PT::IncreaseDonut) << "thrown ahead to be collected again";
  Seconds(1.1f);  // the throw lands 4..8 ahead at a random x: put it in the runner's lane
  const glm::vec3 landed = free.Xform().Position();
  EXPECT_GT(landed.z, Main().Xform().Position().z + 2);
  // Only x is changed; the height and distance are those of the throw itself.
  free.Xform().SetPosition({Main().Xform().Position().x, landed.y, landed.z});

  ASSERT_TRUE(RunUntil([&] { return Line().FollowerCount() == 1; }, 4));
  EXPECT_EQ(Followers()[0], &free);
  // The hurdle cost the line its follower, which must not count as a failed level.
  EXPECT_TRUE(Failures().empty());
}

TEST_F(TrackSceneTest, AHurdleMeetingOnlyTheMainDonutFailsTheLevel) {
  Place("templates/track/hurdle", "Block", kStart.x, 9);
  Load();
  PressAndStart();
  ASSERT_TRUE(RunUntil([] { return !Failures().empty(); }, 3));
  // Leaves time for a second report, which the comparison with a one-element list would then
  // catch.
  Seconds(1);
  EXPECT_EQ(Failures(), std::vector<std::string>{R"({"LVL_1":{"Fail":"Hurdle"}})"});
  EXPECT_EQ(Runner().HittedHurdle.Get(), &Object("Block"));
}

TEST_F(TrackSceneTest, EachRampFallContactDropsTheFrontDonutThenTheLastOneFailsTheLevel) {
  Place("templates/track/ramp_fall", "Edge", kStart.x, 10);
  Load();
  Join(2);
  // The names state the expected drop order: Loose(1) goes first and leaves Loose(0) as the only
  // follower.
  DonutProperties& front = Loose(1);
  DonutProperties& back = Loose(0);
  PressAndStart();

  ASSERT_TRUE(RunUntil([&] { return Line().FollowerCount() == 1; }, 3));
  EXPECT_EQ(Followers()[0], &back) << "the front donut went first";
  const float y0 = front.Xform().Position().y;
  Seconds(0.3f);
  EXPECT_LT(front.Xform().Position().y, y0 - 0.1f) << "it falls off the ramp";
  EXPECT_TRUE(Failures().empty());

  // Losing the last follower is not yet a failure. The level fails on the next contact, when only
  // the main donut is left: three contacts in all.
  ASSERT_TRUE(RunUntil([&] { return Line().FollowerCount() == 0; }, 2));
  EXPECT_TRUE(Failures().empty()) << "a follower was still there to drop";
  ASSERT_TRUE(RunUntil([] { return !Failures().empty(); }, 2));
  Seconds(1);
  EXPECT_EQ(Failures(), std::vector<std::string>{R"({"LVL_1":{"Fail":"RampFall"}})"});
}

// ---- Machines on the track ---------------------------------------------------------------------

class ShippedRoller : public TrackSceneTest, public testing::WithParamInterface<std::pair<int, ObjectType>> {};

// The difficulty decides which variant of the roller is shown: 0 must give Good dough and 10 Bad.
// It is written into the scene data, so it has to be set before Load.
TEST_P(ShippedRoller, ActsOnEveryDonutOfTheLineWithTheQualityOfTheVariantShown) {
  const auto [difficulty, quality] = GetParam();
  SetDifficulty(difficulty);
  Place("templates/machines/roller", "Roller", 0, 10);
  Load();
  Join(4);  // five donuts with the main one
  std::vector<DonutProperties*> all = Followers();
  all.push_back(&Main());
  for (DonutProperties* d : all) Prepare(*d, Stage::Dough);
  PressAndStart();
  // The roller stands at z = 10; the main donut at 12 is past it, and the wait that follows covers
  // the 0.6 s a Roll needs.
  ASSERT_TRUE(RunUntil([&] { return Main().Xform().Position().z > 12; }, 4));
  Seconds(0.7f);
  for (size_t i = 0; i < all.size(); ++i) {
    EXPECT_TRUE(Shows(*all[i], &DT::Rolled, quality)) << "donut " << i;
    // Prepare cleared this flag for Stage::Dough, so a true value here comes from the roller.
    EXPECT_TRUE(all[i]->isRolled) << "donut " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Difficulty, ShippedRoller,
                         testing::Values(std::pair{0, ObjectType::Good}, std::pair{10, ObjectType::Bad}));

TEST_F(TrackSceneTest, ARewardedUnicornAsksForOneAdForTheWholeLineAndPaysOnTheReward) {
  Place("templates/machines/unicorn", "Unicorn", 0, 10);
  Load();
  // Creates its objects in the running engine, so it comes after Load, unlike Place, which edits
  // the scene data.
  AddAds(true);
  Join(4);
  std::vector<DonutProperties*> all = Followers();
  all.push_back(&Main());
  for (DonutProperties* d : all) Prepare(*d, Stage::Fried);
  auto& machine = *Object("Unicorn/Good").GetComponent<DonutPickable>();
  EXPECT_TRUE(Object("Unicorn/Good/AdIcon").ActiveSelf()) << "rewarded machines show their ad badge";
  PressAndStart();

  ASSERT_TRUE(RunUntil([&] { return machine.Spent(); }, 3));
  EXPECT_FALSE(machine.colider()->Enabled());
  UntilAdAsked();
  ASSERT_TRUE(RunUntil([&] { return Main().Xform().Position().z > 12; }, 4)) << "the whole line passes";
  // Counted after the whole line has gone through, so a request made by a later donut would show
  // up here.
  EXPECT_EQ(network_->Count("ShowRewardedAd"), 1);
  for (DonutProperties* d : all) EXPECT_FALSE(Shows(*d, &DT::Unicorn, G)) << "nothing before the reward";

  hub_->InvokeReward();
  Seconds(0.4f);
  for (DonutProperties* d : all) EXPECT_TRUE(Shows(*d, &DT::Unicorn, G));
}

// Two donuts can enter a whole-line machine that stays on the track in one physics step, before
// its switched-off collider takes effect: the machine still works once, rewarded or not: one video
// asked for, one cash label per donut of the line.
class WholeLineInOneStep : public TrackSceneTest, public testing::WithParamInterface<bool> {};

TEST_P(WholeLineInOneStep, WorksOnceForTheLine) {
  const bool rewarded = GetParam();
  Place("templates/machines/unicorn", "Unicorn", 0, 40);  // out of the line's reach: entered by hand
  Place("templates/economy/cash_labels", "Cash", 0, 0);
  Load();
  AddAds(true);
  Join(2);
  std::vector<DonutProperties*> all = Followers();
  all.push_back(&Main());
  for (DonutProperties* d : all) Prepare(*d, Stage::Fried);
  auto& machine = *Object("Unicorn/Good").GetComponent<DonutPickable>();
  machine.isRewarded = rewarded;
  ASSERT_FALSE(machine.canDestroy) << "the machine stays on the track";
  Seconds(0.1f);
  // What the physics step does for two donuts inside at once: both enter before any call takes effect.
  for (DonutProperties* d : {all[0], all[1]}) {
    engine::Collider* shape = d->Owner().GetComponent<engine::Collider>();
    ASSERT_NE(shape, nullptr);
    // Called directly, twice in a row with no frame between, so the second donut enters before the
    // engine has stepped.
    machine.OnTriggerEnter(*shape);
  }
  if (rewarded) {
    UntilAdAsked();
    EXPECT_EQ(network_->Count("ShowRewardedAd"), 1);
    hub_->InvokeReward();
  }
  Seconds(0.5f);
  // Includes the main donut, which never entered: one entry serves the whole line.
  for (DonutProperties* d : all) EXPECT_TRUE(Shows(*d, &DT::Unicorn, G));
  int labels = 0;
  // Adds one for each active label that reads "$" and the machine's value. The component test
  // comes before the text is read, so children without a CashAmount are skipped. Three donuts must
  // give 3 labels; working once per entering donut would give 6.
  for (const auto& child : Object("Cash").Xform().Children())
    labels += child->Owner().ActiveSelf() && child->Owner().GetComponent<CashAmount>() &&
              child->Owner().GetComponent<CashAmount>()->txt->text == "$" + std::to_string(machine.cashAnimValue);
  EXPECT_EQ(labels, static_cast<int>(all.size())) << "one cash label per donut, not one per entering donut";
}

INSTANTIATE_TEST_SUITE_P(Machines, WholeLineInOneStep, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& p) { return p.param ? "Rewarded" : "Free"; });

// ---- Presence of optional hurdles --------------------------------------------------------------

struct PresenceCase {
  int difficulty;
  bool isDefined;
  // Both bounds are inclusive; equal bounds demand an exact count.
  int min_present;  // of kHurdles
  int max_present;
};

constexpr int kHurdles = 100;

class HurdlePresence : public TrackSceneTest, public testing::WithParamInterface<PresenceCase> {};

// At difficulty 3 about 30 of the 100 hurdles are expected. With independent rolls the standard
// deviation is near 4.6, so the 15 to 45 band leaves a little over three deviations on each side.
TEST_P(HurdlePresence, OptionalHurdlesAppearWithTheLevelsDifficultyAsTheChanceInTen) {
  const PresenceCase& c = GetParam();
  SetDifficulty(c.difficulty);
  // Set 3 units apart from z = 200 on, and the run is never started, so the count reflects the
  // presence roll and not contacts.
  for (int i = 0; i < kHurdles; ++i)
    Place(c.isDefined ? "templates/track/hurdle" : "templates/track/hurdle_optional", "H" + std::to_string(i), 0,
          200.0f + 3.0f * static_cast<float>(i));
  Load();
  int present = 0;
  for (int i = 0; i < kHurdles; ++i) present += Object("H" + std::to_string(i)).ActiveSelf();
  EXPECT_GE(present, c.min_present);
  EXPECT_LE(present, c.max_present);
}

// Difficulties 0 and 10 are the certain ends, none and all. The last row shows that isDefined
// skips the roll: at difficulty 0 every hurdle is still there.
INSTANTIATE_TEST_SUITE_P(Rolls, HurdlePresence,
                         testing::Values(PresenceCase{0, false, 0, 0}, PresenceCase{3, false, 15, 45},
                                         PresenceCase{10, false, kHurdles, kHurdles},
                                         PresenceCase{0, true, kHurdles, kHurdles}));

}  // namespace
}  // namespace game::track_test
