// ParticleManager on a loaded scene with effect templates: one holder per row made on first use and
// reused, placement rules for zero vectors, the hide of one-shot effects, re-parenting and re-making
// after the parent dies, the memory floor and the single instance.
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "feedback_scene.h"
#include "game/presentation/particle_manager.h"
#include "platform/engine/particles.h"

namespace game::feedback_test {
namespace {

// Describes an effect as a holder object with its particle system on a child, the shape System()
// relies on. With play_on_awake off, the play counts include only what the manager starts.
json Effect(const std::string& name, bool looping, float duration) {
  return {{"name", name},
          {"children", json::array({{{"name", "System"},
                                     {"components", json::array({{{"type", "ParticleSystem"},
                                                                   {"looping", looping},
                                                                   {"duration", duration},
                                                                   {"play_on_awake", false}}})}}})}};
}

// The constructor only writes templates and keeps the manager's JSON in a member, so a test can
// copy or rename it before anything is loaded. Manager() and Spawn() need a loaded scene, since
// they go through the static instance.
class ParticleManagerTest : public FeedbackScene {
 protected:
  ParticleManagerTest() {
    Template("fx/hit", Effect("HitFx", false, 1));
    Template("fx/pick", Effect("PickFx", false, 0.5f));
    Template("fx/glow", Effect("GlowFx", true, 1));
    Template("fx/other", Effect("OtherFx", false, 1));
    // Four rows cover three types. CakeHit appears twice with different templates, which lets a
    // test see which row answers, and AngryBurst has no row at all.
    manager = {{"name", "Particles"},
               {"components", json::array({{{"type", "ParticleManager"},
                                            {"particleData", json::array({{{"Type", "CakeHit"}, {"Particle", "templates/fx/hit"}},
                                                                          {{"Type", "ItemPick"}, {"Particle", "templates/fx/pick"}},
                                                                          {{"Type", "Happy"}, {"Particle", "templates/fx/glow"}},
                                                                          {{"Type", "CakeHit"}, {"Particle", "templates/fx/other"}}})}}})}};
  }
  // Donut stands beside the manager as a possible parent for effects, one that can be destroyed
  // without touching the manager.
  void LoadManager(json extra = json::array()) {
    json objects = json::array({manager, {{"name", "Donut"}, {"position", {3, 0, 9}}}});
    for (const json& o : extra) objects.push_back(o);
    Load(json{{"objects", objects}});
    Frames(1);
  }
  ParticleManager& Manager() {
    ParticleManager* m = ParticleManager::Instance();
    EXPECT_NE(m, nullptr);
    return *m;
  }
  // The defaults ask for the least: zero vectors leave the placement alone, and a null parent puts
  // the holder under the manager.
  engine::GameObject* Spawn(ParticleType type, glm::vec3 pos = glm::vec3(0), glm::vec3 rot = glm::vec3(0),
                            engine::Transform* parent = nullptr) {
    return Manager().spawnParticles(type, pos, rot, parent);
  }
  static engine::ParticleSystem& System(engine::GameObject& holder) {
    return *holder.GetComponentInChildren<engine::ParticleSystem>(true);
  }

  json manager;
};

TEST_F(ParticleManagerTest, EachTypeHasOneInstanceMadeOnFirstUseAndReused) {
  LoadManager();
  engine::Transform& root = Object("Particles").Xform();
  // Loading the table creates nothing. Holders appear only on request.
  EXPECT_EQ(root.ChildCount(), 0u);

  engine::GameObject* first = Spawn(ParticleType::CakeHit, {1, 2, 3});
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Name(), "HitFx");  // the first row of a type listed twice
  EXPECT_EQ(first->Xform().Parent(), &root);
  EXPECT_EQ(System(*first).PlayCount(), 1);

  // Counted after the first request, so an equal count later proves that the second one created no
  // object anywhere in the engine, not just none under the manager.
  const size_t objects = engine.ObjectCount();
  Frames(1);
  EXPECT_EQ(Spawn(ParticleType::CakeHit, {4, 5, 6}), first);
  EXPECT_EQ(engine.ObjectCount(), objects);
  EXPECT_EQ(System(*first).PlayCount(), 2);
  EXPECT_EQ(first->Xform().Position(), glm::vec3(4, 5, 6));

