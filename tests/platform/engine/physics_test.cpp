// Trigger physics through real frames: which pairs raise trigger calls and in what sequence, calls
// reaching a body's parent object and disabled components, silent leaves, ray casts, and moving
// dynamic bodies with frozen axes. Frames are 0.02 s here, so each frame holds one physics step.
#include <cmath>
#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <string>

#include <glm/gtc/constants.hpp>
#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/engine/physics.h"
#include "tests/platform/engine/engine_test_support.h"

namespace engine::core_test {
namespace {

// Builds small scenes of colliders, bodies and recorders, advances them with engine.Frame(kStep),
// and compares the recorded trigger calls, query results or final transforms with what is
// expected. The fixture's helpers add shapes and bodies, and Pass carries an object along z with
// one frame for each position. Take hands over the log gathered so far, Matching picks entries out
// of it, and ExpectOnePassage checks their sequence. Tests call Take before a movement when
// earlier entries must not count.
constexpr float kStep = 0.02f;

// The trigger calls one recorder got: exactly one enter, then stays, then one exit, all naming other.
void ExpectOnePassage(const Log& log, const std::string& who, const std::string& other) {
  SCOPED_TRACE(who + " passing " + other);
  // Narrowing the log to one recorder's trigger hooks lets the checks below go by position,
  // whatever else was logged in the same frames.
  const Log calls = Matching(log, who + ".OnTrigger");
  // One enter, one stay and one exit make three. Stopping here also keeps front() and back() off
  // an empty log.
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(calls.front(), who + ".OnTriggerEnter(" + other + ")");
  EXPECT_EQ(calls.back(), who + ".OnTriggerExit(" + other + ")");
  // Writing i + 1 < size() skips the last entry without subtracting from an unsigned size. With
  // three calls only index 1 is checked.
  for (size_t i = 1; i + 1 < calls.size(); ++i) EXPECT_EQ(calls[i], who + ".OnTriggerStay(" + other + ")") << i;
}

class PhysicsTest : public EngineTest {
 protected:
  Physics& physics() { return engine.GetPhysics(); }

