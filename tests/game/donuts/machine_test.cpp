// The machine-side parts: the press stroke and the continuous loop (MachineMovement), the choice
// of a slot's machine by level difficulty (MachineActivator), the cutter's heads and signs
// (PunchingShapes), that strokes and pops allocate nothing per frame, and the shipped machine
// templates and their places on the first tracks.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "support/allocation_counter.h"
#include "game/core/game_manager.h"
#include "game/core/level_properties.h"
#include "game/donuts/machine_activator.h"
#include "game/donuts/machine_movement.h"
#include "game/donuts/punching_shapes.h"
#include "game/shop/shop_system.h"
#include "machine_scene.h"
#include "platform/engine/physics.h"
#include "platform/engine/random.h"
#include "platform/engine/render.h"

namespace game::machine_test {
namespace {

using testing_support::AllocationCounter;

// Frames of 1/64 s: a stroke's eight steps of 1/8 then add up exactly.
constexpr float kTick = 1.0f / 64;

// Straight down to the bottom at mid-time and straight back up.
engine::AnimationCurve Vee(float peak = 1) {
  // The outer slopes equal the straight line between keys (peak over half a unit is 2 * peak), so
  // each half is a straight ramp and not an eased one. With peak 1, t = 0.125 gives 0.25 and t =
  // 0.5 gives 1, which lets the tests work out heights by hand.
  return engine::AnimationCurve({{0, 0, 0, 2 * peak}, {0.5f, peak, 2 * peak, -2 * peak}, {1, 0, -2 * peak, 0}});
}

// Angles are in degrees and converted here, because glm builds a quaternion from radians.
glm::quat Euler(float x, float y, float z) { return glm::quat(glm::radians(glm::vec3(x, y, z))); }

// A quaternion and its negative describe the same rotation, so the absolute dot product picks the
// shorter angle. The cap at 1 keeps a dot product rounded slightly above 1 from turning acos into
// NaN.
float AngleBetween(const glm::quat& a, const glm::quat& b) {
  return glm::degrees(2 * std::acos(std::min(1.0f, std::abs(glm::dot(a, b)))));
}

// An engine with one machine whose press rests 2 units up and strokes down to 0.5, turning 90
// degrees about x at the bottom.
struct PressRig {
  // No frame runs here, so a test can still change the curve, canRotate or playOnUpdate before its
  // first Ticks(1), the frame on which the machine starts and takes its rest pose.
  PressRig() {
    engine::GameObject& machine = engine.CreateObject("Machine");
    engine::GameObject& handle = engine.CreateObject("Press", &machine.Xform());
    handle.Xform().SetLocalPosition({0, 2, 0});
    handle_ = &handle;
    press = &machine.AddComponent<MachineMovement>();
    press->Handle = &handle;
    press->DownPos = {0, 0.5f, 0};
    press->rotation = Euler(90, 0, 0);
    press->behavior = Vee();
  }
  void Ticks(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(kTick);
  }
  float HandleY() const { return handle_->Xform().LocalPosition().y; }
  // The handle is created without a rotation, so its angle from the identity quaternion is the
  // turn the press has given it.
  float HandleTurn() const { return AngleBetween(handle_->Xform().LocalRotation(), glm::quat(1, 0, 0, 0)); }

  // The engine owns the objects that press and handle_ point to, so both pointers are good only as
  // long as the rig lives.
  engine::Engine engine;
  MachineMovement* press;