  engine::GameObject* pick = Spawn(ParticleType::ItemPick);
  ASSERT_NE(pick, nullptr);
  EXPECT_NE(pick, first);
  EXPECT_EQ(root.ChildCount(), 2u);
}

TEST_F(ParticleManagerTest, ZeroVectorsLeavePositionAndRotationAsTheyAre) {
  LoadManager();
  // Position and rotation both start away from zero, so a later request that wrote its zeros would
  // be noticed.
  engine::GameObject* fx = Spawn(ParticleType::CakeHit, {2, 1, 5}, {0, 90, 0});
  ASSERT_NE(fx, nullptr);
  Spawn(ParticleType::CakeHit, glm::vec3(0), glm::vec3(0));
  EXPECT_EQ(fx->Xform().Position(), glm::vec3(2, 1, 5));
  EXPECT_TRUE(glm::all(glm::epsilonEqual(fx->Xform().EulerAngles(), glm::vec3(0, 90, 0), 1e-3f)));

  // Below the engine's equality distance counts as zero too.
  Spawn(ParticleType::CakeHit, glm::vec3(1e-6f, 0, 0), glm::vec3(0));
  // Had the tiny offset been taken as a real position, the holder would now be almost at the
  // origin.
  EXPECT_EQ(fx->Xform().Position(), glm::vec3(2, 1, 5));
  Spawn(ParticleType::CakeHit, glm::vec3(0), glm::vec3(0, 0, 45));
  // The two vectors are judged separately: a zero position does not block the new rotation. The
  // angles are replaced, not added, so the earlier 90 about y is gone.
  EXPECT_TRUE(glm::all(glm::epsilonEqual(fx->Xform().EulerAngles(), glm::vec3(0, 0, 45), 1e-3f)));
}

TEST_F(ParticleManagerTest, OneShotEffectsHideTwoSecondsAfterTheirDurationLoopingOnesNever) {
  LoadManager();
  engine::GameObject* pick = Spawn(ParticleType::ItemPick);  // 0.5 s
  engine::GameObject* glow = Spawn(ParticleType::Happy);     // looping
  ASSERT_NE(pick, nullptr);
  ASSERT_NE(glow, nullptr);
  // The hide is due at 0.5 + 2 = 2.5 s. The checks at 2.4 s and 2.6 s enclose it.
  RunFor(2.4f);
  EXPECT_TRUE(pick->ActiveSelf());
  RunFor(0.2f);
  EXPECT_FALSE(pick->ActiveSelf());
  // The looping effect also has a duration of 1, so treating it as a one-shot would have hidden it
  // at 3 s, long before this wait ends.
  RunFor(20);
  EXPECT_TRUE(glow->ActiveSelf());
  EXPECT_TRUE(System(*glow).IsPlaying());

  // A hidden holder is shown again by the next request.
  EXPECT_EQ(Spawn(ParticleType::ItemPick), pick);
  EXPECT_TRUE(pick->ActiveSelf());
}

TEST_F(ParticleManagerTest, TheFirstRequestsHideStillFallsAtItsOwnTime) {
  LoadManager();
  engine::GameObject* hit = Spawn(ParticleType::CakeHit);  // hidden 3 s later
  RunFor(2);
  Spawn(ParticleType::CakeHit);  // restarts the same instance
  // The time is now 3.1 s. The first request's hide was due at 1 + 2 = 3 s, while one counted from
  // the second request would come at 5 s. So a repeated request neither cancels nor postpones a
  // hide already pending.
  RunFor(1.1f);
  EXPECT_FALSE(hit->ActiveSelf());
}

TEST_F(ParticleManagerTest, AParentedEffectFollowsItsParentAndIsMadeAgainAfterItDies) {
  LoadManager();
  engine::GameObject& donut = Object("Donut");
  engine::GameObject* fx = Spawn(ParticleType::ItemPick, glm::vec3(0), glm::vec3(0), &donut.Xform());
  ASSERT_NE(fx, nullptr);
  EXPECT_EQ(fx->Xform().Parent(), &donut.Xform());
  donut.Xform().SetPosition({7, 0, 9});
  EXPECT_EQ(fx->Xform().Parent()->Owner().Name(), "Donut");

  // The holder is a child of the donut and dies with it, so fx must not be used after this. The
  // manager has to notice that its stored holder is gone and create another.
  engine.Destroy(donut);
  Frames(1);
  engine::GameObject* again = Spawn(ParticleType::ItemPick, {1, 1, 1});
  ASSERT_NE(again, nullptr);
  // This request names no parent, so the new holder goes under the manager and not to the place of
  // the old one.
  EXPECT_EQ(again->Xform().Parent(), &Object("Particles").Xform());
  EXPECT_EQ(again->Xform().Position(), glm::vec3(1, 1, 1));
}

TEST_F(ParticleManagerTest, NothingForTypesWithoutARowOrOnDevicesUnderThreeMegabytes) {
  LoadManager();
  EXPECT_EQ(Spawn(ParticleType::AngryBurst), nullptr);
  struct Case {
    int memory_mb;
    bool spawned;
  };
  // The values 2 and 3 mark the edge: 3 itself is enough. A reported 0 is refused like any other
  // low value.
  for (const Case& c : {Case{0, false}, Case{2, false}, Case{3, true}, Case{4096, true}}) {
    // Changed between requests to the same manager, so the limit has to be checked at each request
    // and not once at load.
    engine.GetDevice().system_memory_mb = c.memory_mb;
    EXPECT_EQ(Spawn(ParticleType::CakeHit) != nullptr, c.spawned) << c.memory_mb;
  }
}

TEST_F(ParticleManagerTest, ASecondManagerDestroysItselfAndTheFirstOutlivesSceneLoads) {
  json second = manager;
  // A name of its own lets the later lookup tell the duplicate from the manager that was kept.
  second["name"] = "Particles2";
  const json scene{{"objects", json::array({manager})}};
  LoadScenes({scene, json{{"objects", json::array({second})}}});
  Frames(1);
  ParticleManager* first = ParticleManager::Instance();
  ASSERT_NE(first, nullptr);
  // Made before the scene change, so getting the same pointer afterwards shows that the holder
  // survived along with the manager's record of it.
  engine::GameObject* fx = Spawn(ParticleType::CakeHit);
  engine.LoadScene(1);
  Frames(2);
  EXPECT_EQ(ParticleManager::Instance(), first);
  EXPECT_EQ(engine.Find("Particles2", true), nullptr);
  // Its holders live under it, so they are kept too.
  EXPECT_EQ(Spawn(ParticleType::CakeHit), fx);
}

}  // namespace
}  // namespace game::feedback_test