  Collider& AddShape(GameObject& o, bool box, bool trigger) {
    // The shape comes back as a plain Collider, so a caller that needs the size or centre of a box
    // has to cast it, which is valid only if it passed box = true.
    Collider* c;
    if (box) {
      c = &o.AddComponent<BoxCollider>();
    } else {
      c = &o.AddComponent<SphereCollider>();  // radius 0.5: as wide as the unit box
    }
    c->is_trigger = trigger;
    return *c;
  }
  Rigidbody& AddKinematicBody(GameObject& o) {
    Rigidbody& b = o.AddComponent<Rigidbody>();
    // A kinematic body is not moved by gravity or velocity, so the position a test sets is the one
    // the step sees.
    b.is_kinematic = true;
    return b;
  }
  // Moves o along z from -3 to 3 in 0.1 steps, one physics step each.
  void Pass(GameObject& o, float from = -3, float to = 3) {
    // Adding 0.1f again and again drifts a little; the 1e-4 margin keeps the last position from
    // being lost to that. From -3 to 3 this gives 61 positions and so 61 frames.
    for (float z = from; z <= to + 1e-4f; z += 0.1f) {
      o.Xform().SetPosition({0, 0, z});
      engine.Frame(kStep);
    }
  }
};

// One mover and wall set-up. The table's outcomes follow one rule: calls are raised if at least
// one collider is a trigger, at least one side has a body, and the moving collider is enabled.
struct PairCase {
  const char* name;
  bool mover_box, mover_trigger, mover_body;
  bool wall_trigger, wall_body;
  bool mover_collider_enabled;
  bool events;
};

TEST_F(PhysicsTest, ATriggerPassageRaisesOneEnterStaysAndOneExitOnBothSides) {
  const PairCase cases[] = {
      {"sphere trigger on a body through a static box", false, true, true, false, false, true, true},
      {"box trigger on a body through a static box", true, true, true, false, false, true, true},
      {"solid sphere on a body through a static trigger", false, false, true, true, false, true, true},
      {"trigger without a body through a box on a body", false, true, false, false, true, true, true},
      {"no body on either side", false, true, false, true, false, true, false},
      {"neither is a trigger", false, false, true, false, false, true, false},
      {"the moving collider is disabled", false, true, true, false, false, false, false},
  };
  for (const PairCase& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject& wall = engine.CreateObject("Wall");
    AddRecorder(wall);
    AddShape(wall, true, c.wall_trigger);
    if (c.wall_body) AddKinematicBody(wall);
    GameObject& mover = engine.CreateObject("Mover");
    mover.Xform().SetPosition({0, 0, -3});
    AddRecorder(mover);
    AddShape(mover, c.mover_box, c.mover_trigger).SetEnabled(c.mover_collider_enabled);
    if (c.mover_body) AddKinematicBody(mover);
    // Drops whatever the set-up recorded, so that the log read after the pass belongs to this case
    // alone.
    Take();
    Pass(mover);
    const Log log_now = Take();
    if (c.events) {
      ExpectOnePassage(log_now, "Mover", "Wall");
      ExpectOnePassage(log_now, "Wall", "Mover");
      // Both shapes reach 0.5 from their centre, so they overlap while z is between -1 and 1,
      // which is about 19 positions. Ten stays is a loose floor that does not hang on how exact
      // touching is judged.
      EXPECT_GE(Matching(log_now, "Mover.OnTriggerStay").size(), 10u);
    } else {
      EXPECT_EQ(Matching(log_now, "OnTrigger"), Log{});
    }
    // After the mover has left, or if it never made contact, no pair may still be remembered.
    EXPECT_EQ(physics().ContactCount(), 0u);
    engine.Destroy(wall);
    engine.Destroy(mover);
    // Destroyed objects are still there until a frame has run. This frame clears them, so the next
    // case does not meet the old wall.
    engine.Frame(kStep);
    EXPECT_EQ(physics().ColliderCount(), 0u);
  }
}

TEST_F(PhysicsTest, ABodyOnAParentHearsOfItsChildCollidersContacts) {
  GameObject& wall = engine.CreateObject("Wall");
  AddRecorder(wall);
  AddShape(wall, true, false);
  GameObject& car = engine.CreateObject("Car");
  AddRecorder(car);
  AddKinematicBody(car);
  GameObject& hitbox = engine.CreateObject("Hitbox", &car.Xform());
  AddRecorder(hitbox);
  AddShape(hitbox, false, true);
  // Everything was created at the origin, but Pass sets z to -3 before its first frame, so no step
  // sees the car start inside the wall.
  Pass(car);
  const Log log_now = Take();
  ExpectOnePassage(log_now, "Hitbox", "Wall");
  ExpectOnePassage(log_now, "Car", "Wall");
  // The wall is told of the child that owns the collider, not of the car that owns the body, and
  // it hears of the passage once although two objects on the other side do.
  ExpectOnePassage(log_now, "Wall", "Hitbox");
}

// Each trigger hook is looked up apart (a stay reaches only the components that hear of stays):
// a component that overrides one hears exactly those calls, alongside one that overrides all.
struct EnterOnly : Component {
  int calls = 0;
  void OnTriggerEnter(Collider&) override { ++calls; }
};
struct StayOnly : Component {
  int calls = 0;
  void OnTriggerStay(Collider&) override { ++calls; }
};
struct ExitOnly : Component {
  int calls = 0;
  void OnTriggerExit(Collider&) override { ++calls; }
};

TEST_F(PhysicsTest, AComponentHearsTheTriggerHooksItOverridesAndNoOthers) {
  GameObject& wall = engine.CreateObject("Wall");
  AddShape(wall, true, true);
  GameObject& mover = engine.CreateObject("Mover");
  mover.Xform().SetPosition({0, 0, -3});
  AddShape(mover, false, false);
  AddKinematicBody(mover);
  AddRecorder(mover);
  auto& enter = mover.AddComponent<EnterOnly>();
  auto& stay = mover.AddComponent<StayOnly>();
  auto& exit = mover.AddComponent<ExitOnly>();
  Take();
  Pass(mover);
  // The recorder on the same object serves as the reference count, so the stay check below is
  // exact without fixing how many steps the overlap lasts.
  const size_t stays = Matching(Take(), "Mover.OnTriggerStay").size();
  ASSERT_GE(stays, 10u);
  EXPECT_EQ(enter.calls, 1);
  EXPECT_EQ(stay.calls, static_cast<int>(stays));
  EXPECT_EQ(exit.calls, 1);
}

TEST_F(PhysicsTest, AStillColliderFollowsItsOwnSizeAndItsParentsMoves) {
  // The trigger stands still, so its bounds are kept between steps: what it may not miss is a
  // change to its own size or centre, or a move of the object it hangs under.
  GameObject& stand = engine.CreateObject("Stand");
  GameObject& gate = engine.CreateObject("Gate", &stand.Xform());
  AddRecorder(gate);
  // The cast holds because AddShape was asked for a box. The steps below need its size and center.
  auto& box = static_cast<BoxCollider&>(AddShape(gate, true, true));
  GameObject& ball = engine.CreateObject("Ball");
  AddKinematicBody(ball);
  AddShape(ball, false, false);
  ball.Xform().SetPosition({0, 0, 3});
  // This first frame runs with the two apart: the ball spans z 2.5 to 3.5 and the gate -0.5 to
  // 0.5. The gate's bounds have thus been through a step before anything changes.
  engine.Frame(kStep);
  Take();
  // Each step starts from the state the one before it left, so their order matters. A box 6 long
  // reaches z = 3 and meets the ball at 2.5; with its parent scaled to 0.1 it reaches only 0.3.
  // The box made 6 wide lies along x and misses, until a quarter turn of the parent about y lays
  // that length along z.
  const struct {
    const char* change;
    std::function<void()> apply;
    const char* expected;  // the gate's first call in the next step; null for none
  } steps[] = {
      {"grown to reach the ball", [&] { box.size = {1, 1, 6}; }, "Gate.OnTriggerEnter(Ball)"},
      {"its parent scaled down", [&] { stand.Xform().SetLocalScale(glm::vec3(0.1f)); }, "Gate.OnTriggerExit(Ball)"},
      {"its parent scaled back", [&] { stand.Xform().SetLocalScale(glm::vec3(1)); }, "Gate.OnTriggerEnter(Ball)"},
      {"shrunk back", [&] { box.size = glm::vec3(1); }, "Gate.OnTriggerExit(Ball)"},
      {"centre moved onto the ball", [&] { box.center = {0, 0, 3}; }, "Gate.OnTriggerEnter(Ball)"},
      {"centre back", [&] { box.center = glm::vec3(0); }, "Gate.OnTriggerExit(Ball)"},
      {"its parent moved onto the ball", [&] { stand.Xform().SetPosition({0, 0, 3}); }, "Gate.OnTriggerEnter(Ball)"},
      {"its parent moved back", [&] { stand.Xform().SetPosition({0, 0, 0}); }, "Gate.OnTriggerExit(Ball)"},
      {"made long sideways", [&] { box.size = {6, 1, 1}; }, nullptr},
      {"its parent turned to the ball", [&] { stand.Xform().SetEulerAngles({0, 90, 0}); }, "Gate.OnTriggerEnter(Ball)"},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.change);
    s.apply();
    engine.Frame(kStep);
    const Log calls = Matching(Take(), "Gate.OnTrigger");
    // A null expectation means that the change must raise no call for the gate at all.
    if (!s.expected) {
      EXPECT_TRUE(calls.empty());
      continue;
    }
    ASSERT_FALSE(calls.empty());
    // Only the first call is compared, so further calls in the same step would not fail the check.
    EXPECT_EQ(calls.front(), s.expected);
  }
}

// Objects that nothing on them hears a stay are passed over in a step; one that gains a listener
// from an earlier call of the same step must still hear its stay in that step.
TEST_F(PhysicsTest, AStayListenerAddedByAnEarlierCallOfTheStepHearsThatStep) {
  struct AddsStayListener : Component {
    GameObject* to = nullptr;
    void OnTriggerEnter(Collider&) override { AddRecorder(*to); }
  };
  // Made in this order, so the gate's entry comes before the still pair's stay in the step.
  GameObject& gate = engine.CreateObject("Gate");
  AddShape(gate, true, true);
  auto& adder = gate.AddComponent<AddsStayListener>();
  GameObject& runner = engine.CreateObject("Runner");
  AddShape(runner, true, true);
  AddKinematicBody(runner);
  runner.Xform().SetPosition({0, 0, 5});
  GameObject& quiet = engine.CreateObject("Quiet");
  AddShape(quiet, true, true);
  AddKinematicBody(quiet);
  quiet.Xform().SetPosition({10, 0, 0});
  GameObject& post = engine.CreateObject("Post");
  AddShape(post, true, true);
  post.Xform().SetPosition({10, 0, 0.5f});
  adder.to = &quiet;
  for (int i = 0; i < 3; ++i) engine.Frame(kStep);  // quiet and post stay, heard by no one
  Take();
  runner.Xform().SetPosition({0, 0, 0});
  engine.Frame(kStep);
  EXPECT_EQ(Matching(Take(), ".OnTrigger"), Log{"Quiet.OnTriggerStay(Post)"});
}

TEST_F(PhysicsTest, TriggerCallsReachADisabledComponent) {
  GameObject& wall = engine.CreateObject("Wall");
  AddShape(wall, true, false);
  // This disables only the recorder. The wall's collider stays enabled, so the contact still
  // arises and the calls have a component to reach.
  AddRecorder(wall).SetEnabled(false);
  GameObject& car = engine.CreateObject("Car");
  AddRecorder(car);
  AddKinematicBody(car);
  GameObject& hitbox = engine.CreateObject("Hitbox", &car.Xform());
  AddShape(hitbox, false, true);
  Pass(car);
  const Log log_now = Take();
  ExpectOnePassage(log_now, "Wall", "Hitbox");
  ExpectOnePassage(log_now, "Car", "Wall");
}

// Either collider of a touching pair switched off ends the contact silently: the first-made one
// (the wall's) as well as the later one. Switched on again inside, it enters afresh.
TEST_F(PhysicsTest, AColliderSwitchedOffOrDestroyedMidContactLeavesWithoutAnExit) {
  for (const bool wall_side : {false, true}) {
    SCOPED_TRACE(wall_side ? "the first-made collider (the wall's) switched off" : "the mover's switched off");
    GameObject& wall = engine.CreateObject("Wall");
    AddRecorder(wall);
    Collider& wall_shape = AddShape(wall, true, false);
    GameObject& mover = engine.CreateObject("Mover");
    AddRecorder(mover);
    AddKinematicBody(mover);
    Collider& mover_shape = AddShape(mover, false, true);
    Collider& shape = wall_side ? wall_shape : mover_shape;
    Pass(mover, -3, 0);
    EXPECT_EQ(physics().ContactCount(), 1u);
    Take();
    shape.SetEnabled(false);
    engine.Frame(kStep);
    EXPECT_EQ(physics().ContactCount(), 0u);
    EXPECT_EQ(Matching(Take(), "OnTriggerExit"), Log{}) << "no exit on either side";
    shape.SetEnabled(true);  // still inside: a fresh enter
    Pass(mover, 0, 3);
    const Log log_now = Take();
    EXPECT_EQ(Matching(log_now, "Mover.OnTriggerEnter").size(), 1u);
    EXPECT_EQ(Matching(log_now, "Wall.OnTriggerEnter").size(), 1u);
    EXPECT_EQ(Matching(log_now, "Mover.OnTriggerExit").size(), 1u);
    EXPECT_EQ(Matching(log_now, "Wall.OnTriggerExit").size(), 1u);
    engine.Destroy(wall);
    engine.Destroy(mover);
    engine.Frame(kStep);
    Take();
  }

  GameObject& wall = engine.CreateObject("Wall");
  AddRecorder(wall);
  AddShape(wall, true, false);
  GameObject& mover = engine.CreateObject("Mover");
  AddRecorder(mover);
  AddKinematicBody(mover);
  AddShape(mover, false, true);
  Pass(mover, -3, 0);
  Take();
  engine.Destroy(wall);
  engine.Frame(kStep);  // the wall is still there for this step
  Take();
  Pass(mover, 0, 3);
  EXPECT_EQ(Matching(Take(), "OnTrigger"), Log{});
  EXPECT_EQ(physics().ContactCount(), 0u);
}

TEST_F(PhysicsTest, RaycastsFindTheNearestHitAndCanSkipTriggers) {
  // Made far to near, so that the nearest is not simply the first listed.
  GameObject& ball = engine.CreateObject("Ball");
  ball.Xform().SetPosition({0, 0, 15});
  ball.AddComponent<SphereCollider>().radius = 1;
  GameObject& solid = engine.CreateObject("Solid");
  solid.Xform().SetPosition({0, 0, 10});
  // Its near face lies at z = 9.5. The gate's lies at 4.5, and the ball of radius 1 begins at 14.
  Collider& solid_box = solid.AddComponent<BoxCollider>();
  GameObject& gate = engine.CreateObject("Gate");
  gate.Xform().SetPosition({0, 0, 5});
  AddShape(gate, true, true);
  GameObject& aside = engine.CreateObject("Aside");
  aside.Xform().SetPosition({3, 0, 2});
  aside.AddComponent<BoxCollider>();

  const glm::vec3 origin(0), ahead(0, 0, 2);  // the direction need not be unit length
  // No frame runs in this test, so the queries have to see colliders that were just created,
  // without a physics step in between.
  auto hit = physics().Raycast(origin, ahead, 100);
  ASSERT_TRUE(hit);
  EXPECT_EQ(&hit->collider->Owner(), &gate);
  // Distances are in world units, not multiples of the direction: with a direction of length 2, a
  // multiple would be 2.25.
  EXPECT_NEAR(hit->distance, 4.5f, 1e-4f);
  EXPECT_NEAR(hit->point.z, 4.5f, 1e-4f);
  // The normal points back towards the origin of the ray.
  EXPECT_NEAR(hit->normal.z, -1.0f, 1e-4f);

  // The last argument leaves triggers out, so the ray goes through the gate and on to the solid
  // box.
  hit = physics().Raycast(origin, ahead, 100, false);
  ASSERT_TRUE(hit);
  EXPECT_EQ(&hit->collider->Owner(), &solid);
  EXPECT_NEAR(hit->distance, 9.5f, 1e-4f);

  // A range of 4 ends before the gate's face at 4.5.
  EXPECT_FALSE(physics().Raycast(origin, ahead, 4));
  const auto all = physics().RaycastAll(origin, ahead, 100);
  // Hits come sorted from near to far although the objects were made the other way round. Triggers
  // are included, and the object at x = 3 is off the ray.
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(&all[0].collider->Owner(), &gate);
  EXPECT_EQ(&all[1].collider->Owner(), &solid);
  EXPECT_EQ(&all[2].collider->Owner(), &ball);
  EXPECT_NEAR(all[2].distance, 14.0f, 1e-4f);

  // Switching the collider off must count for the very next query, again without a frame.
  solid_box.SetEnabled(false);
  hit = physics().Raycast(origin, ahead, 100, false);
  ASSERT_TRUE(hit);
  EXPECT_EQ(&hit->collider->Owner(), &ball);

  // The sphere reaches x = 2.6 and the box begins at 2.5, so they overlap by 0.1. The other shapes
  // are well out of reach.
  const auto near_aside = physics().OverlapSphere({2, 0, 2}, 0.6f);
  ASSERT_EQ(near_aside.size(), 1u);
  EXPECT_EQ(&near_aside[0]->Owner(), &aside);
}

struct BodyCase {
  const char* name;
  std::function<void(Rigidbody&)> setup;
  glm::vec3 position;  // after one second
  glm::vec3 forward;
};

TEST_F(PhysicsTest, DynamicBodiesFallAndFrozenAxesStayPut) {
  // One second of 0.02 s steps. A body falls g t^2 / 2 = 4.9 m, give or take the integration error.
  const glm::vec3 fallen(1, -4.905f, 0), z(0, 0, 1);
  const BodyCase cases[] = {
      {"falls and drifts", [](Rigidbody& b) { b.velocity = {1, 0, 0}; }, fallen, z},
      {"y frozen",
       [](Rigidbody& b) {
         b.velocity = {1, 0, 0};
         b.constraints = kFreezePositionY;
       },
       {1, 0, 0}, z},
      {"x frozen",
       [](Rigidbody& b) {
         b.velocity = {1, 0, 0};
         b.constraints = kFreezePositionX;
       },
       {0, -4.905f, 0}, z},
      {"all frozen",
       [](Rigidbody& b) {
         b.velocity = {1, 0, 0};
         b.angular_velocity = {0, 1, 0};
         b.constraints = kFreezeAll;
       },
       {0, 0, 0}, z},
      {"no gravity",
       [](Rigidbody& b) {
         b.velocity = {0, 0, 2};
         b.use_gravity = false;
       },
       {0, 0, 2}, z},
      {"kinematic",
       [](Rigidbody& b) {
         // The velocity is set on purpose, to show that a kinematic body follows neither it nor
         // gravity.
         b.velocity = {1, 0, 0};
         b.is_kinematic = true;
       },
       {0, 0, 0}, z},
      {"spins a quarter turn about y",
       [](Rigidbody& b) {
         b.use_gravity = false;
         // The rate is in radians per second, so pi / 2 held for one second turns forward from +z
         // to +x.
         b.angular_velocity = {0, glm::half_pi<float>(), 0};
       },
       {0, 0, 0}, {1, 0, 0}},
      {"spin about y frozen",
       [](Rigidbody& b) {
         b.use_gravity = false;
         b.angular_velocity = {0, glm::half_pi<float>(), 0};
         b.constraints = kFreezeRotationY;
       },
       {0, 0, 0}, z},
  };
  for (const BodyCase& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject& o = engine.CreateObject("Body");
    c.setup(o.AddComponent<Rigidbody>());
    // 50 frames of 0.02 s make the one second that the expected values are worked out for.
    for (int i = 0; i < 50; ++i) engine.Frame(kStep);
    const glm::vec3 p = o.Xform().Position();
    EXPECT_NEAR(p.x, c.position.x, 1e-3f);
    // A first-order integrator is off by about g t dt / 2 = 9.81 * 1 * 0.02 / 2 = 0.098 m after a
    // second, which 0.15 allows. Nothing accelerates along x and z, so those are held to 1e-3.
    EXPECT_NEAR(p.y, c.position.y, 0.15f);
    EXPECT_NEAR(p.z, c.position.z, 1e-3f);
    const glm::vec3 f = o.Xform().Forward();
    EXPECT_NEAR(glm::distance(f, c.forward), 0, 1e-3f);
    engine.Destroy(o);
    engine.Frame(kStep);
  }
}

TEST_F(PhysicsTest, NoStepsRunWhileTimeIsFrozen) {
  GameObject& o = engine.CreateObject("Body");
  Rigidbody& b = o.AddComponent<Rigidbody>();
  engine.GetTime().time_scale = 0;
  for (int i = 0; i < 50; ++i) engine.Frame(kStep);
  EXPECT_EQ(o.Xform().Position(), glm::vec3(0));
  // Velocity is checked as well as position, since gravity could build up speed before it shows as
  // movement.
  EXPECT_EQ(b.velocity, glm::vec3(0));
  engine.GetTime().time_scale = 1;
  for (int i = 0; i < 50; ++i) engine.Frame(kStep);
  // One second of gravity gives -9.81. Had the frozen frames been saved up and run later, the
  // speed would be about twice that.
  EXPECT_NEAR(b.velocity.y, -9.81f, 1e-3f);
}

// Random scenes against a brute-force reference of the contact rules: every pair of enabled
// colliders tested each step, contacts ordered by the colliders' ids, exits judged before any call,
// and each call heard by the collider's object and by its body's object when that is a parent.
// Colliders move a little or jump, are switched off and on, grow and shrink, and gain and lose
// their bodies (so they change between the step's lists of colliders with and without one), some
// hang under a moving body, some are turned, some are moved under another parent or to the root
// (so that a still collider comes to hang under a carrier that moves), and some bodies are
// destroyed, which counts from the call on; the calls must be exactly the reference's.
class RandomScene {
 public:
  RandomScene(Engine& engine, uint32_t seed) : engine_(engine), rng_(seed) {
    for (int i = 0; i < 6; ++i) {
      GameObject& carrier = engine.CreateObject("C" + std::to_string(i));
      carriers_.push_back(&carrier);
      carrier.Xform().SetPosition(Place());
      AddRecorder(carrier);
      // The last three carry no body: what comes to hang under them stands still where they move.
      if (i < 3) {
        bodies_.push_back(&carrier.AddComponent<Rigidbody>());
        bodies_.back()->is_kinematic = true;
      }
      movers_.push_back(&carrier);
    }
    for (int i = 0; i < 40; ++i) {
      GameObject* parent = i % 5 == 0 ? movers_[static_cast<size_t>(i / 5) % 3] : nullptr;
      GameObject& o = engine.CreateObject("O" + std::to_string(i), parent ? &parent->Xform() : nullptr);
      o.Xform().SetLocalPosition(parent ? glm::vec3(Coin(0.5f) ? 0.6f : -0.6f, 0, 0) : Place());
      if (i % 7 == 3) o.Xform().SetEulerAngles({0, 30.0f * static_cast<float>(i % 3 + 1), 0});
      AddRecorder(o);
      if (!parent && i % 3 == 0) {
        bodies_.push_back(&o.AddComponent<Rigidbody>());
        bodies_.back()->is_kinematic = true;
      }
      Collider* c = i % 4 == 1 ? static_cast<Collider*>(&o.AddComponent<SphereCollider>())
                               : static_cast<Collider*>(&o.AddComponent<BoxCollider>());
      c->is_trigger = i % 6 != 5;
      objects_.push_back(&o);
      enabled_.push_back(c);
      all_.push_back(c);
      if (!parent) movers_.push_back(&o);
    }
  }