 private:
  engine::GameObject* handle_;
};

// Follows one whole stroke by its normalised time. Each 1/64 s frame adds 1/8, so the test can
// name the exact frame for the bottom, the return to rest and the end.
TEST(MachineMovement, AStrokeGoesDownAndBackInAnEighthOfASecondAndIgnoresRequestsMeanwhile) {
  PressRig rig;
  MachineMovement* press_ = rig.press;
  auto Ticks = [&](int n) { rig.Ticks(n); };
  auto HandleY = [&] { return rig.HandleY(); };
  auto HandleTurn = [&] { return rig.HandleTurn(); };
  Ticks(1);  // start: the rest pose is taken
  EXPECT_EQ(press_->initPos(), glm::vec3(0, 2, 0));
  EXPECT_TRUE(press_->Idle());
  Ticks(5);
  EXPECT_FLOAT_EQ(HandleY(), 2) << "no stroke without a request";

  press_->StartMoving();
  EXPECT_FALSE(press_->Idle());
  EXPECT_FLOAT_EQ(press_->StrokeTime(), 0.125f) << "the first step runs at once";
  // At t = 0.125 the curve gives 0.25, so the handle has covered a quarter of the way from 2 to
  // 0.5 and stands at 1.625. No frame has run since the request, so StartMoving itself must have
  // made this step.
  EXPECT_FLOAT_EQ(HandleY(), 2 + (0.5f - 2) * 0.25f);
  Ticks(3);  // t = 0.5: the bottom
  EXPECT_FLOAT_EQ(HandleY(), 0.5f);
  EXPECT_NEAR(HandleTurn(), 90, 0.01f);

  press_->StartMoving();  // during the stroke: ignored
  // A restart would have put the time back to 0.125. An unchanged 0.5 shows that the running
  // stroke was left alone.
  EXPECT_FLOAT_EQ(press_->StrokeTime(), 0.5f);
  Ticks(4);  // t = 1: back at rest, the routine sees the end on its next frame
  EXPECT_FLOAT_EQ(HandleY(), 2);
  EXPECT_NEAR(HandleTurn(), 0, 0.01f);
  EXPECT_FALSE(press_->Idle());
  Ticks(1);
  EXPECT_TRUE(press_->Idle()) << "8 steps of 1/64 s: 1/8 s";

  press_->StartMoving();
  EXPECT_FALSE(press_->Idle()) << "a new request after the end strokes again";
}

// The curve overshoots to 1.5 on purpose. The stroke limits it to 1 and stops at DownPos, y = 0.5,
// while the loop follows it past DownPos to 2 - 1.5 * 1.5 = -0.25.
TEST(MachineMovement, TheStrokeClampsTheCurveButTheLoopDoesNot) {
  struct Case {
    bool play_on_update;
    float expected_bottom_c;  // the curve peaks at 1.5
  };
  for (const Case c : {Case{false, 1.0f}, Case{true, 1.5f}}) {
    PressRig rig;
    rig.press->behavior = Vee(1.5f);
    rig.press->playOnUpdate = c.play_on_update;
    rig.Ticks(1);
    float lowest = 2;
    if (!c.play_on_update) rig.press->StartMoving();
    // 64 frames are enough for both modes to land exactly on t = 0.5, where the curve peaks: the
    // stroke moves in steps of 1/8 and the loop in steps of 1/64.
    for (int i = 0; i < 64; ++i) {
      rig.Ticks(1);
      lowest = std::min(lowest, rig.HandleY());
    }
    EXPECT_NEAR(lowest, 2 + (0.5f - 2) * c.expected_bottom_c, 1e-4f) << "playOnUpdate " << c.play_on_update;
  }
}

// The loop adds the frame time itself, so a pass lasts one second where a requested stroke lasts
// 1/8 s. Frame 32 is the bottom, frame 64 reaches exactly 1 and only frame 65, which would go past
// 1, starts over at 0.
TEST(MachineMovement, TheLoopRunsEveryFrameAndWrapsAfterOneSecond) {
  PressRig rig;
  MachineMovement* press_ = rig.press;
  auto Ticks = [&](int n) { rig.Ticks(n); };
  auto HandleY = [&] { return rig.HandleY(); };
  auto HandleTurn = [&] { return rig.HandleTurn(); };
  press_->playOnUpdate = true;
  Ticks(1);  // start, and the first loop step (t = 1/64)
  Ticks(31);
  EXPECT_FLOAT_EQ(press_->StrokeTime(), 0.5f);
  EXPECT_FLOAT_EQ(HandleY(), 0.5f);
  EXPECT_NEAR(HandleTurn(), 90, 0.01f);
  Ticks(32);
  EXPECT_FLOAT_EQ(press_->StrokeTime(), 1.0f);
  Ticks(1);
  EXPECT_FLOAT_EQ(press_->StrokeTime(), 0.0f) << "past 1 it wraps to 0";
  EXPECT_FLOAT_EQ(HandleY(), 2);
}

TEST(MachineMovement, WithoutRotationOnlyThePositionMoves) {
  for (bool loop : {false, true}) {
    PressRig rig;
    rig.press->canRotate = false;
    rig.press->playOnUpdate = loop;
    rig.Ticks(1);
    if (!loop) rig.press->StartMoving();
    rig.Ticks(3);
    // The two modes are at different points by now. The stroke has reached t = 0.5 and y = 0.5,
    // while the loop is only at t = 4/64, where the curve gives 0.125 and y is 1.8125. The limit
    // of 1.9 holds for both.
    EXPECT_LT(rig.HandleY(), 1.9f) << loop;
    EXPECT_NEAR(rig.HandleTurn(), 0, 1e-4f) << loop;
  }
}

// Hiding the machine at t = 0.375 cuts its stroke short. If it still counted as busy once shown
// again, StartMoving would be ignored and the press would never move again.
TEST(MachineMovement, AMachineHiddenMidStrokeStrokesAgainWhenShown) {
  PressRig rig;
  MachineMovement* press_ = rig.press;
  auto Ticks = [&](int n) { rig.Ticks(n); };
  Ticks(1);
  press_->StartMoving();
  Ticks(2);
  press_->Owner().SetActive(false);
  Ticks(10);
  press_->Owner().SetActive(true);
  press_->StartMoving();
  EXPECT_FALSE(press_->Idle());
  EXPECT_FLOAT_EQ(press_->StrokeTime(), 0.125f) << "a fresh stroke";
}

// ---- Per-frame routines allocate nothing after their start -------------------------------------

TEST(MachineMovement, FramesOfAStrokeAllocateNoMoreThanIdleFrames) {
  if (!AllocationCounter::Available()) GTEST_SKIP() << "allocations are not counted in sanitizer builds";
  PressRig rig;
  MachineMovement* press_ = rig.press;
  auto Ticks = [&](int n) { rig.Ticks(n); };
  Ticks(10);  // settle the engine's own buffers
  int64_t idle = 0;
  {
    AllocationCounter count;
    Ticks(6);
    idle = count.Count();
  }
  // The request is made outside both counters, because starting the routine may allocate. Only its
  // later frames are held to the idle count.
  press_->StartMoving();
  int64_t stroking = 0;
  {
    AllocationCounter count;
    Ticks(6);
    stroking = count.Count();
  }
  // The first step and six frames bring t to 0.875, so all the counted frames belonged to the
  // stroke. Counting more frames would mix in idle ones and weaken the comparison.
  ASSERT_FALSE(press_->Idle()) << "still inside the stroke";
  EXPECT_LE(stroking, idle);
}

// The pop belongs to a donut, so this check needs the full scene where the press needs only its
// small rig.
class PopAllocation : public MachineScene {};

TEST_F(PopAllocation, FramesOfAPopAllocateNoMoreThanIdleFrames) {
  if (!AllocationCounter::Available()) GTEST_SKIP() << "allocations are not counted in sanitizer builds";
  DonutProperties& d = Donut();
  Frames(10);
  int64_t idle = 0;
  {
    AllocationCounter count;
    Frames(6);
    idle = count.Count();
  }
  d.StartRoutine(d.Scale(&d.Owner(), 0.5f, 0, 1));
  Frames(1);  // its first wait
  int64_t popping = 0;
  {
    AllocationCounter count;
    Frames(6);
    popping = count.Count();
  }
  // A scale still above the rest size shows that the pop had not ended while frames were counted.
  // Otherwise idle frames would be compared with idle frames.
  ASSERT_GT(d.Xform().LocalScale().x, d.initObjSize().x) << "still inside the pop";
  EXPECT_LE(popping, idle);
}

// ---- MachineActivator --------------------------------------------------------------------------

// The name of the slot's one shown machine ("Good", "Bad", "Mix"), "" for none, "several".
std::string ChosenVariant(const MachineActivator& a) {
  // Looks at each variant's own active flag, so a hidden parent does not change the answer, and
  // skips empty references. The result is the object's name, so the variants must be named "Good",
  // "Bad" and "Mix" for the tests to recognise them.
  std::string out;
  int n = 0;
  for (const auto* v : {&a.GoodVariant, &a.BadVariant, &a.MixVariant})
    if (*v && (*v)->ActiveSelf()) {
      out = (*v)->Name();
      ++n;
    }
  return n > 1 ? "several" : out;
}

class MachineSlots : public MachineScene {
 protected:
  // The level and the manager must exist before a slot is made, since the choice reads the current
  // level's difficulty. Tests then change level_->difficulty to set up each case.
  MachineSlots() {
    engine::GameObject& level = engine.CreateObject("Level");
    level_ = &level.AddComponent<LevelProperties>();
    engine::GameObject& flow = engine.CreateObject("Game");
    GameManager& gm = flow.AddComponent<GameManager>();
    gm.Levels = {level_};
    EXPECT_EQ(GameManager::Instance(), &gm);
    EXPECT_EQ(gm.CurrentLevel(), level_);
  }
  // A slot with all three machines; the activator chooses when made.
  MachineActivator& Slot(bool have_mix, int factor) {
    engine::GameObject& slot = engine.CreateObject("Slot");
    engine::GameObject& good = engine.CreateObject("Good", &slot.Xform());
    engine::GameObject& bad = engine.CreateObject("Bad", &slot.Xform());
    engine::GameObject& mixed = engine.CreateObject("Mix", &slot.Xform());
    // The variants and settings are filled in after the component is added, so a choice made while
    // adding it cannot take them into account. Tests call _Reset() afterwards to get a choice
    // based on these values.
    MachineActivator& a = slot.AddComponent<MachineActivator>();
    a.GoodVariant = &good;
    a.BadVariant = &bad;
    a.MixVariant = &mixed;
    a.haveMix = have_mix;
    a.difficultyFactor = factor;
    return a;
  }
  LevelProperties* level_;
};

// The hard side begins at difficulty 10 - factor. With factor 3 the limit is 7, so 6 shows the
// good machine and 7 the bad one. A negative factor raises the limit: with -2, difficulty 3 is
// still easy and 12 is the first hard one.
TEST_F(MachineSlots, WithoutAMixedMachineTheDifficultyAgainstTheFactorDecides) {
  struct Case {
    int difficulty, factor;
    const char* shown;
  };
  const Case cases[] = {{0, 0, "Good"},  {9, 0, "Good"}, {10, 0, "Bad"}, {6, 3, "Good"}, {7, 3, "Bad"},
                        {1, 9, "Bad"},   {0, 9, "Good"}, {-4, 0, "Good"}, {15, 0, "Bad"}, {3, -2, "Good"},
                        {12, -2, "Bad"}, {0, 10, "Bad"}};
  for (const Case& c : cases) {
    level_->difficulty = c.difficulty;
    MachineActivator& a = Slot(false, c.factor);
    // All three start visible, so _Reset must hide the ones it does not choose. A variant left on
    // would make ChosenVariant return "several".
    a.GoodVariant->SetActive(true);
    a.BadVariant->SetActive(true);
    a.MixVariant->SetActive(true);
    a._Reset();
    EXPECT_EQ(ChosenVariant(a), c.shown) << "difficulty " << c.difficulty << ", factor " << c.factor;
  }
}

TEST_F(MachineSlots, WithAMixedMachineEachSideDrawsOneToNine) {
  struct Case {
    int difficulty, factor;
    const char* rare;      // shown for draws below 3 on the easy side, above 5 on the hard side
    const char* common;
    bool easy;
  };
  // The first two cases differ only in factor: 9 is below 10 - 0 and so easy, but not below 10 - 1
  // and so hard. The third sits exactly on its limit, 10 - 8 = 2, which also counts as hard.
  const Case cases[] = {{9, 0, "Mix", "Good", true}, {9, 1, "Bad", "Mix", false}, {2, 8, "Bad", "Mix", false}};
  for (const Case& c : cases) {
    level_->difficulty = c.difficulty;
    MachineActivator& a = Slot(true, c.factor);
    // This is a copy, so drawing from it leaves the engine's generator untouched. It must be taken
    // after Slot(), which might draw a number itself, and it stays in step only while each _Reset
    // draws exactly once.
    engine::Random twin = engine.GetRandom();  // the same sequence the slot will draw from
    std::map<std::string, int> counts;
    for (int i = 0; i < 900; ++i) {
      const int r = twin.Range(1, 10);
      // Draws 1 and 2 are the rare ones on the easy side, and 6 to 9 on the hard side. The upper
      // bound 10 of Range is not drawn.
      const bool rare = c.easy ? r < 3 : r > 5;
      a._Reset();
      const std::string shown = ChosenVariant(a);
      ASSERT_EQ(shown, rare ? c.rare : c.common) << "draw " << r << ", case " << c.difficulty << "/" << c.factor;
      ++counts[shown];
    }
    // 2 in 9 on the easy side, 4 in 9 on the hard side, from draws spread over 1..9.
    EXPECT_NEAR(counts[c.rare], c.easy ? 200 : 400, 60) << c.difficulty << "/" << c.factor;
  }
}

TEST_F(MachineSlots, AbsentVariantsAreSkipped) {
  level_->difficulty = 10;
  // Difficulty 10 with factor 0 is on the hard side, where the bad machine would be chosen.
  MachineActivator& a = Slot(false, 0);
  engine::GameObject* good = a.GoodVariant.Get();
  a.BadVariant = nullptr;
  a.MixVariant = nullptr;
  good->SetActive(true);
  a._Reset();
  EXPECT_FALSE(good->ActiveSelf()) << "hard side without a bad machine: the slot stays empty";
}

TEST_F(MachineSlots, TheShippedMachinesChooseWhenTheyAreMadeByTheLevelsDifficulty) {
  for (const char* name : {"roller", "cutter", "fryer", "cream", "topping_sprinkle", "topping_apple"}) {
    for (int difficulty : {0, 9}) {
      // The difficulty must be set before Instantiate, because the slot chooses while it is made
      // and no _Reset or frame follows.
      level_->difficulty = difficulty;
      engine::GameObject* slot = engine.Instantiate(std::string("templates/machines/") + name);
      ASSERT_NE(slot, nullptr) << name;
      const MachineActivator* a = slot->GetComponent<MachineActivator>();
      ASSERT_NE(a, nullptr) << name;
      ASSERT_TRUE(a->GoodVariant && a->BadVariant) << name;
      const std::string shown = ChosenVariant(*a);
      // This is the same limit as in the table test, here with each template's own factor. A slot
      // with a mixed machine may show it on either side, and since the draw is not predicted here,
      // both results are accepted.
      if (difficulty < 10 - a->difficultyFactor)
        EXPECT_TRUE(shown == "Good" || (a->haveMix && shown == "Mix")) << name << " " << shown;
      else
        EXPECT_TRUE(shown == "Bad" || (a->haveMix && shown == "Mix")) << name << " " << shown;
    }
  }
}

// ---- PunchingShapes ----------------------------------------------------------------------------

class CutterShapes : public MachineScene {
 protected:
  // A shop in the scene: the cutter follows its change event.
  CutterShapes() : shop_(engine.CreateObject("Shop").AddComponent<ShopSystem>().OnShopUpgrade) {}
  // Turns the good cutter on whatever the activator chose, so that these tests always have an
  // active PunchingShapes to look at.
  PunchingShapes& Cutter() {
    engine::GameObject* slot = engine.Instantiate("templates/machines/cutter");
    EXPECT_NE(slot, nullptr);
    MachineActivator* a = slot->GetComponent<MachineActivator>();
    engine::GameObject* machine = a->GoodVariant.Get();
    machine->SetActive(true);
    return *machine->GetComponent<PunchingShapes>();
  }
  // The selection is stored before the event is raised, so a listener that reads it then finds the
  // new value. Pass raise = false to set it up before the cutter exists.
  void Select(int s, bool raise = true) {
    engine.GetPrefs().SetInt("DonutSlected", s);
    if (raise) shop_.Invoke();
  }
  // The heads and signs shown, as names.
  static std::set<std::string> ShownParts(const PunchingShapes& p) {
    std::set<std::string> out;
    // Reads each part's own active flag, so the answer stays meaningful when the whole cutter is
    // hidden. All six references must be set.
    for (const auto* o : {&p.Circle, &p.Heart, &p.Star, &p.CircleLogo, &p.heartlogo, &p.StarLogo})
      if ((*o)->ActiveSelf()) out.insert((*o)->Name());
    return out;
  }

