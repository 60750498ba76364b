// The machine operations on the shipped donut in a world with the real sound and particle
// managers, cash labels and runner: one table row per operation, quality and starting state, with
// the layers shown afterwards, the flags, the sounds, the cash labels, the machine bursts, the
// runner's slow-down and the donut's pop, hop, dip and turn. Then the sequences across machines,
// the colouring's per-renderer tint, the chef, the pop and delay routines, and donuts passing the
// same machine one after another.
#include <gtest/gtest.h>


#include "game/donuts/machine_movement.h"
#include "machine_scene.h"
#include "platform/engine/render.h"
#include "platform/tween.h"

namespace game::machine_test {
namespace {

// Runs donut operations in two ways. Cases() builds rows that pair a starting state with an
// operation and its expected effects, and one parameterised test dresses a donut, calls the
// operation under Watch and compares what was seen. The DonutLine tests chain operations on one
// donut, or call the routines directly, to check what a single row cannot show. Dress sets only
// the design and its layers, so a test that starts midway must also set the rolled, cut and baked
// flags the operations look at. The sound log keeps growing within a test, while labels and bursts
// are taken per Watch.
constexpr int kAmount = 30;
constexpr float kWatch = 2.3f;  // a fryer's dip and return last 2 s

// The usual starting states, as layers shown and flags (rolled, cut, baked).
struct Start {
  // Joined to the names of some rows, which become test names, so a start used that way needs a
  // name of letters, digits and underscores.
  const char* name;
  std::vector<Shown> shown;
  // Kept apart from the layers because the two can differ: a fried donut still counts as cut
  // although its cut layer is no longer shown.
  bool rolled, cut, baked;
};
const Start kDough{"dough", {{&DonutType::Dough, G}}, false, false, false};
const Start kRolled{"rolled", {{&DonutType::Rolled, G}}, true, false, false};
const Start kBadRolled{"bad-rolled", {{&DonutType::Rolled, B}}, true, false, false};
const Start kCut{"cut", {{&DonutType::CuttedDough, G}}, true, true, false};
const Start kFried{"fried", {{&DonutType::Fryed, G}}, true, true, true};
const Start kBurnt{"burnt", {{&DonutType::Fryed, B}}, true, true, true};

// The test tells these apart by the donut's path: a hop peaks 0.25 above the start, a dip reaches
// y -0.45, and a turn swings past 150 degrees.
enum class Motion { None, Hop, Dip, Turn };

// Rows are brace-initialised by position from name to labels, so a new member belongs after those,
// with a default. The defaults mean no effect, and a row then sets only the effects it expects.
struct OpCase {
  std::string name;
  Start start;
  std::function<void(DonutProperties&)> op;
  Variants after;  // unsorted; compared sorted
  bool rolled, cut, baked;
  std::vector<std::pair<std::string, float>> sounds;  // (clip, volume)
  std::vector<std::string> labels;                    // cash label texts
  // Null means that no burst may appear at all.
  Layer burst_layer = nullptr;                        // burst expected at this layer's variant
  ObjectType burst_variant = G;
  float slow = 0;  // runner's SlowTimer right after the call
  float pop = 0;   // pop multiplier (0: none)
  // A pop lasts 1/pop_speed seconds, so 2 gives half a second and 4 a quarter.
  float pop_speed = 2;
  Motion motion = Motion::None;
  bool stink = false;  // StinkyParticles shown afterwards
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of OpCase; without it
// a failing row would be printed as raw bytes.
void PrintTo(const OpCase& c, std::ostream* os) { *os << c.name; }

// A row where the operation leaves the donut as it was and requests nothing.
OpCase NothingOn(const std::string& name, const Start& start, std::function<void(DonutProperties&)> op) {
  // Turns the start's layer pointers back into names, because the result is compared by name: the
  // dough start gives {"Dough", G}.
  Variants after;
  for (const Shown& s : start.shown)
    for (const auto& [layer_name, layer] : Layers())
      if (layer == s.layer) after.emplace_back(layer_name, s.variant);
  // Sounds and labels are empty and the remaining members keep their defaults. Callers may still
  // add a motion or a slow-down for operations that move the donut without changing it.
  return OpCase{name, start, std::move(op), after, start.rolled, start.cut, start.baked, {}, {}};
}

// Row names must be unique, since the test names are made from them. Several blocks fill one
// OpCase, add it, then change a few members for the next row, so the order of statements inside a
// block decides what a row inherits.
std::vector<OpCase> Cases() {
  using D = DonutProperties;
  std::vector<OpCase> out;
  // Takes the row by value, so a block can go on editing its own copy after adding it.
  auto add = [&](OpCase c) { out.push_back(std::move(c)); };

  // Rolling: a dough ball becomes rolled dough; anything later in production only hops.
  {
    OpCase c{"RollGoodOnDough", kDough, [](D& d) { d.Roll(G, kAmount); }, {{"Rolled", G}}, true, false, false,
             {{"liquid", 1}}, {"$30"}};
    c.burst_layer = &DonutType::Rolled;
    c.slow = 0.3f;
    c.pop = 0.5f;
    c.motion = Motion::Hop;
    add(c);
    // Inherits the sound, slow-down, pop and hop of the good row: a bad roller differs only in the
    // look, the sign of the cash and the burst's variant.
    c.name = "RollBadOnDough";
    c.op = [](D& d) { d.Roll(B, kAmount); };
    c.after = {{"Rolled", B}};
    c.labels = {"$-30"};
    c.burst_variant = B;
    add(c);
  }
  for (const Start* s : {&kRolled, &kCut, &kFried}) {
    // The slow-down stays 0 here, so the hop is the only effect allowed on a donut that is already
    // rolled.
    OpCase c = NothingOn(std::string("RollOn") + s->name, *s, [](D& d) { d.Roll(G, kAmount); });
    c.motion = Motion::Hop;
    add(c);
  }

  // Cutting: needs rolled, uncut, unfried dough; pays as good whatever the machine.
  for (ObjectType type : {G, B}) {
    OpCase c{type == G ? "CutGoodOnRolled" : "CutBadOnRolled", kRolled,
             [type](D& d) { d.CutDough(type, kAmount, nullptr); }, {{"CuttedDough", G}}, true, true, false,
             {{"poof", 1}}, {"$30"}};
    // The burst is expected at the rainbow topping's object although that layer stays hidden; only
    // its position matters.
    c.burst_layer = &DonutType::rainbowTopping;
    c.slow = 0.5f;
    c.pop = 1.4f;
    add(c);
  }
  {
    // Cutting drops the bad roll: the result is the good cut layer, paid as good.
    OpCase c{"CutOnBadRolled", kBadRolled, [](D& d) { d.CutDough(G, kAmount, nullptr); }, {{"CuttedDough", G}},
             true, true, false, {{"poof", 1}}, {"$30"}};
    c.burst_layer = &DonutType::rainbowTopping;
    c.slow = 0.5f;
    c.pop = 1.4f;
    add(c);
  }
  // Each start breaks a condition: dough is not rolled, cut dough is already cut, and the fried
  // body is both cut and baked.
  for (const Start* s : {&kDough, &kCut, &kFried})
    add(NothingOn(std::string("CutOn") + s->name, *s, [](D& d) { d.CutDough(G, kAmount, nullptr); }));

  // Frying: cut dough becomes a fried or burnt body; the first fry alone sounds and pays.
  {
    OpCase c{"FryGoodOnCut", kCut, [](D& d) { d.Fry(G, kAmount); }, {{"Fryed", G}}, true, true, true,
             {{"liquid", 0.5f}}, {"$30"}};
    c.burst_layer = &DonutType::Fryed;
    c.slow = 0.5f;
    c.pop = 1;
    c.motion = Motion::Dip;
    add(c);
    c.name = "FryBadOnCut";
    c.op = [](D& d) { d.Fry(B, kAmount); };
    c.after = {{"Fryed", B}};
    c.sounds = {{"pick_bad", 1}};
    c.labels = {"$-30"};
    c.burst_variant = B;
    add(c);
    // Start, sounds and labels change while the burnt result, burst, pop, dip and slow-down carry
    // over from the row above.
    c.name = "FryBadOnFried";  // burns it, silently and without pay
    c.start = kFried;
    c.sounds = {};
    c.labels = {};
    add(c);
    // Still starts from the fried body and still expects silence and no pay, both set for the row
    // before.
    c.name = "FryGoodOnFried";
    c.op = [](D& d) { d.Fry(G, kAmount); };
    c.after = {{"Fryed", G}};
    c.burst_variant = G;
    add(c);
  }
  // Six rows. Raw, merely rolled or burnt dough keeps its look and flags, but the fryer still
  // slows the runner and dips the donut.
  for (const Start* s : {&kDough, &kRolled, &kBurnt})
    for (ObjectType type : {G, B}) {
      OpCase c = NothingOn(std::string(type == G ? "FryGoodOn" : "FryBadOn") + s->name, *s,
                           [type](D& d) { d.Fry(type, kAmount); });
      c.slow = 0.5f;
      c.motion = Motion::Dip;
      add(c);
    }

  // The flame burns a good-fried body and nothing else.
  add({"FlameOnFried", kFried, [](D& d) { d.Flame(G, kAmount); }, {{"Fryed", B}}, true, true, true, {}, {}});
  // A bad type and a negative amount are passed on purpose: neither may change a donut that the
  // flame does not affect.
  for (const Start* s : {&kCut, &kBurnt})
    add(NothingOn(std::string("FlameOn") + s->name, *s, [](D& d) { d.Flame(B, -50); }));

  // Cream colouring on a fried body.
  for (ObjectType type : {G, B}) {
    OpCase c{type == G ? "ColorGoodOnFried" : "ColorBadOnFried", kFried,
             [type](D& d) { d.changeColor({0, 0, 1, 1}, type, ColorLayer::first, kAmount, true); },
             {{"Fryed", G}, {"LiquidCream", type}}, true, true, true, {{"liquid", 1}},
             {type == G ? "$30" : "$-30"}};
    c.burst_layer = &DonutType::LiquidCream;
    c.burst_variant = type;
    c.pop = 0.5f;
    c.pop_speed = 4;
    add(c);
  }
  {
    // Same as the good colouring row but for the last argument, which removes the cash label and
    // leaves the sound, burst and pop.
    OpCase c{"ColorWithoutIncome", kFried,
             [](D& d) { d.changeColor({0, 0, 1, 1}, G, ColorLayer::first, kAmount, false); },
             {{"Fryed", G}, {"LiquidCream", G}}, true, true, true, {{"liquid", 1}}, {}};
    c.burst_layer = &DonutType::LiquidCream;
    c.pop = 0.5f;
    c.pop_speed = 4;
    add(c);
  }
  add(NothingOn("ColorOnCut", kCut, [](D& d) { d.changeColor({0, 0, 1, 1}, G, ColorLayer::first, kAmount, true); }));

  // The rainbow glaze needs no earlier step and makes the body good-fried.
  for (const Start* s : {&kCut, &kBurnt, &kFried}) {
    // The burnt start ends with a good body, so the glaze undoes the burn. The flags stay as they
    // were: the cut start shows a fried body but remains unbaked.
    Variants after{{"Fryed", G}, {"rainbow", G}};
    // Compared by address, which works because the loop runs over pointers to the constants
    // themselves.
    if (s == &kCut) after.emplace_back("CuttedDough", G);  // the glaze does not hide the cut layer
    OpCase c{std::string("RainbowOn") + s->name, *s, [](D& d) { d.RainbowColor(G, kAmount); }, after,
             s->rolled, s->cut, s->baked, {{"liquid", 1}}, {}};
    c.pop = 0.5f;
    add(c);
  }
  {
    // On raw dough the ball disappears and a good fried body appears under the bad glaze, with all
    // three flags still false.
    OpCase c{"RainbowBadOnDough", kDough, [](D& d) { d.RainbowColor(B, kAmount); },
             {{"Fryed", G}, {"rainbow", B}}, false, false, false, {{"liquid", 1}}, {}};
    c.pop = 0.5f;
    add(c);
  }

  // The seven toppings: (operation, layer, pop speed, bad turns, bad stinks).
  struct Topping {
    const char* name;
    // The seven operations share this signature, so one table and one loop cover them.
    void (D::*op)(ObjectType, int);
    // Compared with the shown layers, so it follows the spelling in Layers() and not that of the
    // operation: Jcandy shows "JCandy", Buntie shows "Bunties".
    const char* layer_name;
    Layer layer;
    float pop_speed;
    bool bad_turns, bad_stinks;
  };
  const Topping toppings[] = {
      {"lollipop", &D::lollipop, "Lollipop", &DonutType::Lollipop, 4, false, false},
      {"Berry", &D::Berry, "Berry", &DonutType::Berry, 2, false, false},
      {"Apple", &D::Apple, "Apple", &DonutType::Apple, 2, false, false},
      {"Jcandy", &D::Jcandy, "JCandy", &DonutType::JCandy, 2, true, false},
      {"Strawberry", &D::Strawberry, "Strawberry", &DonutType::Strawberry, 4, true, false},
      {"Buntie", &D::Buntie, "Bunties", &DonutType::Bunties, 2, false, true},
      {"Sprinkle", &D::Sprinkle, "Sprinkle", &DonutType::Sprinkle, 2, false, true},
  };
  for (const Topping& t : toppings) {
    for (ObjectType type : {G, B}) {
      const bool good = type == G;
      // The lambda copies the member pointer and the type, because it runs long after this table
      // and loop are gone.
      OpCase c{std::string(t.name) + (good ? "GoodOnFried" : "BadOnFried"), kFried,
               [op = t.op, type](D& d) { (d.*op)(type, kAmount); }, {{"Fryed", G}, {t.layer_name, type}}, true,
               true, true, {{good ? "machine_pick" : "pick_bad", 1}}, {good ? "$30" : "$-30"}};
      c.burst_layer = t.layer;
      c.burst_variant = type;
      c.pop = 0.5f;
      c.pop_speed = t.pop_speed;
      // Turning and slowing go together. A bad Apple does neither, while a bad Strawberry spins
      // and sets the timer to 0.5.
      if (good || t.bad_turns) {
        c.motion = Motion::Turn;
        c.slow = 0.5f;
      }
      c.stink = !good && t.bad_stinks;
      add(c);
    }
    // Cut dough is not fried yet, so a topping finds no body to go on and must leave everything as
    // it is.
    add(NothingOn(std::string(t.name) + "OnCut", kCut, [op = t.op](D& d) { (d.*op)(G, kAmount); }));
  }

  // The rewarded toppings: always the good look, paid as good.
  struct Rewarded {
    const char* name;
    // No ObjectType parameter, unlike the toppings above: a rewarded topping has no bad form to
    // ask for.
    void (D::*op)(int);
    const char* layer_name;
    Layer layer;
    bool slows;
  };
  const Rewarded rewarded[] = {{"RainbowTopping", &D::RainbowTopping, "rainbowTopping", &DonutType::rainbowTopping, false},
                               {"Unicorn", &D::Unicorn, "Unicorn", &DonutType::Unicorn, false},
                               {"Wings", &D::Wings, "Wings", &DonutType::Wings, true}};
  for (const Rewarded& r : rewarded) {
    // Starting from a burnt body shows that the reward needs a fried donut but not a good one, and
    // that it leaves the burnt look in place.
    OpCase c{std::string(r.name) + "OnBurnt", kBurnt, [op = r.op](D& d) { (d.*op)(kAmount); },
             {{"Fryed", B}, {r.layer_name, G}}, true, true, true, {{"machine_pick", 1}}, {"$30"}};
    c.burst_layer = r.layer;
    c.pop = 0.5f;
    c.slow = r.slows ? 0.5f : 0;
    add(c);
    add(NothingOn(std::string(r.name) + "OnCut", kCut, [op = r.op](D& d) { (d.*op)(kAmount); }));
  }
  return out;
}

// MachineScene is already a test fixture, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class DonutOperation : public MachineScene, public ::testing::WithParamInterface<OpCase> {};

// Runs one row: set the start, call the operation inside Watch, let its delays and movements
// finish, then compare layers, flags, sounds, labels, burst, slow-down, pop and motion. Effects a
// row does not list must be absent, so an extra sound or label fails as well.
TEST_P(DonutOperation, LayersFlagsAndFeedback) {
  const OpCase& c = GetParam();
  DonutProperties& d = Donut();
  Dress(d, 0, c.start.shown);
  d.isRolled = c.start.rolled;
  d.isCuted = c.start.cut;
  d.IsBaked = c.start.baked;
  // Cleared first, so that the value read after the call comes from the operation alone.
  Runner().SlowTimer = 0;
  float slow_after_call = -1;
  const Observed seen = Watch(
      d, kWatch,
      [&] {
        c.op(d);
        // Read straight after the call, before later frames can change the timer.
        slow_after_call = Runner().SlowTimer;
      },
      [&]() -> engine::GameObject* {
        if (!c.burst_layer) return nullptr;
        // Looked up through the current design when called, so a design switched by the operation
        // is followed.
        return (d.CurrentDesign()->*c.burst_layer).GetObj(c.burst_variant);
      });

  Variants expected = c.after;
  // Rows list their layers in any order and ShownOf gives them sorted, so the copy is sorted
  // before comparing.
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(ShownOf(d), expected);
  EXPECT_EQ(d.isRolled, c.rolled);
  EXPECT_EQ(d.isCuted, c.cut);
  EXPECT_EQ(d.IsBaked, c.baked);
  EXPECT_EQ(d.StinkyParticles->ActiveSelf(), c.stink);

  const auto sounds = Sounds();
  // The sizes must match before the loop, which indexes both lists together.
  ASSERT_EQ(sounds.size(), c.sounds.size()) << testing::PrintToString(SoundClips());
  for (size_t i = 0; i < sounds.size(); ++i) {
    EXPECT_EQ(sounds[i].first, c.sounds[i].first);
    EXPECT_FLOAT_EQ(sounds[i].second, c.sounds[i].second) << sounds[i].first;
  }

  ASSERT_EQ(seen.labels.size(), c.labels.size());
  for (size_t i = 0; i < seen.labels.size(); ++i) {
    EXPECT_EQ(seen.labels[i].text, c.labels[i]);
    // The sign in the text decides the colour: "$-30" must be red and "$30" green.
    const bool negative = c.labels[i].find('-') != std::string::npos;
    EXPECT_EQ(seen.labels[i].color, negative ? glm::vec4(1, 0, 0, 1) : glm::vec4(0, 1, 0, 1)) << c.labels[i];
  }

  ASSERT_EQ(seen.bursts.size(), c.burst_layer ? 1u : 0u);
  if (c.burst_layer) {
    EXPECT_NEAR(glm::distance(seen.bursts[0].at, seen.bursts[0].target), 0, 1e-4f) << "burst at its object";
    EXPECT_EQ(BurstHolder()->Xform().Parent(), &ParticleManager::Instance()->Xform()) << "burst without a parent";
  }

  EXPECT_FLOAT_EQ(slow_after_call, c.slow);

  if (c.pop > 0) {
    // Frames only sample the curve and can miss its peak, hence 6 percent of room: a pop of 0.5
    // may peak between 0.47 and 0.53.
    EXPECT_NEAR(seen.max_pop, c.pop, 0.06f * c.pop) << "pop size";
    // For a speed of 4 the pop should last 0.25 s, give or take two and a half frames.
    EXPECT_NEAR(seen.pop_seconds, 1 / c.pop_speed, 2.5f * kFrame) << "pop length";
  } else {
    EXPECT_EQ(seen.max_pop, 0) << "no pop";
  }
  EXPECT_LT(glm::distance(seen.end_scale, d.initObjSize()), 1e-4f) << "back to rest size";

  const float start_y = kDonutAt.y;
  // The hop is measured from the starting height, whereas the dip below is an absolute height, so
  // moving kDonutAt vertically affects only the hop's baseline and the rows without a dip.
  EXPECT_NEAR(seen.max_y - start_y, c.motion == Motion::Hop ? 0.25f : 0.0f, 0.01f) << "hop";
  EXPECT_NEAR(seen.min_y, c.motion == Motion::Dip ? -0.45f : start_y, 0.01f) << "dip";
  if (c.motion == Motion::Dip) {
    EXPECT_NEAR(seen.end_y, 0, 1e-4f) << "back up after the dip";
  }
  if (c.motion == Motion::Turn) {
    // The limit is below 180 because no frame need fall exactly on the half turn.
    EXPECT_GT(seen.max_turn, 150) << "a full spin passes the half turn";
    EXPECT_LT(seen.end_turn, 0.5f) << "and ends facing as before";
  } else {
    EXPECT_LT(seen.max_turn, 0.01f) << "no turn";
  }
}

INSTANTIATE_TEST_SUITE_P(Table, DonutOperation, ::testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<OpCase>& row) { return row.param.name; });

// ---- Along the production line -----------------------------------------------------------------

class DonutLine : public MachineScene {
 protected:
  // Runs one operation and lets its delays, pops and dips finish.
  Observed Pass(const std::function<void(DonutProperties&)>& op) {
    // Watches long enough for a fryer's full dip, so the next operation meets a settled donut.
    // Sounds from earlier passes stay in the log.
    return Watch(Donut(), kWatch, [&] { op(Donut()); });
  }
};

// The order matters: cutting needs the rolled flag, frying the cut one, and the cream and
// sprinkles a fried body. If one step failed, the later ones would do nothing and the final look
// would be wrong.
TEST_F(DonutLine, ADoughBallBecomesAToppedDonutMachineByMachine) {
  DonutProperties& d = Donut();
  ASSERT_EQ(ShownOf(d), (Variants{{"Dough", G}})) << "the shipped donut starts as a dough ball";
  Pass([](DonutProperties& x) { x.Roll(G, 10); });
  Pass([](DonutProperties& x) { x.CutDough(G, 10, nullptr); });
  Pass([](DonutProperties& x) { x.Fry(G, 10); });
  Pass([](DonutProperties& x) { x.changeColor({1, 0, 0, 1}, G, ColorLayer::first, 10, true); });
  Pass([](DonutProperties& x) { x.Sprinkle(G, 10); });
  EXPECT_EQ(ShownOf(d), (Variants{{"Fryed", G}, {"LiquidCream", G}, {"Sprinkle", G}}));
  EXPECT_TRUE(d.isRolled && d.isCuted && d.IsBaked);
  EXPECT_FALSE(d.IsBad());
  // All three "liquid" sounds are heard because the passes lie over two seconds apart, well
  // outside the sound manager's guard for repeats.
  EXPECT_EQ(SoundClips(), (std::vector<std::string>{"liquid", "poof", "liquid", "liquid", "machine_pick"}));
}

TEST_F(DonutLine, ABadFryerBurnsAndALaterGoodOneOnlyDips) {
  DonutProperties& d = Donut();
  Dress(d, 0, kCut.shown);
  // The baked flag stays false, so the bad fryer counts as the first fry and takes its cash.
  d.isRolled = d.isCuted = true;
  const Observed bad = Pass([](DonutProperties& x) { x.Fry(B, 40); });
  ASSERT_EQ(bad.labels.size(), 1u);
  EXPECT_EQ(bad.labels[0].text, "$-40");
  EXPECT_EQ(SoundClips(), (std::vector<std::string>{"pick_bad"}));
  const Observed good = Pass([](DonutProperties& x) { x.Fry(G, 40); });
  EXPECT_EQ(ShownOf(d), (Variants{{"Fryed", B}}));
  EXPECT_TRUE(d.IsBad());
  EXPECT_TRUE(good.labels.empty());
  EXPECT_TRUE(good.bursts.empty());
  EXPECT_NEAR(good.min_y, -0.45f, 0.01f) << "still dips";
  // Still one sound in the log, so the second fryer added none.
  EXPECT_EQ(SoundClips().size(), 1u);
}

TEST_F(DonutLine, ABadSprinkleStinksUntilTheChefFixesIt) {
  DonutProperties& d = Donut();
  Dress(d, 0, {{&DonutType::Fryed, G}, {&DonutType::Apple, G}});
  d.isRolled = d.isCuted = d.IsBaked = true;
  Pass([](DonutProperties& x) { x.Sprinkle(B, 20); });
  EXPECT_TRUE(d.StinkyParticles->ActiveSelf());
  EXPECT_TRUE(d.IsBad());
  // The chef swaps the bad sprinkles for good ones, keeps the good apple, stops the stink and
  // shows the VIP mark.
  const Observed chef = Pass([](DonutProperties& x) { x.Chef(20); });
  EXPECT_EQ(ShownOf(d), (Variants{{"Apple", G}, {"Fryed", G}, {"Sprinkle", G}}));
  EXPECT_FALSE(d.StinkyParticles->ActiveSelf());
  EXPECT_TRUE(d.VIP->ActiveSelf());
  EXPECT_FALSE(d.IsBad());
  EXPECT_NEAR(chef.max_pop, 1, 0.06f);
  EXPECT_TRUE(chef.labels.empty()) << "the chef pays nothing";
  // Only the last entry is checked, since the bad sprinkle's own sound comes before it.
  EXPECT_EQ(SoundClips().back(), "machine_pick");
}

TEST_F(DonutLine, AGoodToppingDoesNotHideAnEarlierBadOne) {
  DonutProperties& d = Donut();
  Dress(d, 0, {{&DonutType::Fryed, G}});
  d.isRolled = d.isCuted = d.IsBaked = true;
  Pass([](DonutProperties& x) { x.Apple(B, 5); });
  Pass([](DonutProperties& x) { x.Apple(G, 5); });
  // Both apple variants stay active side by side, and the bad one alone is enough to make the
  // donut bad.
  EXPECT_EQ(ShownOf(d), (Variants{{"Apple", G}, {"Apple", B}, {"Fryed", G}}));
  EXPECT_TRUE(d.IsBad());
}

TEST_F(DonutLine, TheChefCopiesTheLookToEveryDesignAndLeavesOnlyTheCurrentOneShown) {
  DonutProperties& d = Donut();
  // Star design current: burnt, bad cream, good berry, bad jelly candy, and a glaze.
  Dress(d, 1, {{&DonutType::Fryed, B}, {&DonutType::LiquidCream, B}, {&DonutType::Berry, G},
               {&DonutType::JCandy, B}, {&DonutType::rainbow, G}, {&DonutType::CuttedDough, G}});
  // The cut flag is enough for the chef here; the baked flag is left unset.
  d.isCuted = true;
  // Called without Pass: the layers are read in the same frame, so the chef must change them at
  // once and not after a delay.
  d.Chef(0);
  const Variants fixed{{"Berry", G}, {"CuttedDough", G}, {"Fryed", G}, {"JCandy", G}, {"LiquidCream", G}, {"rainbow", G}};
  EXPECT_EQ(ShownOf(d), fixed);
  for (size_t i = 0; i < d.AllObjs.size(); ++i) {
    const DonutType& design = d.AllObjs[i];
    EXPECT_EQ(design.Parent->ActiveSelf(), i == 1) << "only the current design's root";
    if (i == 1) continue;
    // The copied layers carry the current look in their good variant; glaze and cut are not copied.
    for (const auto& [name, layer] : Layers()) {
      const std::string n = name;
      if (n == "rainbow" || n == "CuttedDough" || n == "Wings" || n == "rainbowTopping" || n == "Unicorn") continue;
      // Berry is shown on the star, so its good layer must be on in the ring and the heart; Apple
      // is not shown, so it must be off there.
      const bool shown_on_current = n == "Fryed" || n == "LiquidCream" || n == "Berry" || n == "JCandy";
      // ActiveSelf reads the layer's own switch, which is needed because the roots of these
      // designs are hidden.
      EXPECT_EQ((design.*layer).Good->ActiveSelf(), shown_on_current) << design.Name << " " << n;
    }
  }
}

TEST_F(DonutLine, TheChefLeavesAnUncutDonutAlone) {
  DonutProperties& d = Donut();
  // The cut flag is still false on a fresh donut, and that stops the chef before he touches the
  // look, the stink or the VIP mark.
  Dress(d, 0, {{&DonutType::Rolled, B}});
  d.StinkyParticles->SetActive(true);
  const Observed seen = Pass([](DonutProperties& x) { x.Chef(0); });
  EXPECT_EQ(ShownOf(d), (Variants{{"Rolled", B}}));
  EXPECT_FALSE(d.VIP->ActiveSelf());
  EXPECT_TRUE(d.StinkyParticles->ActiveSelf());
  EXPECT_EQ(seen.max_pop, 0);
  EXPECT_TRUE(SoundClips().empty());
}

TEST_F(DonutLine, TheRolledSheetGrowsFromFlatToFullHeight) {
  DonutProperties& d = Donut();
  engine::GameObject& rolled = *d.CurrentDesign()->Rolled.Good;
  d.Roll(G, 1);
  // With 1/60 s frames, 29 of them are about 0.48 s and the next two pass the half second. At 46
  // frames the sheet is partly grown, and at 62, about 1.03 s, it is full.
  Frames(29);
  EXPECT_FALSE(rolled.ActiveSelf()) << "nothing before half a second";
  Frames(2);
  ASSERT_TRUE(rolled.ActiveSelf());
  EXPECT_LT(rolled.Xform().LocalScale().y, 0.1f);
  EXPECT_EQ(rolled.Xform().LocalScale().x, 1);
  Frames(15);
  EXPECT_GT(rolled.Xform().LocalScale().y, 0.3f);
  EXPECT_LT(rolled.Xform().LocalScale().y, 1.0f);
  Frames(16);
  EXPECT_FLOAT_EQ(rolled.Xform().LocalScale().y, 1);
}

TEST_F(DonutLine, RollingHopsTwiceOnDoughAndOnceOnRolledDough) {
  DonutProperties& d = Donut();
  // Other tweens may already be running, so the test counts the difference and not the total.
  const int before = tween::ActiveCount();
  d.Roll(G, 1);
  EXPECT_EQ(tween::ActiveCount() - before, 2) << "two hops on the dough ball";
  Frames(120);
  // Taken again after two seconds, when the first hops are over and the donut has become rolled
  // dough.
  const int settled = tween::ActiveCount();
  d.Roll(G, 1);
  EXPECT_EQ(tween::ActiveCount() - settled, 1) << "one hop on rolled dough";
}

TEST_F(DonutLine, TheCutterUsesTheShopsDesignAndStrokesItsPress) {
  DonutProperties& d = Donut();
  Dress(d, 0, kRolled.shown);
  d.isRolled = true;
  // The stored selection must be set before the cut, which reads it to choose the design.
  engine.GetPrefs().SetInt("DonutSlected", 2);
  engine::GameObject& press_obj = engine.CreateObject("Press");
  engine::GameObject& handle = engine.CreateObject("Handle", &press_obj.Xform());
  MachineMovement& press = press_obj.AddComponent<MachineMovement>();
  press.Handle = &handle;
  press.DownPos = {0, -1, 0};
  press.behavior = engine::AnimationCurve::Linear(0, 0, 1, 1);
  Frames(1);
  d.CutDough(B, 15, &press);
  // Checked without running a frame: the stroke, the new index and the cut layer all come with the
  // call itself.
  EXPECT_FALSE(press.Idle()) << "one stroke";
  EXPECT_EQ(d.Index, 2);
  EXPECT_TRUE(d.AllObjs[2].CuttedDough.Good->ActiveSelf());
  EXPECT_FALSE(d.AllObjs[0].Rolled.Good->ActiveSelf());
  EXPECT_TRUE(d.isCuted);

  // A selection outside the designs keeps the index and shows no cut layer.
  DonutProperties& other = Spawn({-1, 0, 6});
  Frames(1);
  Dress(other, 1, kRolled.shown);
  other.isRolled = true;
  // Valid indices are 0 to 2. With 7 the rolled layer is still hidden and the flag still set, so
  // the donut ends up cut but shows nothing.
  engine.GetPrefs().SetInt("DonutSlected", 7);
  other.CutDough(G, 15, nullptr);
  EXPECT_EQ(other.Index, 1);
  EXPECT_TRUE(ShownOf(other).empty());
  EXPECT_TRUE(other.isCuted);
}

TEST_F(DonutLine, ColouringTintsOnlyThisDonutsCreamThroughItsRenderers) {
  DonutProperties& a = Donut();
  DonutProperties& b = Spawn({-1, 0, 6});
  Frames(1);
  // The heart's cream is built of several parts; the ring's of one.
  Dress(a, 2, {{&DonutType::Fryed, G}});
  Dress(b, 0, {{&DonutType::Fryed, G}});
  // Colouring needs a baked donut, and Dress does not set the flags.
  for (DonutProperties* d : {&a, &b}) d->isRolled = d->isCuted = d->IsBaked = true;
  const auto parts_a = a.CurrentDesign()->LiquidCream.Good->GetComponentsInChildren<engine::MeshRenderer>(true);
  const auto parts_b = b.CurrentDesign()->LiquidCream.Good->GetComponentsInChildren<engine::MeshRenderer>(true);
  // More than one part is needed to prove that the tint reaches all the renderers and not just the
  // first.
  ASSERT_GT(parts_a.size(), 1u);
  ASSERT_FALSE(parts_b.empty());
  engine::Material* shared = parts_a[0]->SharedMaterial();
  ASSERT_NE(shared, nullptr);
  const glm::vec4 material_colour = shared->MainColor();
  // Read before the colouring so that a change leaking to the other donut would show.
  const glm::vec4 b_before = parts_b[0]->EffectiveColor();
  const glm::vec4 tint{0.2f, 0.4f, 0.9f, 1};
  a.changeColor(tint, G, ColorLayer::first, 5, true);
  EXPECT_TRUE(IsShown(a.CurrentDesign()->LiquidCream.Good.Get()));
  for (const engine::MeshRenderer* part : parts_a) {
    EXPECT_EQ(part->EffectiveColor(), tint) << part->Owner().Path();
    // The fallback of -1 cannot equal the tint, so a missing property fails instead of passing by
    // chance.
    EXPECT_EQ(part->GetPropertyBlock().FindColor("_Color").value_or(glm::vec4(-1)), tint);
    EXPECT_FALSE(part->HasInstancedMaterial()) << "the cream material stays shared";
  }
  EXPECT_EQ(shared->MainColor(), material_colour);
  EXPECT_EQ(parts_b[0]->EffectiveColor(), b_before) << "the other donut keeps its own tint";
}

TEST_F(DonutLine, TheSecondPresetTintsTheCreamWithoutACashLabel) {
  DonutProperties& d = Donut();
  Dress(d, 0, kBurnt.shown);
  const Observed seen = Watch(d, 1.5f, [&] { d.DonutSetTwo(); });
  const auto* renderer = d.CurrentDesign()->LiquidCream.Good->GetComponentInChildren<engine::MeshRenderer>();
  ASSERT_NE(renderer, nullptr);
  EXPECT_TRUE(d.CurrentDesign()->LiquidCream.Good->ActiveSelf());
  EXPECT_EQ(renderer->EffectiveColor(), glm::vec4(211, 144, 222, 1) / 255.0f);
  EXPECT_TRUE(seen.labels.empty());
  EXPECT_EQ(seen.bursts.size(), 1u);
  EXPECT_EQ(SoundClips(), (std::vector<std::string>{"liquid"}));
  // The donut started burnt, so this also shows that the preset replaced the burnt body with a
  // good one.
  EXPECT_FALSE(d.IsBad());
}

TEST_F(DonutLine, DonutsPassingOneMachineInSuccessiveFramesEachGetTheirResultButOneSound) {
  std::vector<DonutProperties*> line{&Donut()};
  for (int i = 1; i < 4; ++i) line.push_back(&Spawn({0, 0, 6.0f + i}));
  Frames(1);
  for (DonutProperties* d : line) {
    Dress(*d, 0, kCut.shown);
    d->isRolled = d->isCuted = true;
  }
  // The four calls are one frame apart, about 0.05 s from first to last, so all of them fall
  // within the guard's 0.1 s.
  for (DonutProperties* d : line) {
    d->Fry(G, 10);
    Frames(1);
  }
  // Lets the delayed fry results of all four donuts arrive before the layers are read.
  Frames(90);
  for (DonutProperties* d : line) EXPECT_EQ(ShownOf(*d), (Variants{{"Fryed", G}}));
  // The sound manager's guard lets the first of identical sounds within 0.1 s play.
  EXPECT_EQ(SoundClips(), (std::vector<std::string>{"liquid"}));
}

// ---- The two routines --------------------------------------------------------------------------

TEST_F(DonutLine, ThePopWaitsItsDelayThenFollowsTheRunnersCurveForOneOverSpeedSeconds) {
  DonutProperties& d = Donut();
  // Rises to 2 and stays there: the pop applies the curve unclamped and ends where it ends.
  Runner().AnimBehavior = engine::AnimationCurve::Linear(0, 0, 1, 2);
  engine::GameObject& target = engine.CreateObject("Target");
  // A size unlike the donut's rest size makes the first step visible and shows which of the two
  // the pop starts from.
  target.Xform().SetLocalScale(glm::vec3(5));
  const float rest = d.initObjSize().x;
  // The arguments are the target, the pop size 0.5, the delay 0.25 s and the speed 4.
  d.StartRoutine(d.Scale(&target, 0.5f, 0.25f, 4));
  int waited = 0;
  // Capped at 30 frames so a pop that never starts fails instead of hanging; 0.25 s is about 15
  // frames.
  while (target.Xform().LocalScale().x == 5 && waited < 30) {
    Frames(1);
    ++waited;
  }
  EXPECT_NEAR(waited * kFrame, 0.25f, 1.5f * kFrame) << "the delay";
  // The first step: t = frame time x speed; the rest size is the donut's, not the target's.
  EXPECT_NEAR(target.Xform().LocalScale().x, rest + 0.5f * 2 * (4 * kFrame), 1e-4f);
  // Starts at 1 because the waiting loop above ended on the pop's first step.
  int steps = 1;
  for (float last = target.Xform().LocalScale().x; steps < 60; ++steps) {
    Frames(1);
    // The first frame without a change ends the count and is not counted itself, so about 15 steps
    // are expected at speed 4.
    if (target.Xform().LocalScale().x == last) break;
    last = target.Xform().LocalScale().x;
  }
  EXPECT_NEAR(steps * kFrame, 0.25f, 1.5f * kFrame) << "1/speed seconds of steps";
  // The curve ends at 2, so the target stays at rest + 1 and does not return to the rest size.
  EXPECT_FLOAT_EQ(target.Xform().LocalScale().x, rest + 0.5f * 2);
  EXPECT_FLOAT_EQ(target.Xform().LocalScale().y, rest + 0.5f * 2);
}

TEST_F(DonutLine, TheDelayCallsOnceAfterItsTimeAndStopsWithTheDonut) {
  DonutProperties& d = Donut();
  int calls = 0;
  d.StartRoutine(d.Delay([&] { ++calls; }, 0.5f));
  // 29 frames stay just under half a second and 31 pass it. The further 60 show that the call is
  // not repeated.
  Frames(29);
  EXPECT_EQ(calls, 0);
  Frames(2);
  EXPECT_EQ(calls, 1);
  Frames(60);
  EXPECT_EQ(calls, 1);

  d.StartRoutine(d.Delay([&] { ++calls; }, 0.5f));
  d.Roll(G, 1);  // its result waits too
  // Hidden before either delay can end. The 60 hidden frames outlast both, and the 60 after
  // showing it again prove that they are dropped and not merely paused.
  d.Owner().SetActive(false);
  Frames(60);
  d.Owner().SetActive(true);
  Frames(60);
  EXPECT_EQ(calls, 1) << "a hidden donut's delays are dropped";
  EXPECT_FALSE(d.isRolled);
}

}  // namespace
}  // namespace game::machine_test