  // Changes the scene at random, as a frame of game code would. With a rate below one, everything
  // but the carriers' moves is that much rarer, so that most steps find the still colliders as
  // they were (and only the carriers, with whatever hangs under them, moved).
  void Shake(float rate) {
    // Quarter steps on a grid of quarters: many bounds start level with others and faces touch.
    std::uniform_int_distribution<int> nudge(-1, 1);
    for (size_t i = 0; i < movers_.size(); ++i) {
      GameObject* o = movers_[i];
      const float r = i < carriers_.size() ? 1.0f : rate;
      if (Coin(0.3f * r))
        o->Xform().SetPosition(o->Xform().Position() + 0.25f * glm::vec3(nudge(rng_), 0, nudge(rng_)));
      if (Coin(0.01f * r)) o->Xform().SetPosition(Place());
    }
    for (Collider* c : all_) {
      if (Coin(0.04f * rate)) {
        c->SetEnabled(!c->Enabled());
        std::erase(enabled_, c);
        if (c->Enabled()) enabled_.push_back(c);
      }
      if (auto* box = dynamic_cast<BoxCollider*>(c); box && Coin(0.03f * rate))
        box->size = glm::vec3(Coin(0.5f) ? 2.0f : 1.0f);
      // Others read the shapes between steps too (a bot looking at the track).
      if (Coin(0.1f)) (void)c->WorldBounds();
    }
    for (Rigidbody* b : bodies_)
      if (Coin(0.03f * rate)) b->SetEnabled(!b->Enabled());
    for (GameObject* o : objects_)
      if (Coin(0.005f)) {
        GameObject* parent = Coin(0.5f) ? nullptr : carriers_[std::uniform_int_distribution<size_t>(0, 5)(rng_)];
        o->Xform().SetParent(parent ? &parent->Xform() : nullptr, Coin(0.5f));
      }
    if (Coin(0.01f) && !bodies_.empty()) {
      const size_t k = std::uniform_int_distribution<size_t>(0, bodies_.size() - 1)(rng_);
      engine_.Destroy(*bodies_[k]);
      bodies_.erase(bodies_.begin() + static_cast<std::ptrdiff_t>(k));
    }
  }