  // A reference and not a copy, so Invoke reaches the cutter's listeners and Count sees them come
  // and go.
  ShopSystem::OnChange& shop_;
};

// The order of the steps matters. Selections 7 and -1 match no design and must leave the last
// valid one in place, so they come right after 1 and still expect the star.
TEST_F(CutterShapes, TheSelectedDesignsHeadAndSignShowFromTheStartAndFollowTheShop) {
  Select(2, false);
  PunchingShapes& p = Cutter();
  Frames(1);
  EXPECT_EQ(ShownParts(p), (std::set<std::string>{"Heart", "heartlogo"}));
  const struct {
    int selection;
    std::set<std::string> shown;
  } steps[] = {{0, {"Circle", "CircleLogo"}}, {1, {"Star", "StarLogo"}}, {7, {"Star", "StarLogo"}},
               {-1, {"Star", "StarLogo"}},   {2, {"Heart", "heartlogo"}}, {0, {"Circle", "CircleLogo"}}};
  for (const auto& step : steps) {
    Select(step.selection);
    EXPECT_EQ(ShownParts(p), step.shown) << "selection " << step.selection;
  }
}

TEST_F(CutterShapes, AHiddenCutterStopsListeningAndAnUnknownSelectionAtStartShowsNothing) {
  Select(9, false);
  PunchingShapes& p = Cutter();
  Frames(1);
  EXPECT_TRUE(ShownParts(p).empty()) << "all hidden, then nothing to show";
  EXPECT_EQ(shop_.Count(), 2u) << "head and sign listen";
  p.Owner().SetActive(false);
  EXPECT_EQ(shop_.Count(), 0u);
  Select(1);
  // Selection 1 is valid and would show the star if anything still listened. The parts' own flags
  // are checked, so hiding the cutter does not by itself make this set empty.
  EXPECT_TRUE(ShownParts(p).empty());
}

// Uses the plain scene, which has no ShopSystem. The cutter must then start without an event to
// follow and still pick its head and sign from the stored selection.
TEST_F(MachineScene, WithoutAShopTheCutterKeepsTheStoredSelection) {
  engine.GetPrefs().SetInt("DonutSlected", 1);
  engine::GameObject* slot = engine.Instantiate("templates/machines/cutter");
  ASSERT_NE(slot, nullptr);
  engine::GameObject* machine = slot->GetComponent<MachineActivator>()->GoodVariant.Get();
  machine->SetActive(true);
  const PunchingShapes& p = *machine->GetComponent<PunchingShapes>();
  Frames(1);
  EXPECT_TRUE(p.Star->ActiveSelf() && p.StarLogo->ActiveSelf());
  EXPECT_FALSE(p.Circle->ActiveSelf() || p.Heart->ActiveSelf() || p.CircleLogo->ActiveSelf() || p.heartlogo->ActiveSelf());
}

// ---- The shipped machines ----------------------------------------------------------------------

class ShippedMachines : public MachineScene {};

TEST_F(ShippedMachines, EveryMachineHasATriggerAMovingPartAndLooksGoodOrBad) {
  const char* switched[] = {"roller", "cutter", "fryer", "cream", "topping_lollipop", "topping_berry", "topping_apple",
                            "topping_jcandy", "topping_strawberry", "topping_bunty", "topping_sprinkle"};
  const char* rewarded[] = {"rainbow_glaze", "rainbow_topping", "unicorn", "wings"};
  std::set<std::string> sign_materials[2];
  // Here `bad` is also the index into sign_materials: 0 collects good signs and 1 collects bad
  // ones. An ASSERT in the lambda leaves only the lambda, so the remaining machines are still
  // checked.
  auto check_machine = [&](engine::GameObject& machine, int bad, const std::string& what) {
    const auto* trigger = machine.GetComponent<engine::BoxCollider>();
    ASSERT_NE(trigger, nullptr) << what;
    EXPECT_TRUE(trigger->is_trigger) << what;
    const MachineMovement* move = machine.GetComponent<MachineMovement>();
    ASSERT_NE(move, nullptr) << what;
    ASSERT_TRUE(move->Handle) << what;
    EXPECT_TRUE(move->Handle->Xform().IsChildOf(machine.Xform())) << what;
    // DownPos is in the handle's local space, as is the rest position, so the two can be compared
    // directly. Nearly equal values would give a stroke that nobody could see.
    EXPECT_GT(glm::distance(move->DownPos, move->Handle->Xform().LocalPosition()), 0.1f) << what << " moves";
    EXPECT_FALSE(move->behavior.Keys().empty()) << what;
    engine::Transform* board = machine.Xform().Find("Sign/Board");
    ASSERT_NE(board, nullptr) << what;
    sign_materials[bad].insert(board->Owner().GetComponent<engine::MeshRenderer>()->materials[0].Path());
  };
  for (const char* name : switched) {
    engine::GameObject* slot = engine.Instantiate(std::string("templates/machines/") + name);
    ASSERT_NE(slot, nullptr) << name;
    const MachineActivator* a = slot->GetComponent<MachineActivator>();
    ASSERT_NE(a, nullptr) << name;
    // Both variants are checked whichever one is shown, since the checks read components and
    // references and need no active object.
    check_machine(*a->GoodVariant, 0, std::string(name) + " good");
    check_machine(*a->BadVariant, 1, std::string(name) + " bad");
    if (a->haveMix) {
      ASSERT_TRUE(a->MixVariant) << name;
      engine::Transform* g = a->MixVariant->Xform().Find("Good");
      engine::Transform* b = a->MixVariant->Xform().Find("Bad");
      ASSERT_TRUE(g && b) << name << ": a mixed slot holds a good and a bad machine";
      check_machine(g->Owner(), 0, std::string(name) + " mixed good");
      check_machine(b->Owner(), 1, std::string(name) + " mixed bad");
      EXPECT_LT(g->Position().x, b->Position().x) << "side by side";
    }
  }
  for (const char* name : rewarded) {
    engine::GameObject* slot = engine.Instantiate(std::string("templates/machines/") + name);
    ASSERT_NE(slot, nullptr) << name;
    // These slots are checked through a child named "Good" and not through a MachineActivator.
    engine::Transform* good = slot->Xform().Find("Good");
    ASSERT_NE(good, nullptr) << name;
    check_machine(good->Owner(), 0, name);
    engine::Transform* badge = good->Find("AdIcon");
    ASSERT_NE(badge, nullptr) << name;
    EXPECT_FALSE(badge->Owner().ActiveSelf()) << "the pickup shows the ad badge";
  }
  // Good and bad machines are told apart by their signs.
  for (const std::string& m : sign_materials[0]) EXPECT_EQ(sign_materials[1].count(m), 0u) << m;
  // All bad machines share one sign material, while the good ones may use several as long as none
  // is the bad one.
  EXPECT_EQ(sign_materials[1].size(), 1u);
}

TEST_F(ShippedMachines, TheCutterPressesTheHeadOverTheDonutOnEachCut) {
  engine::GameObject* slot = engine.Instantiate("templates/machines/cutter");
  ASSERT_NE(slot, nullptr);
  MachineMovement* press = slot->GetComponent<MachineActivator>()->GoodVariant->GetComponent<MachineMovement>();
  // The press must be active for its stroke to run, whichever variant the slot chose. The frame
  // after this lets it start and take its rest pose before `rest` is read.
  press->Owner().SetActive(true);
  Frames(1);
  EXPECT_FALSE(press->playOnUpdate) << "strokes only on a cut";
  DonutProperties& d = Donut();
  // The cut needs dough that is already rolled, so both the visible layer and the isRolled flag
  // are set by hand.
  Dress(d, 0, {{&DonutType::Rolled, G}});
  d.isRolled = true;
  const float rest = press->Handle->Xform().LocalPosition().y;
  d.CutDough(G, 10, press);
  float lowest = rest;
  // A stroke of 1/8 s takes 7.5 frames of 1/60 s, so 12 frames cover it and the return to idle. No
  // frame falls exactly on mid-stroke, which is why the lowest point is compared with a tolerance
  // of 0.05.
  for (int i = 0; i < 12; ++i) {
    Frames(1);
    lowest = std::min(lowest, press->Handle->Xform().LocalPosition().y);
  }
  EXPECT_NEAR(lowest, press->DownPos.y, 0.05f);
  EXPECT_FLOAT_EQ(press->Handle->Xform().LocalPosition().y, rest);
  EXPECT_TRUE(press->Idle());
}

TEST_F(ShippedMachines, TheFirstTwoTracksCarryMachinesOfBothQualities) {
  // L1 (difficulty 1): a roller and a cutter that show their good machines; L2 (difficulty 2): each
  // machine stands beside a twin made to show its bad machine at any difficulty.
  engine::GameObject& level = engine.CreateObject("Level");
  LevelProperties& props = level.AddComponent<LevelProperties>();
  GameManager& gm = engine.CreateObject("Game").AddComponent<GameManager>();
  gm.Levels = {&props};
  struct Case {
    const char* track;
    int difficulty;
    std::vector<std::pair<std::string, std::string>> shown;  // slot, variant
  };
  const Case cases[] = {{"levels/L1", 1, {{"Roller1", "Good"}, {"Cutter1", "Good"}}},
                        {"levels/L2", 2, {{"Fryer1", "Good"}, {"Fryer2", "Bad"}}}};
  for (const Case& c : cases) {
    // Set before the track is made, because its slots choose as they are created. At difficulty 2,
    // a slot without a mixed machine shows its bad one only if its factor is at least 8, since 2
    // must not be below 10 - factor.
    props.difficulty = c.difficulty;
    engine::GameObject* track = engine.Instantiate(c.track);
    ASSERT_NE(track, nullptr) << c.track;
    for (const auto& [slot, variant] : c.shown) {
      engine::Transform* s = track->Xform().Find(slot);
      ASSERT_NE(s, nullptr) << c.track << " " << slot;
      EXPECT_EQ(ChosenVariant(*s->Owner().GetComponent<MachineActivator>()), variant) << c.track << " " << slot;
    }
  }
}

}  // namespace
}  // namespace game::machine_test