  // The trigger calls the next step must make, in order, as the recorders write them.
  Log Expected() {
    std::map<std::pair<uint64_t, uint64_t>, std::pair<Collider*, Collider*>> now;
    for (size_t i = 0; i < enabled_.size(); ++i)
      for (size_t j = i + 1; j < enabled_.size(); ++j) {
        Collider* a = enabled_[i];  // the earlier enabled: the box test is made in its frame
        Collider* b = enabled_[j];
        if (!a->is_trigger && !b->is_trigger) continue;
        Rigidbody* body_a = a->AttachedBody();
        Rigidbody* body_b = b->AttachedBody();
        if ((!body_a && !body_b) || body_a == body_b || &a->Owner() == &b->Owner()) continue;
        const WorldShape shape_a = ShapeOf(*a), shape_b = ShapeOf(*b);
        if (!BoundsOf(shape_a).Overlaps(BoundsOf(shape_b)) || !shape_a.Overlaps(shape_b)) continue;
        if (a->InstanceId() > b->InstanceId()) std::swap(a, b);
        now[{a->InstanceId(), b->InstanceId()}] = {a, b};
      }
    std::map<std::pair<uint64_t, uint64_t>, std::pair<std::pair<Collider*, Collider*>, const char*>> calls;
    for (const auto& [ids, pair] : previous_)
      if (!now.count(ids) && pair.first->IsActiveAndEnabled() && pair.second->IsActiveAndEnabled())
        calls[ids] = {pair, "Exit"};
    for (const auto& [ids, pair] : now) calls[ids] = {pair, previous_.count(ids) ? "Stay" : "Enter"};
    previous_ = now;
    Log out;
    for (const auto& [ids, call] : calls) {
      const auto& [pair, kind] = call;
      Heard(*pair.first, *pair.second, kind, out);
      Heard(*pair.second, *pair.first, kind, out);
    }
    return out;
  }

 private:
  // Worked out afresh, leaving the collider's own kept shape alone: the step must notice every
  // change by itself.
  static WorldShape ShapeOf(const Collider& c) {
    if (auto* box = dynamic_cast<const BoxCollider*>(&c)) return {true, FrameOf(box->WorldBox()), {}};
    return {false, {}, dynamic_cast<const SphereCollider&>(c).WorldSphere()};
  }
  static Aabb BoundsOf(const WorldShape& s) { return s.is_box ? engine::BoundsOf(s.box) : engine::BoundsOf(s.sphere); }
  static void Heard(Collider& self, Collider& other, const char* kind, Log& out) {
    const std::string call = std::string(".OnTrigger") + kind + "(" + other.Owner().Name() + ")";
    out.push_back(self.Owner().Name() + call);
    Rigidbody* body = self.AttachedBody();
    if (body && &body->Owner() != &self.Owner()) out.push_back(body->Owner().Name() + call);
  }
  glm::vec3 Place() {
    std::uniform_int_distribution<int> x(-12, 12), z(0, 48);
    return {0.25f * static_cast<float>(x(rng_)), 0, 0.25f * static_cast<float>(z(rng_))};
  }
  bool Coin(float p) { return std::uniform_real_distribution<float>(0, 1)(rng_) < p; }

  Engine& engine_;
  std::mt19937 rng_;
  std::vector<GameObject*> carriers_, objects_;
  std::vector<GameObject*> movers_;
  std::vector<Rigidbody*> bodies_;
  std::vector<Collider*> all_;
  std::vector<Collider*> enabled_;  // in the order they were last enabled
  std::map<std::pair<uint64_t, uint64_t>, std::pair<Collider*, Collider*>> previous_;
};

TEST_F(PhysicsTest, RandomScenesRaiseExactlyTheCallsOfTestingEveryPair) {
  for (float rate : {1.0f, 0.05f})
    for (uint32_t seed : {1u, 2u, 3u}) {
      SCOPED_TRACE("rate " + std::to_string(rate) + ", seed " + std::to_string(seed));
      RandomScene scene(engine, seed);
      size_t calls = 0, exits = 0;
      for (int step = 0; step < 300; ++step) {
        scene.Shake(rate);
        const Log expected = scene.Expected();
        Take();
        engine.Frame(kStep);
        const Log got = Matching(Take(), ".OnTrigger");
        ASSERT_EQ(got, expected) << "step " << step;
        calls += got.size();
        exits += Matching(got, "Exit").size();
      }
      // The scenes are busy enough to mean something.
      EXPECT_GT(calls, 2000u);
      EXPECT_GT(exits, 100u);
      for (GameObject* root : std::vector<GameObject*>(engine.Roots())) engine.Destroy(*root);
      engine.Frame(kStep);
    }
}

}  // namespace
}  // namespace engine::core_test
